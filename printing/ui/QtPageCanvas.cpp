/*
 * Draws a page's operations on a QPainter and measures fonts against a paint device, both starting
 * from the same QFont built by ToQFont. QtTextMeasurer keeps one FontMetricsInfo per distinct font
 * until the device changes. QPainterCanvas keeps one QFont per distinct font and combines each
 * clip the page sets with an optional base clip. Text is placed using the measurer's ascent, so
 * drawing and layout read the same metrics.
 */
#include "printing/ui/QtPageCanvas.h"

#include "core/Win1251.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace qdm {

QFont ToQFont(const CanvasFont &font)
{
    QFont f(WinToQString(font.Name));
    // Clamped to at least 1, because a pixel size of zero or less is not a valid QFont size.
    f.setPixelSize(std::max(1, font.PixelSize));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Outline fonts only, so glyphs follow the painter's scale, as when the preview shrinks a
    // page.
    f.setStyleStrategy(QFont::ForceOutline);
    return f;
}

void QtTextMeasurer::SetDevice(QPaintDevice *device)
{
    m_device = device;
    // Metrics depend on the device's resolution, so every cached entry is dropped.
    m_cache.clear();
}

const FontMetricsInfo &QtTextMeasurer::Metrics(const CanvasFont &font)
{
    // A linear search over the distinct fonts seen so far; entries stay until SetDevice.
    for (const auto &[key, metrics] : m_cache)
        if (key == font)
            return metrics;
    const QFont qf = ToQFont(font);
    const QFontMetricsF fm = m_device ? QFontMetricsF(qf, m_device) : QFontMetricsF(qf);
    FontMetricsInfo m;
    m.Height = fm.height();
    m.Ascent = fm.ascent();
    m.AverageCharWidth = fm.averageCharWidth();
    // Only codes 32 to 255 get widths; DoDrawText drops the lower codes before drawing.
    for (int c = 32; c < 256; ++c)
        m.Widths[c] = fm.horizontalAdvance(
            QChar(static_cast<char16_t>(Win1251ToUnicode(static_cast<unsigned char>(c)))));
    m_cache.emplace_back(font, m);
    // The reference stays valid as more fonts are added, because deque::emplace_back does not move
    // existing elements. A SetDevice call invalidates it.
    return m_cache.back().second;
}

QPainterCanvas::QPainterCanvas(QPainter &painter, TextMeasurer &measurer,
                               std::optional<QRectF> baseClip)
    : m_painter(painter), m_measurer(measurer), m_baseClip(baseClip)
{
    // Puts the base clip in force from the start, or turns clipping off when there is none.
    DoSetClip(std::nullopt);
}

const QFont &QPainterCanvas::FontFor(const CanvasFont &font)
{
    for (const auto &[key, qf] : m_fonts)
        if (key == font)
            return qf;
    m_fonts.emplace_back(font, ToQFont(font));
    return m_fonts.back().second;
}

void QPainterCanvas::DoFillRect(const PxRect &r, RgbValue color)
{
    m_painter.fillRect(QRect(r.left, r.top, r.width(), r.height()), QColor::fromRgb(color));
}

void QPainterCanvas::DoDrawLine(int x1, int y1, int x2, int y2)
{
    // The end point is left out, as the page geometry counts edges.
    if (x1 == x2 && y1 != y2)
        y2 += y2 > y1 ? -1 : 1;
    else if (y1 == y2 && x1 != x2)
        x2 += x2 > x1 ? -1 : 1;
    // A width-0 (cosmetic) pen stays one device pixel wide under any painter scale.
    m_painter.setPen(QPen(Qt::black, 0));
    // The +0.5 centres the line on pixel centres. For example, (10,5) to (20,5) is first shortened
    // to x2 = 19 and is then drawn from 10.5 to 19.5, which covers pixels 10 to 19.
    m_painter.drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
}

void QPainterCanvas::DoDrawText(const CanvasFont &font, double x, double top,
                                const std::string &text)
{
    std::string shown;
    shown.reserve(text.size());
    // Control bytes below 32 are removed. The cast keeps bytes of 128 and above.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32)
            shown += c;
    if (shown.empty())
        return;
    // `top` is the top of the text, but drawText expects the baseline. With top 100 and ascent 12,
    // text is drawn at y 112.
    const double ascent = m_measurer.Metrics(font).Ascent;
    m_painter.setFont(FontFor(font));
    m_painter.setPen(QColor::fromRgb(font.Color));
    m_painter.drawText(QPointF(x, top + ascent), WinToQString(shown));
}

void QPainterCanvas::DoSetClip(const std::optional<PxRect> &r)
{
    // The base clip replaces the painter's clip on every call, and the page's rectangle is then
    // intersected with it, so no page clip can reach outside the base.
    if (m_baseClip) {
        m_painter.setClipRect(*m_baseClip);
        if (r)
            m_painter.setClipRect(QRect(r->left, r->top, r->width(), r->height()),
                                  Qt::IntersectClip);
        return;
    }
    if (r)
        m_painter.setClipRect(QRect(r->left, r->top, r->width(), r->height()));
    else
        m_painter.setClipping(false);
}

} // namespace qdm
