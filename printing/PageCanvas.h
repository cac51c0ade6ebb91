// The surface a print job draws a page on, and the font measurements the
// layout takes from the printer.
//
// Jobs lay out their text themselves (wrapping, tabs, alignment, ellipsis)
// from the character widths of the printer's font metrics, so a page looks
// the same on every canvas: the printer, a recording for the preview, an
// image. A canvas only places what the job computed: filled rectangles,
// hairlines and runs of text whose top-left corner is given. Coordinates are
// printer pixels relative to the canvas's origin, which `SetOrigin` moves
// (areas drawn with their own corner as origin).
//
// Text is Windows-1251.
#pragma once

#include "printing/PrintTypes.h"

#include <array>
#include <optional>
#include <string>

namespace qdm {

// A font as a canvas draws it: the size is in pixels of the device the page
// is laid out for (the printer), never in points, so that no resolution
// conversion happens between measuring and drawing.
struct CanvasFont {
    std::string Name;
    int PixelSize = 12;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    RgbValue Color = kBlack;

    bool operator==(const CanvasFont &) const = default;
};

// Metrics of one font, in the device pixels of `CanvasFont::PixelSize`.
struct FontMetricsInfo {
    double Height = 0; // ascent + descent: the height of a line of text
    double Ascent = 0;
    double AverageCharWidth = 0;
    // Advance of every Windows-1251 byte; the control characters (tab and
    // form feed among them) take no width.
    std::array<double, 256> Widths{};

    double Width(unsigned char c) const { return Widths[c]; }
    double TextWidth(const std::string &s) const;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Valid until the next call with another font may replace it; callers
    // copy what they keep.
    virtual const FontMetricsInfo &Metrics(const CanvasFont &font) = 0;
};

// Metrics for a measurer without a device: every character `charWidth`
// wide, lines `height` high; with `perPixel` both are multiplied by the
// font's pixel size. Tests and the no-printer case use it.
class FixedMeasurer final : public TextMeasurer {
public:
    FixedMeasurer(double charWidth, double height, bool perPixel = false);
    const FontMetricsInfo &Metrics(const CanvasFont &font) override;

private:
    double m_charWidth;
    double m_height;
    bool m_perPixel;
    FontMetricsInfo m_metrics;
};

class PageCanvas {
public:
    virtual ~PageCanvas() = default;

    // The origin in the canvas's own coordinates; all drawing below is
    // relative to it.
    void SetOrigin(int x, int y)
    {
        m_originX = x;
        m_originY = y;
    }
    int OriginX() const { return m_originX; }
    int OriginY() const { return m_originY; }

    void FillRect(const PxRect &r, RgbValue color)
    {
        DoFillRect(r.moved(m_originX, m_originY), color);
    }
    // A black line of the device's thinnest width from (x1, y1) up to, but
    // not including, (x2, y2).
    void DrawLine(int x1, int y1, int x2, int y2)
    {
        DoDrawLine(x1 + m_originX, y1 + m_originY, x2 + m_originX, y2 + m_originY);
    }
    // One run of text with its top-left corner at (x, top); no tab expansion.
    void DrawText(const CanvasFont &font, double x, double top, const std::string &text)
    {
        DoDrawText(font, x + m_originX, top + m_originY, text);
    }
    // Later drawing is cut at `r` until `ClearClip`.
    void SetClip(const PxRect &r) { DoSetClip(r.moved(m_originX, m_originY)); }
    void ClearClip() { DoSetClip(std::nullopt); }

    // The font a handler of a job's draw event finds set (the job's own
    // drawing passes its fonts explicitly).
    CanvasFont Font;

protected:
    virtual void DoFillRect(const PxRect &r, RgbValue color) = 0;
    virtual void DoDrawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void DoDrawText(const CanvasFont &font, double x, double top,
                            const std::string &text) = 0;
    virtual void DoSetClip(const std::optional<PxRect> &r) = 0;

private:
    int m_originX = 0;
    int m_originY = 0;
};

// A canvas that draws nowhere.
class NullCanvas final : public PageCanvas {
protected:
    void DoFillRect(const PxRect &, RgbValue) override {}
    void DoDrawLine(int, int, int, int) override {}
    void DoDrawText(const CanvasFont &, double, double, const std::string &) override {}
    void DoSetClip(const std::optional<PxRect> &) override {}
};

} // namespace qdm
