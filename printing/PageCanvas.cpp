/*
 * Fixed font metrics for measuring without a device, and the width of a byte string as the sum of
 * its per-byte advances.
 */
#include "printing/PageCanvas.h"

namespace qdm {

double FontMetricsInfo::TextWidth(const std::string &s) const
{
    double w = 0;
    // Each byte indexes the 256-entry table directly, so every byte has an advance.
    for (unsigned char c : s)
        w += Widths[c];
    return w;
}

FixedMeasurer::FixedMeasurer(double charWidth, double height, bool perPixel)
    : m_charWidth(charWidth), m_height(height), m_perPixel(perPixel)
{
}

const FontMetricsInfo &FixedMeasurer::Metrics(const CanvasFont &font)
{
    const double k = m_perPixel ? font.PixelSize : 1.0;
    m_metrics.Height = m_height * k;
    m_metrics.Ascent = m_height * k * 0.8;
    m_metrics.AverageCharWidth = m_charWidth * k;
    // Example: charWidth 0.6 with perPixel at PixelSize 10 gives 6 per byte from 32 up and 0 below
    // 32.
    for (int c = 0; c < 256; ++c)
        m_metrics.Widths[c] = c < 32 ? 0.0 : m_charWidth * k;
    return m_metrics;
}

} // namespace qdm
