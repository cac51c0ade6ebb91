/*
 * Takes over the paint events of chosen scroll bars through one shared event filter. Each bar is
 * drawn with the style, strip by strip, straight into the window's image. PaintsAsUsual first
 * picks the bars that paint themselves. PaintStrips returns false, handing the event back to the
 * bar, when the device is not a suitable image.
 */
#include "widgets/ScrollBarStrips.h"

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

// Lines of a strip, on the device: under the engine's threshold of 96 spans.
constexpr int kStripLines = 88;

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
    return option;
}

bool PaintsAsUsual(const QScrollBar &bar)
{
    // True lets the bar paint itself: horizontal bars, bars of 88 lines or fewer that fit one
    // strip, a hovered or dragged bar, any held mouse button, and transient bars.
    return bar.orientation() != Qt::Vertical || bar.height() <= kStripLines || bar.underMouse() ||
           bar.isSliderDown() || QApplication::mouseButtons() != Qt::NoButton ||
           bar.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, &bar);
}

// Paints Region of Bar in strips; false when the bar is not painted
// straight into an image, and nothing was painted.
bool PaintStrips(QScrollBar &bar, const QRegion &region)
{
    QImage *target = nullptr;
    QTransform toDevice;
    {
        // This painter serves only to learn the bar's device and device transform; it ends at the
        // closing brace, before any strip is painted.
        QPainter probe(&bar);
        QPaintDevice *device = probe.paintEngine() ? probe.paintEngine()->paintDevice() : nullptr;
        if (device && device->devType() == QInternal::Image)
            target = static_cast<QImage *>(device);
        toDevice = probe.deviceTransform();
    }
    // The bar is handled only for a 32-bit image under translation or scaling, because the strip's
    // byte offset below takes 4 bytes per pixel and mapRect stays an exact rectangle.
    if (!target || target->depth() != 32 || toDevice.type() > QTransform::TxScale)
        return false;
    const QStyleOptionSlider option = PlainOption(bar);
    for (const QRect &part : region) {
        const QRect onDevice = toDevice.mapRect(part) & target->rect();
        for (int top = onDevice.top(); top <= onDevice.bottom(); top += kStripLines) {
            const QRect strip =
                QRect(onDevice.left(), top, onDevice.width(), kStripLines) & onDevice;
            // Those pixels of the target, as an image of their own.
            QImage lines(target->bits() + strip.top() * target->bytesPerLine() + strip.left() * 4,
                         strip.width(), strip.height(), target->bytesPerLine(), target->format());
            QPainter painter(&lines);
            // The style still draws the whole bar, but the strip image holds only its own lines,
            // so everything outside them is dropped. The translation puts the bar's points onto
            // those lines.
            painter.setTransform(toDevice * QTransform::fromTranslate(-strip.left(), -strip.top()));
            painter.setFont(bar.font());
            painter.setPen(bar.palette().color(bar.foregroundRole()));
            bar.style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
        }
    }
    return true;
}

class StripPainter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *bar = event->type() == QEvent::Paint ? qobject_cast<QScrollBar *>(watched) : nullptr;
        return bar && !PaintsAsUsual(*bar) &&
               PaintStrips(*bar, static_cast<QPaintEvent *>(event)->region());
    }
};

} // namespace

void PaintInStrips(QScrollBar *Bar)
{
    static QPointer<StripPainter> painter;
    // One filter serves every bar. It is parented to the application and made again if it has been
    // destroyed.
    if (!painter)
        painter = new StripPainter(qApp);
    Bar->installEventFilter(painter);
}

} // namespace qdm
