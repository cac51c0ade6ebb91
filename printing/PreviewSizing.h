// The arithmetic of the preview: how large the sheet is and where it sits
// for each view mode, the zoom steps, and the texts of page and scale.
//
// Sizes are screen pixels. The sheet is the paper plus its drop shadow
// (`Shadow` pixels right and below); the page picture fills the paper less
// a 1-pixel frame. A window too small for a sheet, or a page of no size,
// gives an empty sheet, never a negative size or a division by zero.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace qdm {

enum TViewMode : int { vmWholePage, vmPageWidth, vmCustom };

inline constexpr std::array<int, 11> kZoomSteps{10, 25, 50, 75, 100, 150, 200, 300, 500, 700, 1000};
inline constexpr int kMinViewScale = 10;
inline constexpr int kMaxViewScale = 1000;

int ClampViewScale(int scale);
// The first zoom step above `scale`, the last below it; `scale` itself
// when there is none.
int NextZoomStep(int scale);
int PreviousZoomStep(int scale);

struct SheetInput {
    TViewMode Mode = vmWholePage;
    int ViewScale = 100;
    int Shadow = 8;
    int ClientWidth = 0; // the scrolling area's inner size
    int ClientHeight = 0;
    int OuterWidth = 0;     // the scrolling area's outer width
    int ScrollBarWidth = 0; // width of a vertical scroll bar
    double PageWidth = 0;   // the page in printer pixels
    double PageHeight = 0;
    double ScreenDpi = 96;
    double PrinterDpi = 300; // horizontal
};

struct SheetLayout {
    int Left = 0;
    int Top = 0;
    int Width = 0; // the whole sheet, shadow included
    int Height = 0;
    int HorzRange = 0; // scroll ranges: content size including margins
    int VertRange = 0;
    bool ResetHorz = false; // scroll positions go back to 0
    bool ResetVert = false;
    // The scale the fit modes reach; the custom mode's own scale otherwise.
    int Scale = 0;
};

SheetLayout LayoutSheet(const SheetInput &in);

// "Whole page (37%)", "Page width (80%)", "150%".
std::string ScaleText(TViewMode mode, int scale);
// The number a zoom text gives: its digits (every other character dropped,
// so "12.5" gives 125). Nothing for a text without digits or with more
// digits than a scale can have.
std::optional<int> ParseScaleText(const std::string &text);

} // namespace qdm
