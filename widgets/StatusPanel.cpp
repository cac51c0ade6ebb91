/*
 * A status bar label that can draw an icon before its text and whose asked-for width only grows.
 * sizeHint raises the mutable width to the widest text it measures. minimumSizeHint offers zero
 * width unless the panel is kept whole, so the layout may squeeze it.
 */
#include "widgets/StatusPanel.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace qdm {

StatusPanel::StatusPanel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void StatusPanel::SetPanelWidth(int Width)
{
    if (Width == m_width)
        return;
    m_width = Width;
    updateGeometry();
}

void StatusPanel::SetIcon(const QIcon &Icon)
{
    // Every exchange sets it: only a picture that comes or goes changes the
    // room the panel asks for.
    if (Icon.cacheKey() == m_icon.cacheKey())
        return; // the same picture (they are shared): nothing to redraw
    // Only a change between having no picture and having one alters the width, which moves by
    // TextOffset + 2.
    const bool roomChanges = Icon.isNull() != m_icon.isNull();
    m_icon = Icon;
    if (roomChanges)
        updateGeometry();
    update();
}

QSize StatusPanel::sizeHint() const
{
    QSize text = QLabel::sizeHint();
    if (!m_icon.isNull())
        text.rwidth() += TextOffset + 2;
    m_width = std::max(m_width, text.width());
    return {m_width, text.height()};
}

QSize StatusPanel::minimumSizeHint() const
{
    if (m_keepWhole)
        return sizeHint();
    return {0, QLabel::minimumSizeHint().height()};
}

void StatusPanel::paintEvent(QPaintEvent *e)
{
    if (m_icon.isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    const QRect r = contentsRect();
    // The icon is centred vertically, and the text after it is elided to the room left over, which
    // is never below zero.
    const int top = r.top() + (r.height() - IconSide) / 2;
    m_icon.paint(&p, QRect(r.left(), top, IconSide, IconSide));
    const QRect textRect(r.left() + TextOffset, r.top(), std::max(0, r.width() - TextOffset),
                         r.height());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}

} // namespace qdm
