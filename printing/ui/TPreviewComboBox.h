// The zoom box: an editable drop-down list of the view modes and the zoom
// steps that follows its preview. Typing a number and Enter sets that zoom;
// a text without a number, or one too long to be a scale, is refused with
// "Invalid scale value".
#pragma once

#include "printing/ui/TPreview.h"

#include <QComboBox>
#include <functional>

namespace qdm {

// The width, in Font, of the longest scale text a view mode shows ("Whole
// page" or "Page width" at the largest scale): what the zoom box and the
// status bar's scale panel must hold.
int LongestScaleTextWidth(const QFont &Font);

class TPreviewComboBox : public QComboBox, public PreviewLinkedControl {
    Q_OBJECT
public:
    explicit TPreviewComboBox(QWidget *parent = nullptr);

signals:
    // The box (bar) was brought up to date with its preview.
    void Updated();

public:
    // The text becomes the preview's scale text ("not linked" without one).
    void Update() override;
    // The items: "Whole page", "Page width" and the zoom steps.
    void RebuildItems();
    void showPopup() override;
    // Enter: the typed number as the preview's zoom.
    void ApplyText();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void ItemChosen(int index);
};

} // namespace qdm
