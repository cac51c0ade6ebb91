/*
 * Computes the sheet's place and size, scroll ranges and resulting scale for the three view modes,
 * plus zoom stepping and the reading of typed scales. `LayoutSheet` first checks the page and both
 * resolutions, then one mode helper fills the layout, and for the fit modes the scale is derived
 * back from the sheet width. Every pixel value passes through `Px`, which turns non-finite values
 * into 0 and clamps to the sheet limit before rounding.
 */
#include "printing/PreviewSizing.h"

#include "printing/PrintTexts.h"
#include "printing/PrintUnits.h"

#include <algorithm>
#include <cmath>

namespace qdm {
namespace {

// Widget sizes stay far below what Qt allows for a widget.
constexpr double kMaxSheet = 1 << 22;

int Px(double v)
{
    // NaN and infinities give 0; other values are clamped to 0..kMaxSheet and rounded to a whole
    // pixel.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(RoundHalfEven(std::clamp(v, 0.0, kMaxSheet), 0));
}

// Height of a sheet `width` wide that shows the page in its proportions.
int HeightFor(int width, const SheetInput &in, int frame)
{
    // Only the part inside the frame keeps the page's proportions. Example: width 410, frame 10,
    // page 2000 x 3000 gives 600 + 10 = 610.
    return Px((width - frame) * in.PageHeight / in.PageWidth) + frame;
}

void WholePage(const SheetInput &in, int frame, SheetLayout &s)
{
    s.ResetHorz = s.ResetVert = true;
    // Fits the height first: 16 pixels of margin and the shadow come off the client height, never
    // below the frame.
    s.Height = std::max(frame, in.ClientHeight - 16 - in.Shadow);
    s.Width = Px((s.Height - frame) * in.PageWidth / in.PageHeight) + frame;
    // If the height-fitted sheet is too wide, the width is fitted instead and the height
    // recomputed from it.
    if (in.ClientWidth - 16 < s.Width) {
        s.Width = std::max(frame, in.ClientWidth - 16);
        s.Height = HeightFor(s.Width, in, frame);
    }
    // Centred; a sheet larger than the client sits at 0 instead of a negative offset.
    s.Left = std::max(0, (in.ClientWidth - s.Width) / 2);
    s.Top = std::max(0, (in.ClientHeight - s.Height) / 2);
}

void PageWidth(const SheetInput &in, int frame, SheetLayout &s)
{
    s.Left = 8;
    s.Top = 8;
    // 20 pixels and the scroll bar's width come off the outer width; only the vertical range is
    // set, the horizontal stays 0.
    s.Width = std::max(frame, in.OuterWidth - 20 - in.ScrollBarWidth);
    s.Height = HeightFor(s.Width, in, frame);
    s.VertRange = s.Height + 16;
}

void Custom(const SheetInput &in, int frame, SheetLayout &s)
{
    s.ResetHorz = s.ResetVert = true;
    // The paper's picture is exactly the scale: the frame and shadow come on top.
    s.Width = Px(in.PageWidth * in.ViewScale * in.ScreenDpi / in.PrinterDpi / 100) + frame;
    s.Height = HeightFor(s.Width, in, frame);
    s.HorzRange = s.Width + 16;
    s.VertRange = s.Height + 16;
    // Centred only when the client exceeds the range; otherwise the 8-pixel margin included in the
    // range.
    s.Left = in.ClientWidth > s.HorzRange ? (in.ClientWidth - s.Width) / 2 : 8;
    s.Top = in.ClientHeight > s.VertRange ? (in.ClientHeight - s.Height) / 2 : 8;
}

} // namespace

int ClampViewScale(int scale)
{
    return std::clamp(scale, kMinViewScale, kMaxViewScale);
}

int NextZoomStep(int scale)
{
    // Steps ascend, so the first larger one is the next. Example: 120 gives 150; 1000 gives 1000.
    for (int step : kZoomSteps)
        if (step > scale)
            return step;
    return scale;
}

int PreviousZoomStep(int scale)
{
    // Searched from the top. Example: 120 gives 100; 10 gives 10.
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < scale)
            return *it;
    return scale;
}

SheetLayout LayoutSheet(const SheetInput &in)
{
    SheetLayout s;
    // The shadow (never negative) plus 2 for the 1-pixel frame on each side.
    const int frame = std::max(0, in.Shadow) + 2;
    const bool page = in.PageWidth > 0 && in.PageHeight > 0 && std::isfinite(in.PageWidth) &&
                      std::isfinite(in.PageHeight) && in.ScreenDpi > 0 && in.PrinterDpi > 0;
    // An unusable page gives a sheet that is only its frame, and scale 0 in the fit modes.
    if (!page) {
        s.Width = s.Height = frame;
        s.Left = s.Top = 8;
        s.ResetHorz = s.ResetVert = true;
        s.Scale = in.Mode == vmCustom ? in.ViewScale : 0;
        return s;
    }
    if (in.Mode == vmWholePage)
        WholePage(in, frame, s);
    else if (in.Mode == vmPageWidth)
        PageWidth(in, frame, s);
    else
        Custom(in, frame, s);
    if (in.Mode == vmCustom)
        s.Scale = in.ViewScale;
    else
        s.Scale = Px((s.Width - frame) * 100.0 * in.PrinterDpi / in.PageWidth / in.ScreenDpi);
    return s;
}

std::string ScaleText(TViewMode mode, int scale)
{
    if (mode == vmWholePage)
        return WholePageScaleText(scale);
    if (mode == vmPageWidth)
        return PageWidthScaleText(scale);
    return CustomScaleText(scale);
}

std::optional<int> ParseScaleText(const std::string &text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    if (digits.empty())
        return std::nullopt;
    // Leading zeros say nothing; more than 9 digits is no scale at all.
    const std::size_t first = digits.find_first_not_of('0');
    // Example: "0012" becomes "12"; "000" becomes "0".
    digits = first == std::string::npos ? "0" : digits.substr(first);
    // At most 9 digits always fit an int, so stoi cannot overflow.
    if (digits.size() > 9)
        return std::nullopt;
    return std::stoi(digits);
}

} // namespace qdm
