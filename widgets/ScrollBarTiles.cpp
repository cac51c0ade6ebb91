#include "widgets/ScrollBarTiles.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionSlider>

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
    const QStyleOptionSlider option = PlainOption(bar);
    const QTransform toPixels = toDevice * QTransform::fromTranslate(-bounds.left(), -bounds.top());
    for (const QRect &part : region) {
        const QRect onDevice = toDevice.mapRect(part) & bounds;
        for (int top = onDevice.top(); top <= onDevice.bottom(); top += kTile) {
            for (int left = onDevice.left(); left <= onDevice.right(); left += kTile) {
                const QRect tile = QRect(left, top, kTile, kTile) & onDevice;
                engine->setSystemClip(QRegion(tile.translated(-bounds.topLeft())));
                QPainter painter(&pixels);
                painter.setTransform(toPixels);
                painter.setFont(bar.font());
                painter.setPen(bar.palette().color(bar.foregroundRole()));
                bar.style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
            }
        }
    }
    engine->setSystemClip(QRegion());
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
