#include "widgets/BandedPaintStyle.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace qdm {

namespace {

// The side of a tile, in pixels: under the engine's threshold of 96 spans
// (a vertical line gives a span per line, a horizontal one in a
// semi-transparent colour a span per pixel), and as few tiles as that
// allows (each tile draws the whole element again).
constexpr int kBandLines = 88;

class BandedStyle : public QProxyStyle {
public:
    explicit BandedStyle(QStyle *base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        InBands(option, painter,
                [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
    }

    // Controls and complex controls are drawn at once: some set a clip of
    // their own in place of the tile's, and would be drawn once per tile.
    // The frames they draw come through drawPrimitive.

private:
    // Draws once for each tile of what the painter may paint, clipped to
    // it; small elements at once. Painting a widget, the painter may paint
    // only the part of its region still to be painted (the system clip,
    // less the opaque children): the tiles cut up each rectangle of that.
    // Elsewhere they cut up the element's rectangle, the outer tiles
    // reaching on beyond it, so that nothing it draws outside its rectangle
    // is lost.
    template <class Draw>
    static void InBands(const QStyleOption *option, QPainter *painter, Draw draw)
    {
        const QRect area = option ? option->rect : QRect();
        if (s_inBand || !painter || (area.height() <= kBandLines && area.width() <= kBandLines) ||
            !painter->worldTransform().isIdentity() || !painter->paintEngine()) {
            draw();
            return;
        }
        QList<QRect> parts;
        const QRegion system = painter->paintEngine()->systemClip();
        const bool open = system.isEmpty();
        if (open) {
            parts.append(area);
        } else {
            const QTransform toLogical = painter->deviceTransform().inverted();
            for (const QRect &r : system)
                parts.append(toLogical.mapRect(r));
        }
        s_inBand = true;
        for (const QRect &part : parts)
            for (int top = part.top(); top <= part.bottom(); top += kBandLines)
                for (int left = part.left(); left <= part.right(); left += kBandLines) {
                    QRect tile(left, top, kBandLines, kBandLines);
                    tile &= part;
                    if (open)
                        ReachBeyond(tile, part);
                    painter->save();
                    painter->setClipRect(tile, Qt::IntersectClip);
                    draw();
                    painter->restore();
                }
        s_inBand = false;
    }

    // Stretches an outer tile of `whole` on beyond its edges.
    static void ReachBeyond(QRect &tile, const QRect &whole)
    {
        constexpr int kFar = 1 << 20;
        if (tile.left() == whole.left())
            tile.setLeft(-kFar);
        if (tile.right() == whole.right())
            tile.setRight(kFar);
        if (tile.top() == whole.top())
            tile.setTop(-kFar);
        if (tile.bottom() == whole.bottom())
            tile.setBottom(kFar);
    }

    // An element drawn inside a band (a frame's panel) is drawn at once.
    static thread_local bool s_inBand;
};

thread_local bool BandedStyle::s_inBand = false;

} // namespace

QStyle *NewBandedStyle(QStyle *Base)
{
    return new BandedStyle(Base);
}

void UseBandedPainting(QWidget *Widget)
{
    static QPointer<QStyle> banded;
    if (!banded) {
        // Over a style of the application's own kind (a proxy would take
        // the application's style object over and delete it); a style the
        // factory cannot make again is left to draw as it does.
        QStyle *base = QStyleFactory::create(QApplication::style()->name());
        if (!base)
            return;
        banded = NewBandedStyle(base);
        banded->setParent(qApp);
    }
    Widget->setStyle(banded);
}

} // namespace qdm
