/*
 * Draws the small pictures shown on tree nodes with a painter on 16-pixel squares and caches each
 * as an icon by its index. Picture maps an index to a drawing built from a few shape helpers, and
 * TreeIcon asks it only for an index not drawn before.
 */
#include "widgets/TreeIcons.h"

#include "widgets/DrawnPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>
#include <map>

namespace qdm {

namespace {

constexpr int kSide = 16;

QIcon Drawn(const std::function<void(QPainter &)> &draw)
{
    return QIcon(DrawnPicture(kSide, kSide, draw));
}

void Folder(QPainter &p, const QColor &c)
{
    // The outline is the fill colour darkened, so each folder colour gets a matching edge.
    p.setPen(c.darker(160));
    p.setBrush(c);
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.drawRect(QRectF(1.5, 2.5, 6, 2));
}

void Sheet(QPainter &p, const QColor &lines)
{
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 1.5, 9, 13));
    p.setPen(lines);
    // Three text lines, at y 5, 8 and 11, each shifted by half a pixel.
    for (int y = 5; y <= 11; y += 3)
        p.drawLine(QPointF(5.5, y + 0.5), QPointF(10.5, y + 0.5));
}

void Arrow(QPainter &p, bool up)
{
    QPainterPath path;
    if (up) {
        path.moveTo(8, 2);
        path.lineTo(14, 9);
        path.lineTo(2, 9);
    } else {
        path.moveTo(8, 14);
        path.lineTo(14, 7);
        path.lineTo(2, 7);
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(up ? QColor(30, 110, 200) : QColor(200, 90, 30));
    p.drawPath(path);
}

void Key(QPainter &p)
{
    // A two-pixel ring with a shaft to the right and one tooth hanging down at x 12.
    p.setPen(QPen(QColor(150, 110, 10), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 5, 6, 6));
    p.drawLine(QPointF(8, 8), QPointF(14, 8));
    p.drawLine(QPointF(12, 8), QPointF(12, 11));
}

QIcon Picture(int Index)
{
    switch (Index) {
    case 0:
        return Drawn([](QPainter &p) { Folder(p, QColor(240, 200, 90)); });
    case 1:
        return Drawn([](QPainter &p) { Sheet(p, QColor(60, 120, 200)); });
    case 2:
        return Drawn(Key);
    case 3:
        return Drawn([](QPainter &p) { Folder(p, QColor(120, 180, 90)); });
    case kImageBeforeDay:
        return Drawn([](QPainter &p) { Arrow(p, true); });
    case kImageAfterDay:
        return Drawn([](QPainter &p) { Arrow(p, false); });
    case kImageFormNode:
        return Drawn([](QPainter &p) { Sheet(p, QColor(40, 150, 70)); });
    // An index with no drawing gives a null icon.
    default:
        return {};
    }
}

} // namespace

// Every node of a tree shows one of these: each is drawn once, on first use,
// and handed out as a shared copy. (Kept for the whole run; made after the
// application, so never before Qt can draw.)
QIcon TreeIcon(int Index)
{
    static auto *drawn = new std::map<int, QIcon>;
    const auto at = drawn->find(Index);
    if (at != drawn->end())
        return at->second;
    QIcon icon = Picture(Index);
    // A null icon is not kept, so an unknown index goes to Picture again on every call and keeps
    // returning a null icon.
    if (!icon.isNull())
        drawn->emplace(Index, icon);
    return icon;
}

} // namespace qdm
