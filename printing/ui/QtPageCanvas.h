// The page canvas over any QPainter, and font metrics measured against a
// paint device (the printer).
//
// Fonts are set by pixel size, without kerning and hinting, so that a run of
// text is as wide on the screen, on an image and on the printer as the sum
// of the character widths the layout measured.
#pragma once

#include "printing/PageCanvas.h"

#include <QFont>
#include <QRectF>
#include <deque>
#include <optional>
#include <utility>

class QPaintDevice;
class QPainter;

namespace qdm {

QFont ToQFont(const CanvasFont &font);

class QtTextMeasurer final : public TextMeasurer {
public:
    // Measures against `device` (not owned).
    explicit QtTextMeasurer(QPaintDevice *device) : m_device(device) {}
    void SetDevice(QPaintDevice *device);
    const FontMetricsInfo &Metrics(const CanvasFont &font) override;

private:
    QPaintDevice *m_device;
    // A deque: the metrics handed out stay where they are.
    std::deque<std::pair<CanvasFont, FontMetricsInfo>> m_cache;
};

class QPainterCanvas final : public PageCanvas {
public:
    // Draws on an active `painter` in its current coordinates, placing text
    // by the metrics of `measurer`. A `baseClip` (in those coordinates) stays
    // in force under every clip the page sets.
    QPainterCanvas(QPainter &painter, TextMeasurer &measurer,
                   std::optional<QRectF> baseClip = std::nullopt);

protected:
    void DoFillRect(const PxRect &r, RgbValue color) override;
    void DoDrawLine(int x1, int y1, int x2, int y2) override;
    void DoDrawText(const CanvasFont &font, double x, double top, const std::string &text) override;
    void DoSetClip(const std::optional<PxRect> &r) override;

private:
    const QFont &FontFor(const CanvasFont &font);

    QPainter &m_painter;
    TextMeasurer &m_measurer;
    std::optional<QRectF> m_baseClip;
    std::deque<std::pair<CanvasFont, QFont>> m_fonts;
};

} // namespace qdm
