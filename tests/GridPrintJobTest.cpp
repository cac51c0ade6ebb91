// The string-grid job: rows per page, header row, row numbers, column
// widths in the grid's proportions, cell text fitting, the page footer, and
// a grid that changes between refresh and drawing.
#include "printing/TStringGridPrintJob.h"
#include "support/FakePrinter.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace qdm;
using qdm::test::FakePrinter;
using qdm::test::LogCanvas;
using Lines = std::vector<std::string>;

namespace {

// A table whose reads outside its cells fail the test.
class StrictTable final : public GridSource {
public:
    // The backing table that the fixture's Fill sets; every read made by the job goes through the
    // checks below.
    StringTable table;
    int ColCount() const override { return table.ColCount(); }
    int RowCount() const override { return table.RowCount(); }
    // An out-of-range read records a test failure and is still forwarded to the table, so one bad
    // read does not stop the rest of the page.
    std::string Cell(int col, int row) const override
    {
        EXPECT_TRUE(col >= 0 && col < ColCount() && row >= 0 && row < RowCount())
            << "cell " << col << ", " << row << " read outside " << ColCount() << " x "
            << RowCount();
        return table.Cell(col, row);
    }
    int ColWidth(int col) const override { return table.ColWidth(col); }
};

// One fake printer and one job per test; grid is handed to the job by SetStringGrid, and the job
// reads it again when a page is drawn.
class GridJob : public ::testing::Test {
protected:
    FakePrinter printer{FakePrinter::Letter(300)};
    TStringGridPrintJob job{printer};
    StrictTable grid;

    // `rows` rows of `cols` columns "r<row>c<col>", the first row "T<col>".
    void Fill(int rows, int cols = 2)
    {
        auto &r = grid.table.Rows();
        r.clear();
        for (int i = 0; i < rows; ++i) {
            std::vector<std::string> row;
            for (int c = 0; c < cols; ++c)
                row.push_back(i == 0 ? "T" + std::to_string(c)
                                     : "r" + std::to_string(i) + "c" + std::to_string(c));
            r.push_back(row);
        }
        // All columns get width 100 in grid units, so by default columns share the body equally.
        grid.table.Widths().assign(cols, 100);
    }
    // Draws one page on a fresh LogCanvas and returns its texts in drawing order; keep, when
    // given, receives a copy of the canvas for checks on geometry.
    Lines Page(int page, LogCanvas *keep = nullptr)
    {
        LogCanvas canvas;
        job.DrawPageTo(canvas, page);
        if (keep)
            *keep = canvas;
        return canvas.Texts();
    }
    static bool Has(const Lines &l, const std::string &s)
    {
        return std::find(l.begin(), l.end(), s) != l.end();
    }
};

// Without joHeader the first grid row is a data row, so there are 45 rows; at 20 per page that
// gives 3 pages, and page 3 holds rows 40 to 44.
TEST_F(GridJob, RowsPerPageMakePagesAndTheLastFrameEndsUnderTheLastRow)
{
    Fill(45);
    job.SetRowsPerPage(20);
    job.SetBorders(bkTable, cbLeft | cbRight | cbTop | cbBottom);
    job.SetStringGrid(&grid);
    EXPECT_EQ(job.RowCount(), 45);
    EXPECT_EQ(job.PageCount(), 3);
    LogCanvas canvas;
    const Lines third = Page(3, &canvas);
    EXPECT_TRUE(Has(third, "r40c0"));
    EXPECT_TRUE(Has(third, "r44c1"));
    EXPECT_FALSE(Has(third, "r39c0"));
    // the frame's bottom edge is the row edge under row 44
    const PxRect body = job.GetBodyRect();
    const int under = job.RowTop(body, 3, 45);
    const auto &lines = canvas.current().lines;
    // A horizontal line is logged with equal top and bottom; on a short last page it is drawn at
    // the edge under the last row and starts at the body's left.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const PxRect &l) {
        return l.top == under && l.bottom == under && l.left == body.left;
    }));
    // on a full page the frame reaches the body's bottom
    LogCanvas first;
    Page(1, &first);
    // Page 1 holds the full 20 rows, so its closing line lies on body.bottom itself.
    EXPECT_TRUE(std::any_of(
        first.current().lines.begin(), first.current().lines.end(),
        [&](const PxRect &l) { return l.top == body.bottom && l.bottom == body.bottom; }));
}

TEST_F(GridJob, HeaderRowComesFromTheGridsFirstRowOnEveryPage)
{
    // With joHeader the first grid row becomes the header: 10 grid rows give 9 data rows, which is
    // 2 pages of 5, and T0 and T1 are drawn first on each page.
    Fill(10);
    job.SetOptions(joHeader);
    job.SetHeader(100);
    job.SetRowsPerPage(5);
    job.SetStringGrid(&grid);
    EXPECT_EQ(job.RowCount(), 9);
    EXPECT_EQ(job.PageCount(), 2);
    for (int p = 1; p <= 2; ++p) {
        const Lines texts = Page(p);
        EXPECT_EQ(texts[0], "T0");
        EXPECT_EQ(texts[1], "T1");
    }
    EXPECT_TRUE(Has(Page(1), "r1c0"));
    EXPECT_TRUE(Has(Page(2), "r9c1"));
}

TEST_F(GridJob, RowNumbersStartAtIndexStartUnderAHash)
{
    Fill(4);
    job.SetOptions(joHeader);
    job.SetHeader(100);
    job.SetIndexColumn(true);
    job.SetIndexStart(1);
    job.SetRowsPerPage(10);
    job.SetStringGrid(&grid);
    const Lines texts = Page(1);
    // The index column is titled "#" and numbers data rows from IndexStart. Four grid rows less
    // the header give 1 to 3, so "4" never appears.
    EXPECT_EQ(texts[0], "#");
    EXPECT_TRUE(Has(texts, "1"));
    EXPECT_TRUE(Has(texts, "3"));
    EXPECT_FALSE(Has(texts, "4"));
}

TEST_F(GridJob, ColumnsKeepTheGridsProportionsAcrossTheBody)
{
    Fill(3, 3);
    grid.table.Widths() = {50, 100, 50};
    job.SetOptions(joMargins);
    job.SetMarginsError(meNone);
    job.SetMargins({275, 100, 275, 100}); // a body 2000 pixels wide
    job.SetStringGrid(&grid);
    ASSERT_EQ(job.GetBodyRect().width(), 2000);
    // The widths 50, 100 and 50 sum to 200. Column 0 is 50 * 2000 / 200 - 1 = 499 and column 1 is
    // 999; a column past the last gets 0.
    EXPECT_EQ(job.GetColumnWidth(0), 499);
    EXPECT_EQ(job.GetColumnWidth(1), 999);
    EXPECT_EQ(job.GetColumnWidth(2), 499);
    EXPECT_EQ(job.GetColumnWidth(3), 0);

    job.SetIndexColumn(true); // "    3" in 10-pixel characters, plus 2
    EXPECT_EQ(job.GetColumnWidth(kIndexColumn), 52);
    // The index column takes its 52 pixels first, and the grid's columns share the remaining 1948,
    // so column 1 is 100 * 1948 / 200 - 1 = 973.
    EXPECT_EQ(job.GetColumnWidth(1), 100 * (2000 - 52) / 200 - 1);

    grid.table.Widths() = {0, 0, 0}; // no widths at all: equal shares
    // All widths zero: each column gets 1948 / 3 - 1 = 648.
    EXPECT_EQ(job.GetColumnWidth(0), (2000 - 52) / 3 - 1);
}

TEST_F(GridJob, WithoutGridOneEmptyPageOfHundredPixelColumns)
{
    // With no grid set, Refresh still gives one column of width 100, one row and one page, and
    // that page draws no text.
    job.Refresh();
    EXPECT_EQ(job.ColCount(), 1);
    EXPECT_EQ(job.RowCount(), 1);
    EXPECT_EQ(job.PageCount(), 1);
    EXPECT_EQ(job.GetColumnWidth(0), 100);
    EXPECT_TRUE(Page(1).empty());
}

TEST_F(GridJob, CellTextWiderThanTheCellIsCutOrBroken)
{
    Fill(2, 1);
    grid.table.Rows()[1][0] = "alpha beta gamma delta";
    grid.table.Widths() = {1};
    job.SetOptions(joMargins);
    job.SetMarginsError(meNone);
    job.SetMargins({1175, 100, 1175, 100}); // a body 200 pixels wide
    job.SetRowsPerPage(2);
    job.SetStringGrid(&grid);
    // the cell is 199 wide; 19 on each side go to the padding: 161 for text
    EXPECT_EQ(Page(1)[1], "alpha beta ga...");

    job.SetMultiline(true);
    LogCanvas canvas;
    Page(1, &canvas);
    const auto &t = canvas.current().texts;
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[1].text, "alpha beta gamma");
    EXPECT_EQ(t[2].text, "delta");
    EXPECT_EQ(t[2].y - t[1].y, 45);

    job.SetClipMode(cmNone);
    job.SetMultiline(false);
    // With cmNone and a single line, the whole text is drawn uncut.
    EXPECT_EQ(Page(1)[1], "alpha beta gamma delta");
}

TEST_F(GridJob, FooterShowsPageOfPagesRightAligned)
{
    Fill(60);
    job.SetOptions(joFooter);
    job.SetFooter(100);
    job.SetRowsPerPage(20);
    job.SetStringGrid(&grid);
    ASSERT_EQ(job.PageCount(), 3);
    LogCanvas canvas;
    const Lines texts = Page(2, &canvas);
    EXPECT_EQ(texts.back(), "Page 2 of 3");
    const test::LoggedText &footer = canvas.current().texts.back();
    const PxRect f = job.GetFooterRect();
    // right edge of the text at the footer's right less the padding
    EXPECT_EQ(footer.x + 11 * 10, f.right - 19 + 1);
}

TEST_F(GridJob, GridShrunkSinceTheRefreshIsNeverReadPast)
{
    Fill(45, 3);
    job.SetOptions(joHeader);
    job.SetHeader(100);
    job.SetRowsPerPage(20);
    job.SetStringGrid(&grid);
    ASSERT_EQ(job.PageCount(), 3);
    // PageCount stays 3 from the refresh while the grid now has 5 rows. Page 3 draws only the
    // header, page 1 still shows row 4, and StrictTable fails any read past the new size.
    Fill(5, 2); // the journal was reloaded meanwhile
    const Lines third = Page(3);
    EXPECT_EQ(third, (Lines{"T0", "T1"}));
    EXPECT_TRUE(Has(Page(1), "r4c1"));
    grid.table.Rows().clear();
    grid.table.Widths().clear();
    // With the grid emptied, page 2 draws nothing, not even a header.
    EXPECT_TRUE(Page(2).empty());
}

TEST_F(GridJob, BodySqueezedOutStillHoldsARow)
{
    Fill(3);
    job.SetOptions(joMargins | joHeader | joFooter);
    // Header and footer of 2000 each leave the body no room, yet row 1 is still drawn at or below
    // the body's top.
    job.SetHeader(2000);
    job.SetFooter(2000);
    job.SetRowsPerPage(1);
    job.SetStringGrid(&grid);
    LogCanvas canvas;
    Page(1, &canvas);
    const auto &t = canvas.current().texts;
    const auto row = std::find_if(t.begin(), t.end(), [](auto &x) { return x.text == "r1c0"; });
    ASSERT_NE(row, t.end());
    EXPECT_GE(row->y, job.GetBodyRect().top);
}

} // namespace
