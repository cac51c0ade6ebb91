/*
 * Lays out the preview's status bar as up to three sunken labels placed left to right, with a size
 * grip in the corner. `Update` rebuilds the panels' right edges and texts from the preview's page
 * and scale texts and the user text, and `Arrange` places the labels from those edges. A resize
 * reruns `Arrange`, and the width, panel and text setters call `Update` only when the value
 * actually changes.
 */
#include "printing/ui/TPreviewStatusBar.h"

#include "core/Win1251.h"

#include <QLabel>
#include <QSizeGrip>

namespace qdm {

TCustomPreviewStatusBar::TCustomPreviewStatusBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewStatusBar"));
    setFixedHeight(19);
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(this);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->hide();
        m_labels.push_back(label);
    }
    m_grip = new QSizeGrip(this);
}

void TCustomPreviewStatusBar::SetPanels(TPanels v)
{
    if (v == m_panels)
        return;
    m_panels = v;
    Update();
}

void TCustomPreviewStatusBar::SetPagePanelWidth(int v)
{
    if (v == m_pageWidth)
        return;
    m_pageWidth = v;
    Update();
}

void TCustomPreviewStatusBar::SetScalePanelWidth(int v)
{
    if (v == m_scaleWidth)
        return;
    m_scaleWidth = v;
    Update();
}

void TCustomPreviewStatusBar::SetUserText(const std::string &v)
{
    if (v == m_userText)
        return;
    m_userText = v;
    Update();
}

void TCustomPreviewStatusBar::SetSizeGrip(bool v)
{
    // Unlike the other setters, this one rearranges even when the value is unchanged.
    m_sizeGrip = v;
    Arrange();
}

std::vector<std::string> TCustomPreviewStatusBar::PanelTexts() const
{
    std::vector<std::string> texts;
    // Counts by the edges, so only the shown panels' texts are returned.
    for (std::size_t i = 0; i < m_edges.size(); ++i)
        texts.push_back(QStringToWin(m_labels[i]->text()));
    return texts;
}

void TCustomPreviewStatusBar::Update()
{
    const TCustomPreview *preview = Preview();
    // Without a parent or a preview, the edges and texts stay as they were, but `Updated` is still
    // emitted.
    if (parentWidget() && preview) {
        std::vector<std::string> texts;
        m_edges.clear();
        if (m_panels & pnPage) {
            m_edges.push_back(m_pageWidth);
            texts.push_back(preview->GetPageText());
        }
        if (m_panels & pnScale) {
            // The edges add up. With both panels at the default widths, the page edge is 100 and
            // the scale edge is 100 + 100 = 200. Without the page panel, the scale edge is just
            // its own width.
            m_edges.push_back(m_scaleWidth + ((m_panels & pnPage) ? m_pageWidth : 0));
            texts.push_back(preview->GetScaleText());
        }
        // This edge is stored but not used by `Arrange`, which stretches the last panel to the
        // bar's width.
        m_edges.push_back(preview->ScrollBox()->viewport()->width());
        texts.push_back(m_userText);
        for (std::size_t i = 0; i < m_labels.size(); ++i)
            m_labels[i]->setText(i < texts.size() ? WinToQString(texts[i]) : QString());
        Arrange();
    }
    emit Updated();
}

void TCustomPreviewStatusBar::Arrange()
{
    int left = 0;
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        QLabel *label = m_labels[i];
        if (i >= m_edges.size()) {
            label->hide();
            continue;
        }
        // The last panel reaches the bar's end.
        const int right = i + 1 == m_edges.size() ? width() : m_edges[i];
        label->setGeometry(left, 0, std::max(0, right - left), height());
        label->show();
        left = right;
    }
    m_grip->setVisible(m_sizeGrip);
    // The grip is a square the bar's height at the right end. It is raised because the last label
    // reaches under it.
    m_grip->setGeometry(width() - height(), 0, height(), height());
    m_grip->raise();
}

void TCustomPreviewStatusBar::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Arrange();
}

} // namespace qdm
