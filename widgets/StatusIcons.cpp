#include "widgets/StatusIcons.h"

#include "widgets/DrawnPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace qdm {

namespace {

constexpr int kSide = 16;

// A lamp in the colour of the state.
QIcon Lamp(const QColor &c)
{
    return QIcon(DrawnPicture(kSide, kSide, [&c](QPainter &painter) {
        QRadialGradient glow(QPointF(6, 6), 8);
        glow.setColorAt(0, c.lighter(160));
        glow.setColorAt(1, c);
        painter.setBrush(glow);
        painter.setPen(QPen(c.darker(170), 1));
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    }));
}

QIcon Arrow(bool Up, const QColor &c)
{
    return QIcon(DrawnPicture(kSide, kSide, [Up, &c](QPainter &painter) {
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
    }));
}

} // namespace

// Every exchange asks for these pictures several times: each is drawn once,
// on first use, and then handed out as a shared copy. (Kept for the whole
// run; made after the application, so never before Qt can draw.)
QIcon LinkStateIcon(int Index)
{
    static const auto *lamps =
        new std::array<QIcon, 4>{Lamp(QColor(210, 40, 30)), Lamp(QColor(40, 170, 60)),
                                 Lamp(QColor(235, 200, 30)), Lamp(QColor(40, 120, 220))};
    switch (Index) {
    case 0:
        return (*lamps)[0];
    case 3:
        return (*lamps)[1];
    case 4:
        return (*lamps)[2];
    case 5:
        return (*lamps)[3];
    default:
        return {};
    }
}

QIcon TransferIcon(int Direction)
{
    static const auto *arrows = new std::array<QIcon, 2>{Arrow(true, QColor(40, 120, 220)),
                                                         Arrow(false, QColor(40, 160, 60))};
    if (Direction == 0 || Direction == 1)
        return (*arrows)[static_cast<std::size_t>(Direction)];
    return {};
}

} // namespace qdm
