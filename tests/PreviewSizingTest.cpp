// The preview's sheet for each view mode, its zoom steps and texts, on a
// letter page of 2550 x 3300 printer pixels at 300 dpi on a 96 dpi screen
// with a shadow of 8.
#include "printing/PreviewSizing.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

SheetInput Letter(TViewMode mode, int clientW, int clientH, int scale = 100)
{
    SheetInput in;
    in.Mode = mode;
    in.ViewScale = scale;
    in.Shadow = 8;
    in.ClientWidth = clientW;
    in.ClientHeight = clientH;
    in.OuterWidth = clientW;
    in.ScrollBarWidth = 16;
    in.PageWidth = 2550;
    in.PageHeight = 3300;
    return in;
}

struct SheetCase {
    const char *name;
    SheetInput in;
    SheetLayout out;
};

class Sheets : public ::testing::TestWithParam<SheetCase> {};

TEST_P(Sheets, SizeAndPlace)
{
    const SheetLayout s = LayoutSheet(GetParam().in);
    const SheetLayout &e = GetParam().out;
    EXPECT_EQ(s.Left, e.Left);
    EXPECT_EQ(s.Top, e.Top);
    EXPECT_EQ(s.Width, e.Width);
    EXPECT_EQ(s.Height, e.Height);
    EXPECT_EQ(s.HorzRange, e.HorzRange);
    EXPECT_EQ(s.VertRange, e.VertRange);
    EXPECT_EQ(s.ResetHorz, e.ResetHorz);
    EXPECT_EQ(s.ResetVert, e.ResetVert);
    EXPECT_EQ(s.Scale, e.Scale);
}

SheetInput Custom1000x3000()
{
    SheetInput in = Letter(vmWholePage, 400, 600);
    in.PageWidth = 1000;
    in.PageHeight = 3000;
    return in;
}

SheetInput NoPage(TViewMode mode)
{
    SheetInput in = Letter(mode, 400, 600, 150);
    in.PageWidth = 0;
    return in;
}

INSTANTIATE_TEST_SUITE_P(
    ViewModes, Sheets,
    ::testing::Values(
        // a narrow window: the width decides
        SheetCase{"WholePageNarrow",
                  Letter(vmWholePage, 400, 600),
                  {8, 53, 384, 494, 0, 0, true, true, 46}},
        // a wide window: the height decides, the sheet is centred
        SheetCase{"WholePageWide",
                  Letter(vmWholePage, 1000, 600),
                  {276, 12, 447, 576, 0, 0, true, true, 54}},
        SheetCase{
            "PageWidth", Letter(vmPageWidth, 500, 400), {8, 8, 464, 598, 0, 614, false, false, 56}},
        // 100 percent: the paper's picture is the page at screen resolution,
        // its frame and shadow added on top (drawn inside the width, the
        // shadow would make the paper smaller than the scale says)
        SheetCase{"CustomLarger",
                  Letter(vmCustom, 400, 600, 100),
                  {8, 8, 826, 1066, 842, 1082, true, true, 100}},
        SheetCase{"CustomCentred",
                  Letter(vmCustom, 2000, 1500, 100),
                  {587, 217, 826, 1066, 842, 1082, true, true, 100}},
        // a custom page keeps its proportions
        SheetCase{"CustomPageSize", Custom1000x3000(), {100, 12, 199, 576, 0, 0, true, true, 59}},
        // a window too small for a sheet: nothing negative
        SheetCase{"TinyWindow", Letter(vmWholePage, 10, 10), {0, 0, 10, 10, 0, 0, true, true, 0}},
        SheetCase{
            "TinyPageWidth", Letter(vmPageWidth, 10, 10), {8, 8, 10, 10, 0, 26, false, false, 0}},
        // a page of no size: an empty sheet, no division by zero
        SheetCase{"NoPageFit", NoPage(vmWholePage), {8, 8, 10, 10, 0, 0, true, true, 0}},
        SheetCase{"NoPageCustom", NoPage(vmCustom), {8, 8, 10, 10, 0, 0, true, true, 150}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZoomSteps, NextAndPreviousStepAndBounds)
{
    EXPECT_EQ(NextZoomStep(37), 50);
    EXPECT_EQ(PreviousZoomStep(37), 25);
    EXPECT_EQ(NextZoomStep(100), 150);
    EXPECT_EQ(NextZoomStep(1000), 1000);
    EXPECT_EQ(PreviousZoomStep(10), 10);
    EXPECT_EQ(PreviousZoomStep(5000), 1000);
    EXPECT_EQ(ClampViewScale(5), 10);
    EXPECT_EQ(ClampViewScale(5000), 1000);
}

TEST(ScaleTexts, ShowModeAndPercent)
{
    EXPECT_EQ(ScaleText(vmWholePage, 37), "Whole page (37%)");
    EXPECT_EQ(ScaleText(vmPageWidth, 80), "Page width (80%)");
    EXPECT_EQ(ScaleText(vmCustom, 150), "150%");
}

TEST(ScaleTexts, TypedScaleIsItsDigits)
{
    EXPECT_EQ(ParseScaleText("150"), 150);
    EXPECT_EQ(ParseScaleText("12.5"), 125);
    EXPECT_EQ(ParseScaleText("150%"), 150);
    EXPECT_EQ(ParseScaleText("Whole page (37%)"), 37);
    EXPECT_EQ(ParseScaleText("000150"), 150);
    EXPECT_EQ(ParseScaleText("999999999"), 999999999);
    EXPECT_EQ(ParseScaleText(""), std::nullopt);
    EXPECT_EQ(ParseScaleText("abc"), std::nullopt);
    // a long or pasted text is no scale, not an overflow
    EXPECT_EQ(ParseScaleText("1234567890"), std::nullopt);
    EXPECT_EQ(ParseScaleText(std::string(5000, '9')), std::nullopt);
}

} // namespace
