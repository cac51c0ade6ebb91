#include "widgets/BandedPaintStyle.h"

#include "widgets/PaintBands.h"
#include "widgets/PngByNameStyle.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>

namespace qdm {

namespace {

// A tile is kBandLines pixels a side (a vertical line gives a span per
// line, a horizontal one in a semi-transparent colour a span per pixel);
// each tile draws the whole element again.
// How far a header section's strip reaches beyond its clip on each inner
// side: the section's edges (its separator line) fall outside the clip.
constexpr int kStripReach = 3;

class BandedStyle : public PngByNameStyle {
public:
    explicit BandedStyle(QStyle *base) : PngByNameStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        InBands(option, painter,
                [&] { PngByNameStyle::drawPrimitive(element, option, painter, widget); });
    }

    // Controls and complex controls are drawn at once: some set a clip of
    // their own in place of the tile's, and would be drawn once per tile.
    // The frames they draw come through drawPrimitive. A header section is
    // the exception: the style paints it, lines across its whole width
    // included, on a picture of its own with a painter of its own, which no
    // tile clips; it is drawn in strips instead, each a section of its own
    // that narrow.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *v2 = qstyleoption_cast<const QStyleOptionHeaderV2 *>(option);
        const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
        if (element != CE_HeaderSection || !header || !painter ||
            header->rect.width() <= kBandLines + 2 * kStripReach) {
            PngByNameStyle::drawControl(element, option, painter, widget);
        } else if (v2) {
            InStrips(*v2, painter, widget);
        } else {
            InStrips(*header, painter, widget);
        }
    }

private:
    // Draws the header section of Option in strips of at most kBandLines
    // pixels, each drawn as a section reaching kStripReach pixels beyond
    // its strip on every side that is not the section's own edge.
    template <class Option>
    void InStrips(const Option &option, QPainter *painter, const QWidget *widget) const
    {
        const QRect whole = option.rect;
        Option strip = option;
        for (int left = whole.left(); left <= whole.right(); left += kBandLines) {
            const QRect clip(left, whole.top(), std::min(kBandLines, whole.right() - left + 1),
                             whole.height());
            strip.rect = clip.adjusted(left == whole.left() ? 0 : -kStripReach, 0,
                                       clip.right() == whole.right() ? 0 : kStripReach, 0);
            painter->save();
            painter->setClipRect(clip, Qt::IntersectClip);
            PngByNameStyle::drawControl(CE_HeaderSection, &strip, painter, widget);
            painter->restore();
        }
    }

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
        QStyle *base = QStyleFactory::create(PngByNameStyle::KindOf(QApplication::style()));
        if (!base)
            return;
        banded = NewBandedStyle(base);
        banded->setParent(qApp);
    }
    Widget->setStyle(banded);
}

} // namespace qdm
