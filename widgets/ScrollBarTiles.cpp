#include "widgets/ScrollBarTiles.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cstring>
#include <vector>

namespace qdm {

namespace {

// The side of a tile, in device pixels. The engine blends a rectangle's
// outline at once, and semi-transparent lines a span per pixel: the two
// sides of an outline along a tile and its ends across the bar stay under
// the threshold of 96 spans together (measured: tiles of 48 still woke the
// pool, 40 no longer).
constexpr int kTile = 32;

// What the bar's own painting draws when nothing is pressed or hovered.
QStyleOptionSlider PlainOption(const QScrollBar &bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    if (bar.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return option;
}

bool PaintsAsUsual(const QScrollBar &bar)
{
    return (bar.width() <= kTile && bar.height() <= kTile) || bar.underMouse() ||
           bar.isSliderDown() || QApplication::mouseButtons() != Qt::NoButton ||
           bar.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, &bar);
}

// What a bar's painting depends on: the option its own painting would
// draw, the style, and the painter's font, pen and transform.
struct BarLook {
    QStyleOptionSlider option;
    QPointer<QStyle> style; // a style that went matches no bar
    QFont font;
    QColor pen;
    QTransform toPixels;

    bool operator==(const BarLook &o) const
    {
        const QStyleOptionSlider &a = option;
        const QStyleOptionSlider &b = o.option;
        return style == o.style && toPixels == o.toPixels && a.rect == b.rect &&
               a.state == b.state && a.direction == b.direction && a.orientation == b.orientation &&
               a.minimum == b.minimum && a.maximum == b.maximum &&
               a.sliderPosition == b.sliderPosition && a.sliderValue == b.sliderValue &&
               a.singleStep == b.singleStep && a.pageStep == b.pageStep &&
               a.upsideDown == b.upsideDown && a.subControls == b.subControls &&
               a.activeSubControls == b.activeSubControls && a.palette == b.palette &&
               font == o.font && pen == o.pen;
    }
};

// The last few bars painted whole: their look, the pixels under them
// before, and the pixels they left. The bars of the form lists share a few
// looks (the same size and range on every page of a window), and a page
// shown again paints its bars as they were; a bar of a known look over the
// same pixels is copied, not drawn again, which is the same by
// construction: the style draws from the look and the pixels alone.
class BarLookCache {
public:
    // Copies the pixels of a bar of Look painted over what Pixels hold now;
    // false when no such bar is kept.
    bool CopyTo(const BarLook &look, QImage &pixels)
    {
        for (auto at = m_kept.begin(); at != m_kept.end(); ++at) {
            if (!(at->look == look) || at->under.size() != pixels.size() ||
                at->under.format() != pixels.format() || !SamePixels(at->under, pixels))
                continue;
            CopyPixels(at->painted, pixels);
            std::rotate(m_kept.begin(), at, at + 1); // the latest first
            return true;
        }
        return false;
    }
    void Keep(BarLook look, const QImage &under, const QImage &painted)
    {
        if (m_kept.size() >= kKeptBars)
            m_kept.pop_back();
        m_kept.insert(m_kept.begin(), {std::move(look), under, painted.copy()});
    }

private:
    // Four bars: both bars of a list, of two lists (each kept twice, under
    // a megabyte for the bars of a full-HD screen).
    static constexpr std::size_t kKeptBars = 4;
    struct Kept {
        BarLook look;
        QImage under;
        QImage painted;
    };
    static bool SamePixels(const QImage &a, const QImage &b)
    {
        const auto row = static_cast<std::size_t>(a.width()) * 4;
        for (int y = 0; y < a.height(); ++y)
            if (std::memcmp(a.constScanLine(y), b.constScanLine(y), row) != 0)
                return false;
        return true;
    }
    static void CopyPixels(const QImage &from, QImage &to)
    {
        const auto row = static_cast<std::size_t>(from.width()) * 4;
        for (int y = 0; y < from.height(); ++y)
            std::memcpy(to.scanLine(y), from.constScanLine(y), row);
    }
    std::vector<Kept> m_kept;
};

BarLookCache &LookCache()
{
    static BarLookCache cache;
    return cache;
}

// Paints Region of Bar in tiles; false when the bar is not painted straight
// into an image, and nothing was painted.
bool PaintTiles(QScrollBar &bar, const QRegion &region)
{
    QImage *target = nullptr;
    QTransform toDevice;
    {
        QPainter probe(&bar);
        QPaintDevice *device = probe.paintEngine() ? probe.paintEngine()->paintDevice() : nullptr;
        if (device && device->devType() == QInternal::Image)
            target = static_cast<QImage *>(device);
        toDevice = probe.deviceTransform();
    }
    if (!target || target->depth() != 32 || toDevice.type() > QTransform::TxScale)
        return false;
    // The bar's pixels of the target as an image of their own, whose paint
    // engine (not the window's) takes each tile as its system clip.
    const QRect bounds = toDevice.mapRect(bar.rect()) & target->rect();
    if (bounds.isEmpty())
        return true;
    QImage pixels(target->bits() + bounds.top() * target->bytesPerLine() + bounds.left() * 4,
                  bounds.width(), bounds.height(), target->bytesPerLine(), target->format());
    QPaintEngine *engine = pixels.paintEngine();
    if (!engine)
        return false;
    const QTransform toPixels = toDevice * QTransform::fromTranslate(-bounds.left(), -bounds.top());
    BarLook look{PlainOption(bar), bar.style(), bar.font(),
                 bar.palette().color(bar.foregroundRole()), toPixels};
    // A bar painted whole over the same pixels as a bar of the same look
    // before it takes that bar's pixels.
    QRegion onDevice;
    for (const QRect &part : region)
        onDevice += toDevice.mapRect(part);
    const bool whole = (QRegion(bounds) - onDevice).isEmpty();
    if (whole && LookCache().CopyTo(look, pixels))
        return true;
    const QImage under = whole ? pixels.copy() : QImage();
    for (const QRect &part : onDevice) {
        const QRect clipped = part & bounds;
        for (int top = clipped.top(); top <= clipped.bottom(); top += kTile) {
            for (int left = clipped.left(); left <= clipped.right(); left += kTile) {
                const QRect tile = QRect(left, top, kTile, kTile) & clipped;
                engine->setSystemClip(QRegion(tile.translated(-bounds.topLeft())));
                QPainter painter(&pixels);
                painter.setTransform(toPixels);
                painter.setFont(look.font);
                painter.setPen(look.pen);
                look.style->drawComplexControl(QStyle::CC_ScrollBar, &look.option, &painter, &bar);
            }
        }
    }
    engine->setSystemClip(QRegion());
    if (whole)
        LookCache().Keep(std::move(look), under, pixels);
    return true;
}

class TilePainter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *bar = event->type() == QEvent::Paint ? qobject_cast<QScrollBar *>(watched) : nullptr;
        return bar && !PaintsAsUsual(*bar) &&
               PaintTiles(*bar, static_cast<QPaintEvent *>(event)->region());
    }
};

} // namespace

void PaintInTiles(QScrollBar *Bar)
{
    static QPointer<TilePainter> painter;
    if (!painter)
        painter = new TilePainter(qApp);
    Bar->installEventFilter(painter);
}

} // namespace qdm
