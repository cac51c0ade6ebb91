// The text-lines job: lines per page, wrapping, form feeds and tabs, and
// which lines land on which page. Characters are 10 pixels wide and lines
// 45 pixels high.
#include "core/Win1251.h"
#include "printing/TStringsPrintJob.h"
#include "printing/TextLayout.h"
#include "support/FakePrinter.h"

#include <gtest/gtest.h>

using namespace qdm;
using qdm::test::FakePrinter;
using qdm::test::LogCanvas;
using Lines = std::vector<std::string>;

namespace {

class TextJob : public ::testing::Test {
protected:
    FakePrinter printer{FakePrinter::Letter(300, 50)};
    TStringsPrintJob job{printer};

    // A body of `width` x `height` pixels at the sheet's corner.
    void Body(int width, int height)
    {
        job.BeginUpdate();
        job.SetPageMode(pmCustom);
        job.SetPageWidth(width);
        job.SetPageHeight(height);
        job.EndUpdate();
        job.Refresh();
    }
    static Lines Numbered(int n, const std::string &prefix = "line")
    {
        Lines l;
        for (int i = 1; i <= n; ++i)
            l.push_back(prefix + std::to_string(i));
        return l;
    }
    // The texts drawn on page `page`.
    Lines Page(int page)
    {
        LogCanvas canvas;
        job.DrawPageTo(canvas, page);
        return canvas.Texts();
    }
};

TEST_F(TextJob, LinesPerPageFromBodyAndTextHeight)
{
    Body(800, 1000);
    job.SetStrings(Numbered(44));
    EXPECT_EQ(job.LinesPerPage(), 22);
    EXPECT_EQ(job.PageCount(), 2);
    job.SetStrings(Numbered(45));
    EXPECT_EQ(job.PageCount(), 3);
    EXPECT_EQ(Page(3), Lines{"line45"});
    EXPECT_EQ(Page(2).front(), "line23");

    job.SetStrings({});
    EXPECT_EQ(job.PageCount(), 1);
    EXPECT_TRUE(Page(1).empty());
}

TEST_F(TextJob, LinesAreSpreadEvenlyOverTheBody)
{
    Body(800, 1000);
    job.SetStrings(Numbered(3));
    LogCanvas canvas;
    job.DrawPageTo(canvas, 1);
    const auto &t = canvas.current().texts;
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].y, 0);
    EXPECT_EQ(t[1].y, 1000 / 22);
    EXPECT_EQ(t[2].y, 2000 / 22);
}

struct WrapCase {
    const char *name;
    int width;
    std::string line;
    Lines pieces;
};

class Wrapping : public TextJob, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrapping, BreaksAfterTheLastNonLetter)
{
    Body(GetParam().width, 1000);
    job.SetStrings({GetParam().line});
    EXPECT_EQ(job.WorkingLines(), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Wrapping,
    ::testing::Values(WrapCase{"AtTheBlank", 60, "abc def", {"abc ", "def"}},
                      WrapCase{"FitsWhole", 70, "abc def", {"abc def"}},
                      WrapCase{"LongWordCut", 60, "abcdefghijklmno", {"abcdef", "ghijkl", "mno"}},
                      WrapCase{"CyrillicIsLetters", 60, "Итого сумма"_w, {"Итого "_w, "сумма"_w}},
                      // the character that no longer fits may itself be the break
                      WrapCase{"AtThePunctuation", 60, "12,345.67", {"12,345.", "67"}},
                      WrapCase{"NarrowerThanACharacter", 5, "abc", {"a", "b", "c"}},
                      WrapCase{"EmptyLineStays", 60, "", {""}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TextJob, WithoutWordWrapALongLineRunsOnAndFormFeedsStillBreak)
{
    Body(60, 450); // 10 lines a page
    job.SetWordWrap(false);
    job.SetUseControlChars(true);
    job.SetStrings({"a very long line indeed\x0C", "next"});
    EXPECT_EQ(job.PageCount(), 2);
    EXPECT_EQ(Page(1), Lines{"a very long line indeed"});
    EXPECT_EQ(Page(2), Lines{"next"});
}

struct FormFeedCase {
    const char *name;
    Lines lines;
    std::vector<Lines> pages; // 10 lines a page
};

class FormFeeds : public TextJob, public ::testing::WithParamInterface<FormFeedCase> {};

TEST_P(FormFeeds, StartTheFollowingTextOnANewPage)
{
    Body(800, 450);
    job.SetUseControlChars(true);
    job.SetStrings(GetParam().lines);
    ASSERT_EQ(job.PageCount(), static_cast<int>(GetParam().pages.size()));
    for (int p = 1; p <= job.PageCount(); ++p) {
        Lines texts = Page(p);
        EXPECT_EQ(texts, GetParam().pages[p - 1]) << "page " << p;
    }
}

Lines Replace(Lines l, std::size_t i, const std::string &s)
{
    l[i] = s;
    return l;
}

Lines Range(int from, int to)
{
    Lines l;
    for (int i = from; i <= to; ++i)
        l.push_back("line" + std::to_string(i));
    return l;
}

Lines Join(Lines a, const Lines &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FormFeeds,
    ::testing::Values(
        FormFeedCase{
            "InLineFour", Replace(Range(1, 12), 3, "line4\x0C"), {Range(1, 4), Range(5, 12)}},
        // the last line of a page: a whole empty page follows
        FormFeedCase{"OnThePagesLastLine",
                     Replace(Range(1, 12), 9, "line10\x0C"),
                     {Range(1, 10), Lines{}, Range(11, 12)}},
        // wherever the form feed stands, its line stays on the page
        FormFeedCase{
            "AtALinesStart", Replace(Range(1, 8), 4, "\x0Cline5"), {Range(1, 5), Range(6, 8)}},
        FormFeedCase{
            "InTheMiddle", Replace(Range(1, 3), 1, "li\x0Cne2"), {Range(1, 2), Range(3, 3)}},
        // alone on its line: an empty line at the end of the page's text
        FormFeedCase{"AloneOnItsLine", Replace(Range(1, 5), 2, "\x0C"), {Range(1, 2), Range(4, 5)}},
        FormFeedCase{"AtTheVeryStart", Join({"\x0C"}, Range(1, 3)), {Lines{}, Range(1, 3)}},
        FormFeedCase{"TwoInARow",
                     Join(Replace(Range(1, 2), 1, "line2\x0C"), Join({"\x0C"}, Range(3, 3))),
                     {Range(1, 2), Lines{}, Range(3, 3)}}),
    [](const auto &info) { return std::string(info.param.name); });

// Tab stops every 8 average character widths (80 pixels) from the canvas's
// origin: the paper's left edge (on the printer too, whose canvas starts at
// the printable area), or the body's left edge with relative coordinates.
TEST_F(TextJob, TabsStopAtMultiplesFromTheCanvasOrigin)
{
    job.SetOptions(joMargins);
    job.SetMargins({135, 100, 100, 100});
    job.SetStrings({"ab\tc\td"});
    LogCanvas canvas;
    job.DrawPageTo(canvas, 1);
    const auto &t = canvas.current().texts;
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].x, 135);
    EXPECT_EQ(t[1].x, 160); // 135 + 20 = 155, next stop 160
    EXPECT_EQ(t[2].x, 240);

    job.Print(); // the printer's canvas starts 50 pixels in
    const auto &p = printer.documents.back().canvas.current().texts;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].x, 110);
    EXPECT_EQ(p[2].x, 190);

    job.SetRelativeCoords(true); // the body's left edge is the origin now
    LogCanvas relative;
    job.DrawPageTo(relative, 1);
    ASSERT_EQ(relative.current().texts.size(), 3u);
    EXPECT_EQ(relative.current().texts[1].x - relative.current().texts[0].x, 80);
    EXPECT_EQ(relative.current().texts[2].x - relative.current().texts[0].x, 160);
}

TEST_F(TextJob, TabsCountInTheWrapWidth)
{
    Body(200, 1000);
    job.SetStrings({"a\tb\tc"}); // c from 160 to 170
    EXPECT_EQ(job.WorkingLines(), Lines{"a\tb\tc"});
    Body(165, 1000);
    EXPECT_EQ(job.WorkingLines(), (Lines{"a\tb\t", "c"}));
}

// Wrapping counts the tab stops as drawing does: from the paper's edge, or
// from the body's left edge with relative coordinates.
TEST_F(TextJob, WrappingTakesTheTabsOrigin)
{
    job.SetOptions(joMargins);
    job.SetMargins({135, 100, 100, 100});
    Body(135 + 165 + 100, 1000); // a body 165 wide from x = 135
    job.SetStrings({"a\tb\tc"}); // stops at 160 and 240: c ends 115 from the body's edge
    EXPECT_EQ(job.WorkingLines(), Lines{"a\tb\tc"});
    job.SetRelativeCoords(true); // stops at 215 and 295: c would end at 170
    EXPECT_EQ(job.WorkingLines(), (Lines{"a\tb\t", "c"}));
}

TEST_F(TextJob, BodySqueezedOutStillPrintsALinePerPage)
{
    job.SetOptions(joMargins | joHeader | joFooter);
    job.SetHeader(2000);
    job.SetFooter(2000);
    job.SetStrings(Numbered(3));
    EXPECT_EQ(job.LinesPerPage(), 1);
    EXPECT_EQ(job.PageCount(), 3);
    EXPECT_EQ(Page(2), Lines{"line2"});
}

TEST_F(TextJob, WithoutPrinterOneEmptyPage)
{
    job.SetStrings(Numbered(100));
    printer.available = false;
    job.Refresh();
    EXPECT_EQ(job.PageCount(), 1);
    EXPECT_TRUE(job.WorkingLines().empty());
}

// The position is the place in the wrapped lines: the three pieces of the
// long line move it by three.
TEST_F(TextJob, ProgressFollowsTheLinesThatNeedNoWrapping)
{
    Body(60, 1000);
    std::vector<int> seen;
    QObject::connect(&job, &TCustomStringsPrintJob::LayoutProgressed,
                     [&](TCustomPrintJob &, int pos, int min, int max) {
                         seen.push_back(pos);
                         EXPECT_EQ(min, 0);
                         EXPECT_EQ(max, 3);
                         throw std::runtime_error("progress display failed");
                     });
    job.SetStrings({"short", "a much longer line", "ok"});
    EXPECT_EQ(seen, (std::vector<int>{1, 5}));
    EXPECT_EQ(job.WorkingLines().size(), 5u);
}

TEST(TextLayout, ElideKeepsWhatFitsAndAddsDots)
{
    FixedMeasurer m(10, 45);
    const FontMetricsInfo &fm = m.Metrics({});
    EXPECT_EQ(ElideText("abcdef", fm, 60), "abcdef");
    EXPECT_EQ(ElideText("abcdefg", fm, 60), "abc...");
    EXPECT_EQ(ElideText("abcdefg", fm, 20), "...");
    EXPECT_EQ(ElideText("ab", fm, 60, true), "ab...");
}

} // namespace
