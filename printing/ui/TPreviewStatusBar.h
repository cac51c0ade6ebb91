// The preview's status bar: the page ("Page 2 of 5"), the scale ("Whole
// page (37%)") and a text of the user's, each in a panel of its own.
#pragma once

#include "printing/ui/TPreview.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QSizeGrip;

namespace qdm {

// Bits of `TPanels`.
enum TPanel : unsigned { pnPage = 1u << 0, pnScale = 1u << 1 };
using TPanels = unsigned;

class TCustomPreviewStatusBar : public QWidget, public PreviewLinkedControl {
    Q_OBJECT
public:
    explicit TCustomPreviewStatusBar(QWidget *parent = nullptr);

    TPanels Panels() const { return m_panels; }
    void SetPanels(TPanels v);
    int PagePanelWidth() const { return m_pageWidth; }
    void SetPagePanelWidth(int v);
    int ScalePanelWidth() const { return m_scaleWidth; }
    void SetScalePanelWidth(int v);
    // Text of the last panel (Windows-1251).
    const std::string &UserText() const { return m_userText; }
    void SetUserText(const std::string &v);
    bool SizeGrip() const { return m_sizeGrip; }
    void SetSizeGrip(bool v);

signals:
    // The box (bar) was brought up to date with its preview.
    void Updated();

public:
    // Right edges of the panels shown and their texts, in panel order.
    const std::vector<int> &PanelEdges() const { return m_edges; }
    std::vector<std::string> PanelTexts() const;

    void Update() override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void Arrange();

    TPanels m_panels = pnPage | pnScale;
    int m_pageWidth = 100;
    int m_scaleWidth = 100;
    std::string m_userText;
    bool m_sizeGrip = true;
    std::vector<int> m_edges;
    std::vector<QLabel *> m_labels;
    QSizeGrip *m_grip;
};

class TPreviewStatusBar : public TCustomPreviewStatusBar {
    Q_OBJECT
public:
    using TCustomPreviewStatusBar::TCustomPreviewStatusBar;
};

} // namespace qdm
