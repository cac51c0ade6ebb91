/*
 * Records one page's drawing calls as operations with clipped bounding boxes, then replays them
 * onto another canvas. Each operation stores the index of the clip active when it was recorded
 * and, for text, an index into a deduplicated font list. `Play` skips operations whose bounds miss
 * the visible rectangle and sets the target's clip only when it changes between consecutive
 * operations. Recording only appends, so `Clear` starts each new page.
 */
#include "printing/PageRecording.h"

#include <algorithm>
#include <cmath>

namespace qdm {
namespace {

// When the rectangles do not overlap, left ends at or beyond right (or top beyond bottom), so the
// result has no area.
PxRect Intersect(const PxRect &a, const PxRect &b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Strict comparisons: rectangles that only share an edge do not meet.
bool Meets(const PxRect &a, const PxRect &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

void PageRecording::Clear(int width, int height)
{
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_ops.clear();
    m_fonts.clear();
    m_clips.clear();
    // -1 means no clip; the origin goes back to 0,0 so the new page draws from its corner.
    m_clip = -1;
    SetOrigin(0, 0);
}

void PageRecording::Add(Op op)
{
    // Bounds are narrowed to the clip, so an operation whose box lies wholly outside its clip is
    // not stored.
    op.clip = m_clip;
    if (m_clip >= 0)
        op.bounds = Intersect(op.bounds, m_clips[m_clip]);
    if (!op.bounds.isEmpty())
        m_ops.push_back(std::move(op));
}

int PageRecording::FontIndex(const CanvasFont &font)
{
    // Linear search with the defaulted ==, so fonts equal in every field share one index.
    const auto it = std::find(m_fonts.begin(), m_fonts.end(), font);
    if (it != m_fonts.end())
        return static_cast<int>(it - m_fonts.begin());
    m_fonts.push_back(font);
    return static_cast<int>(m_fonts.size()) - 1;
}

void PageRecording::DoFillRect(const PxRect &r, RgbValue color)
{
    Add({Kind::Fill, r, -1, -1, color, double(r.left), double(r.top), r.right, r.bottom, {}});
}

void PageRecording::DoDrawLine(int x1, int y1, int x2, int y2)
{
    // A hairline touches the pixels of both end points.
    const PxRect b{std::min(x1, x2) - 1, std::min(y1, y2) - 1, std::max(x1, x2) + 1,
                   std::max(y1, y2) + 1};
    // The box reaches one pixel around both end points; x2 and y2 carry the end point.
    Add({Kind::Line, b, -1, -1, kBlack, double(x1), double(y1), x2, y2, {}});
}

void PageRecording::DoDrawText(const CanvasFont &font, double x, double top,
                               const std::string &text)
{
    const FontMetricsInfo &fm = m_measurer.Metrics(font);
    // Glyphs may reach a little beyond their advances (italics, accents).
    const double slack = fm.Height / 2;
    // Example: x 100, text width 50, height 20 gives slack 10 and a box from 90 to 160 across,
    // from top to top + 21 down.
    const PxRect b{static_cast<int>(std::floor(x - slack)), static_cast<int>(std::floor(top)),
                   static_cast<int>(std::ceil(x + fm.TextWidth(text) + slack)),
                   static_cast<int>(std::ceil(top + fm.Height + 1))};
    Add({Kind::Text, b, -1, FontIndex(font), font.Color, x, top, 0, 0, text});
}

void PageRecording::DoSetClip(const std::optional<PxRect> &r)
{
    if (!r) {
        m_clip = -1;
        return;
    }
    // Every clip appends a new entry, even a repeated rectangle, so the indices held by recorded
    // operations stay valid.
    m_clips.push_back(*r);
    m_clip = static_cast<int>(m_clips.size()) - 1;
}

void PageRecording::Play(PageCanvas &target, const PxRect &visible) const
{
    int clip = -1;
    // Starts the target unclipped, matching clip = -1.
    target.ClearClip();
    for (const Op &op : m_ops) {
        if (!Meets(op.bounds, visible))
            continue;
        if (op.clip != clip) {
            clip = op.clip;
            if (clip < 0)
                target.ClearClip();
            else
                target.SetClip(m_clips[clip]);
        }
        switch (op.kind) {
        case Kind::Fill:
            target.FillRect({int(op.x), int(op.y), op.x2, op.y2}, op.color);
            break;
        case Kind::Line:
            target.DrawLine(int(op.x), int(op.y), op.x2, op.y2);
            break;
        case Kind::Text:
            target.DrawText(m_fonts[op.font], op.x, op.y, op.text);
            break;
        }
    }
    // Leaves the target without a clip when playback ends under one.
    if (clip >= 0)
        target.ClearClip();
}

} // namespace qdm
