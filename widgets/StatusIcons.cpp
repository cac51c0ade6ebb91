#include "widgets/StatusIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qdm {

namespace {

constexpr int kSide = 16;

QPixmap Blank()
{
    QPixmap p(kSide, kSide);
    p.fill(Qt::transparent);
    return p;
}

// A lamp in the colour of the state.
QIcon Lamp(const QColor &c)
{
    QPixmap p = Blank();
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(6, 6), 8);
    glow.setColorAt(0, c.lighter(160));
    glow.setColorAt(1, c);
    painter.setBrush(glow);
    painter.setPen(QPen(c.darker(170), 1));
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(p);
}

QIcon Arrow(bool Up, const QColor &c)
{
    QPixmap p = Blank();
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const qreal tip = Up ? 1.5 : 14.5;
    const qreal base = Up ? 8.5 : 7.5;
    const qreal tail = Up ? 14.5 : 1.5;
    path.moveTo(8, tip);
    path.lineTo(14, base);
    path.lineTo(10.5, base);
    path.lineTo(10.5, tail);
    path.lineTo(5.5, tail);
    path.lineTo(5.5, base);
    path.lineTo(2, base);
    path.closeSubpath();
    painter.setBrush(c);
    painter.setPen(QPen(c.darker(160), 1));
    painter.drawPath(path);
    return QIcon(p);
}

} // namespace

QIcon LinkStateIcon(int Index)
{
    switch (Index) {
    case 0:
        return Lamp(QColor(210, 40, 30));
    case 3:
        return Lamp(QColor(40, 170, 60));
    case 4:
        return Lamp(QColor(235, 200, 30));
    case 5:
        return Lamp(QColor(40, 120, 220));
    default:
        return {};
    }
}

QIcon TransferIcon(int Direction)
{
    switch (Direction) {
    case 0:
        return Arrow(true, QColor(40, 120, 220));
    case 1:
        return Arrow(false, QColor(40, 160, 60));
    default:
        return {};
    }
}

} // namespace qdm
