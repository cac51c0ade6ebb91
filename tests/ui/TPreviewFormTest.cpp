// The print preview window: its parts and jobs, the switch between the text
// and the grid job, buttons that act on the present content, no printer,
// closing, and the page on screen against the same page printed to PDF.
#include "printing/ui/TPreviewForm.h"

#include "core/Win1251.h"
#include "printing/ui/QtJobPrinter.h"
#include "printing/ui/TPreviewComboBox.h"
#include "support/PdfTools.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

// Builds a two-column table: one header row, then `rows` data rows numbered from 1, each column 80
// wide. Journal(25) has 26 rows.
StringTable Journal(int rows)
{
    StringTable t;
    t.Rows().push_back({"Дата"_w, "Сумма"_w});
    for (int i = 1; i <= rows; ++i)
        t.Rows().push_back({"01.02.2006", std::to_string(i)});
    t.Widths() = {80, 80};
    return t;
}

// Declaration order matters: dir comes before pdf, and pdf before form, because the form's printer
// writes to that file.
class PreviewForm : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScriptedDialogs dialogs;
    std::string pdf = (dir.path() / "form.pdf").string();
    TPreviewForm form{nullptr, QtJobPrinter::ForPdfFile(QString::fromStdString(pdf))};
    StringTable journal = Journal(25);

    void SetUp() override
    {
        form.SetDialogs(&dialogs);
        // The form keeps a pointer to `journal`, so assigning a new table to it changes what the
        // buttons print.
        form.SetJournalGrid(&journal);
    }
    // TearDown runs before any member is destroyed; the form drops the table pointer there.
    void TearDown() override { form.SetJournalGrid(nullptr); }
    // Clicks the toolbar button of kind k, as the user would.
    void Press(TButtonKind k) { form.PreviewToolbar1()->Button(k)->click(); }
};

TEST_F(PreviewForm, PartsAndJobsAsTheWindowSetsThemUp)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Просмотр перед печатью"));
    EXPECT_EQ(form.geometry(), QRect(665, 341, 255, 258));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Preview1()->PrintJob(), &form.StringsPrintJob1());
    EXPECT_EQ(form.Preview1()->Color(), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_TRUE(form.PreviewToolbar1()->Button(btnRefresh)->isVisibleTo(&form));
    EXPECT_FALSE(form.PreviewToolbar1()->Button(btnClose)->isVisibleTo(&form));
    EXPECT_FALSE(form.PreviewToolbar1()->Button(btnUser)->isEnabled());

    TStringsPrintJob &text = form.StringsPrintJob1();
    EXPECT_EQ(text.Font(), (FontInfo{"Courier New", 12}));
    EXPECT_FALSE(text.WordWrap());
    EXPECT_TRUE(text.UseControlChars());
    EXPECT_EQ(text.Title(), "Zerezi-ZA");
    EXPECT_EQ(text.Margins(), (TMargins{0.5, 0.5, 0.5, 0.71}));
    EXPECT_EQ(text.Options(), joMargins | joHeader | joFooter);

    TStringGridPrintJob &grid = form.StringGridPrintJob1();
    EXPECT_TRUE(grid.HeaderFont().Bold);
    EXPECT_EQ(grid.PageFont().Size, 6);
    EXPECT_TRUE(grid.Multiline());
    EXPECT_EQ(grid.RowsPerPage(), 20);
    EXPECT_EQ(grid.PageCellBorders(), cbTop | cbRight);
    EXPECT_EQ(grid.Margins(), (TMargins{0.25, 0.25, 0.71, 0.71}));
    EXPECT_EQ(grid.GetHeaderRect().height(), 150); // half an inch at 300 dpi
}

TEST_F(PreviewForm, TextThenJournalSwitchesJobsAndStartsAtPageOne)
{
    // Two hundred lines at size 10 fill more than two pages, so page 3 exists to move to.
    std::vector<std::string> lines(200, "x");
    form.PreviewTextLines(":Баланс"_w, lines, FontInfo{"Courier New", 10});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.StringsPrintJob1().Title(), ":Баланс"_w);
    EXPECT_EQ(form.StringsPrintJob1().Font().Size, 10);
    ASSERT_GT(form.StringsPrintJob1().PageCount(), 2);
    form.Preview1()->SetPageIndex(3);

    // Switching to the grid job puts the view back at page 1; 25 rows at 20 a page make 2 pages.
    form.PreviewGrid(":* Журнал операций *"_w);
    EXPECT_EQ(form.Preview1()->PrintJob(), &form.StringGridPrintJob1());
    EXPECT_EQ(form.Preview1()->PageIndex(), 1);
    EXPECT_EQ(form.StringGridPrintJob1().PageCount(), 2); // 25 rows, 20 a page
    EXPECT_EQ(form.PreviewStatusBar1()->PanelTexts()[0], "Page 1 of 2");

    // Switching back to the text job also starts at page 1, not at the page 3 left before.
    form.PreviewTextLines(":Баланс"_w, lines, FontInfo{"Courier New", 10});
    EXPECT_EQ(form.Preview1()->PrintJob(), &form.StringsPrintJob1());
    EXPECT_EQ(form.Preview1()->PageIndex(), 1);
}

// The status bar's scale panel shows a view mode at the largest scale whole.
TEST_F(PreviewForm, TheScalePanelHoldsItsLongestText)
{
    // A window this size makes the status bar lay out its panels.
    form.resize(900, 700);
    form.PreviewTextLines(":Баланс"_w, {"x"}, FontInfo{"Courier New", 10});
    QApplication::processEvents();
    bool found = false;
    for (QLabel *label : form.PreviewStatusBar1()->findChildren<QLabel *>()) {
        if (!label->text().startsWith(QStringLiteral("Whole page")))
            continue;
        found = true;
        // Puts in the widest text the panel can hold; the label must already be wide enough for
        // it.
        label->setText(QStringLiteral("Whole page (1000%)"));
        EXPECT_GE(label->contentsRect().width(),
                  label->fontMetrics().horizontalAdvance(label->text()));
    }
    EXPECT_TRUE(found);
}

TEST_F(PreviewForm, ButtonsActOnTheJournalAsItIsNow)
{
    form.PreviewGrid(":* Журнал операций *"_w);
    ASSERT_EQ(form.StringGridPrintJob1().PageCount(), 2);
    // Fifty rows need ceil(50/20) = 3 pages; pressing a button recounts, so Next shows page 2 of
    // 3.
    journal = Journal(50); // the journal grew meanwhile
    Press(btnNextPage);
    EXPECT_EQ(form.StringGridPrintJob1().PageCount(), 3);
    EXPECT_EQ(form.Preview1()->PageIndex(), 2);
    EXPECT_EQ(form.PreviewStatusBar1()->PanelTexts()[0], "Page 2 of 3");
    Press(btnLastPage);
    EXPECT_EQ(form.Preview1()->PageIndex(), 3);

    // Printing uses the present table too, so the PDF has 3 pages.
    Press(btnPrint);
    EXPECT_EQ(test::PdfPageCount(pdf), 3);
}

TEST_F(PreviewForm, ClosingHidesButNotWhilePrinting)
{
    form.show();
    // While a print run is open, close() leaves the window shown; after EndRun it hides.
    form.Printer().StartRun(1, {});
    form.close();
    EXPECT_TRUE(form.isVisible());
    form.Printer().EndRun();
    form.close();
    EXPECT_FALSE(form.isVisible());
    // A later preview shows the hidden window again.
    form.PreviewGrid(":* Журнал операций *"_w); // and it comes back as it was
    EXPECT_TRUE(form.isVisible());
}

TEST(PreviewFormWithoutPrinter, ShowsNoSheetAndLeavesTheButtons)
{
    // With NoPrinter there is no paper to draw, so the sheet stays hidden.
    TPreviewForm form(nullptr, std::make_unique<NoPrinter>());
    form.resize(600, 500);
    form.PreviewTextLines(":A", {"a", "b"}, FontInfo{"Courier New", 12});
    EXPECT_TRUE(form.Preview1()->Sheet()->isHidden());
    const bool next = form.PreviewToolbar1()->Button(btnNextPage)->isEnabled();
    const bool first = form.PreviewToolbar1()->Button(btnFirstPage)->isEnabled();
    // Next changes neither button's enabled state, and the text job counts one page.
    form.PreviewToolbar1()->Button(btnNextPage)->click();
    EXPECT_EQ(form.PreviewToolbar1()->Button(btnNextPage)->isEnabled(), next);
    EXPECT_EQ(form.PreviewToolbar1()->Button(btnFirstPage)->isEnabled(), first);
    EXPECT_EQ(form.StringsPrintJob1().PageCount(), 1);
}

// ---- The page on screen against the printed page -----------------------------------------

// Leftmost and rightmost ink of rows `from` to `to`.
std::pair<int, int> InkSpan(const QImage &img, int from, int to)
{
    // Starts from an empty span (width, -1); a row range with no ink returns it unchanged.
    int left = img.width();
    int right = -1;
    for (int y = from; y <= to; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 140) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

// Rows of an image that hold ink, as (first, last) bands.
std::vector<std::pair<int, int>> InkBands(const QImage &img)
{
    // A band opens on the first ink row after a blank one and grows with each ink row that
    // follows.
    std::vector<std::pair<int, int>> bands;
    bool in = false;
    for (int y = 0; y < img.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < img.width() && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < 140;
        if (ink && !in)
            bands.push_back({y, y});
        if (ink)
            bands.back().second = y;
        in = ink;
    }
    return bands;
}

// Reuses the preview fixture with a zoom percentage as the parameter.
class ScreenAgainstPdf : public PreviewForm, public ::testing::WithParamInterface<int> {};

TEST_P(ScreenAgainstPdf, SameLinesInTheSamePlaces)
{
    std::string why;
    // Rendering the PDF needs external tools; without them the case is skipped.
    if (!test::PdfToolsAvailable(why))
        GTEST_SKIP() << why;
    std::vector<std::string> lines;
    for (int i = 1; i <= 12; ++i)
        lines.push_back("Счет "_w + std::to_string(i) + "\t" + std::to_string(i * 1000) + ".00");
    form.resize(900, 800);
    form.PreviewTextLines(":Ведомость"_w, lines, FontInfo{"Courier New", 12});
    const int zoom = GetParam();
    TPreview &preview = *form.Preview1();
    // A custom view mode makes the sheet draw at exactly `zoom` percent.
    preview.SetViewMode(vmCustom);
    preview.SetViewScale(zoom);
    QApplication::processEvents();
    const QImage sheet = preview.Sheet()->grab().toImage();
    // The paper rectangle is trimmed 1 px on each side, which drops its border from the ink count.
    const QRect inner = preview.Sheet()->PaperRect().adjusted(1, 1, -1, -1);
    const QImage screen = sheet.copy(inner);

    ASSERT_TRUE(form.StringsPrintJob1().Print());
    const std::string png = (dir.path() / "page.png").string();
    // Renders the PDF at the screen's own pixel scale: at 96 dpi and zoom 200 that is 192 dpi, so
    // both images should be about the same size.
    const double dpi = preview.logicalDpiX() * zoom / 100.0;
    ASSERT_TRUE(test::PdfPageToPng(pdf, 1, dpi, png));
    const QImage printed(QString::fromStdString(png));
    ASSERT_FALSE(printed.isNull());
    EXPECT_NEAR(screen.width(), printed.width(), 2);
    EXPECT_NEAR(screen.height(), printed.height(), 2);

    const auto a = InkBands(screen);
    const auto b = InkBands(printed);
    // Twelve lines must give twelve separate bands of ink.
    ASSERT_EQ(a.size(), 12u) << "zoom " << zoom;
    ASSERT_EQ(b.size(), a.size());
    // The tolerance grows with the zoom: 2.0 px at 50, 2.5 at 100, 3.5 at 200.
    const double tolerance = 1.5 + zoom / 100.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].first, b[i].first, tolerance) << "line " << i;
        EXPECT_NEAR(a[i].second, b[i].second, tolerance) << "line " << i;
        // the amount after the tab ends where it ends on paper
        const auto sa = InkSpan(screen, a[i].first, a[i].second);
        const auto sb = InkSpan(printed, b[i].first, b[i].second);
        EXPECT_NEAR(sa.first, sb.first, tolerance) << "line " << i;
        EXPECT_NEAR(sa.second, sb.second, tolerance) << "line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, ScreenAgainstPdf, ::testing::Values(50, 100, 200));

} // namespace
