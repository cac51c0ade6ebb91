// One page recorded in printer pixels, played back onto any canvas.
//
// The preview draws a page once into a recording and then paints the
// visible part of it at any zoom: `Play` replays only the operations that
// meet the visible rectangle, so painting a small part of a large page costs
// little. Texts keep the font they were drawn with; positions are those the
// job computed against the printer's metrics.
#pragma once

#include "printing/PageCanvas.h"

#include <string>
#include <vector>

namespace qdm {

class PageRecording final : public PageCanvas {
public:
    // Text extents are taken from `measurer`, the printer the page is laid
    // out for.
    explicit PageRecording(TextMeasurer &measurer) : m_measurer(measurer) {}

    // Starts a new page of `width` x `height` printer pixels.
    void Clear(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::size_t OperationCount() const { return m_ops.size(); }

    // Replays onto `target` every operation that meets `visible` (page
    // pixels), with the clipping it was recorded under.
    void Play(PageCanvas &target, const PxRect &visible) const;

protected:
    void DoFillRect(const PxRect &r, RgbValue color) override;
    void DoDrawLine(int x1, int y1, int x2, int y2) override;
    void DoDrawText(const CanvasFont &font, double x, double top, const std::string &text) override;
    void DoSetClip(const std::optional<PxRect> &r) override;

private:
    enum class Kind { Fill, Line, Text };
    struct Op {
        Kind kind;
        PxRect bounds; // what the operation can touch, clip applied
        int clip;      // index into m_clips, -1 for none
        int font;      // index into m_fonts (text)
        RgbValue color;
        double x, y; // fill and line: left/top or start; text: top-left
        int x2, y2;  // line end; fill right/bottom
        std::string text;
    };
    void Add(Op op);
    int FontIndex(const CanvasFont &font);

    TextMeasurer &m_measurer;
    int m_width = 0;
    int m_height = 0;
    std::vector<Op> m_ops;
    std::vector<CanvasFont> m_fonts;
    std::vector<PxRect> m_clips;
    int m_clip = -1;
};

} // namespace qdm
