// The preview's tool bar: print, the print and printer-setup dialogs, page
// navigation, view modes, zoom, refresh, close and a button of the user's,
// with a zoom box among them. Every button's action can be vetoed by
// `ButtonClicked`; the enabled states follow the preview.
#pragma once

#include "printing/ui/PreviewButtonKinds.h"
#include "printing/ui/TPreview.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

class QToolButton;

namespace qdm {

class TPreviewComboBox;

class TCustomPreviewToolbar : public QWidget, public PreviewLinkedControl {
    Q_OBJECT
public:
    explicit TCustomPreviewToolbar(QWidget *parent = nullptr);

    // Also the zoom box's preview.
    void SetPreview(TCustomPreview *preview);

    TButtons Buttons() const { return m_buttons; }
    void SetButtons(TButtons v);
    bool Flat() const { return m_flat; }
    void SetFlat(bool v);
    bool ScaleBox() const { return m_scaleBox; }
    void SetScaleBox(bool v);
    // The zoom box stands in front of this button.
    TButtonKind ScaleBoxPos() const { return m_scaleBoxPos; }
    void SetScaleBoxPos(TButtonKind v);
    void SetUserButtonEnabled(bool v);
    void SetUserButtonGlyph(const QPixmap &glyph);
    void SetUserButtonHint(const std::string &hint);

signals:
    void UserButtonClicked();
    // A button was pressed; a listener that clears AllowDefault keeps its
    // action from running.
    void ButtonClicked(TCustomPreviewToolbar &Bar, TButtonKind Button, bool &AllowDefault);
    void Updated();

public:
    QToolButton *Button(TButtonKind k) const { return m_buttonWidgets[k]; }
    TPreviewComboBox *ScaleComboBox() const { return m_combo; }

    void Update() override;
    void ArrangeButtons();
    void UpdateButtonStates();
    // A button pressed: `ButtonClicked`, then its action unless vetoed.
    virtual void DoButtonClick(TButtonKind button);

private:
    void RunAction(TButtonKind button);

    TButtons m_buttons;
    bool m_flat = true;
    bool m_scaleBox = true;
    TButtonKind m_scaleBoxPos = btnZoomOut;
    QPixmap m_userGlyph;
    std::array<QToolButton *, kButtonKinds> m_buttonWidgets{};
    TPreviewComboBox *m_combo;
};

class TPreviewToolbar : public TCustomPreviewToolbar {
    Q_OBJECT
public:
    using TCustomPreviewToolbar::TCustomPreviewToolbar;
};

} // namespace qdm
