// The page geometry of a print job on printers of 300 and 600 dpi whose
// printable area is offset from the sheet's corner, and the margin check.
#include "core/Win1251.h"
#include "printing/TCustomPrintJob.h"
#include "printing/TStringsPrintJob.h"
#include "support/FakePrinter.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace qdm;
using qdm::test::FakePrinter;

namespace {

// One unit system on one printer. Expected rectangles and heights are given at 300 dpi, so the 600
// dpi case of the same units reuses them through Scaled.
struct GeometryCase {
    const char *name;
    int dpi;
    TUnits units;
    TMargins margins;    // in `units`
    double header;       // in `units`
    double footer;       // in `units`
    // Edges of the margins rectangle, not margin widths: in Pixels300 the right margin 200 gives a
    // right edge of 2550 - 200 = 2350.
    PxRect marginsAt300; // expected at 300 dpi; doubled at 600
    int headerAt300;
    int footerAt300;
};

// The factor is the integer dpi / 300, so 600 doubles and 300 keeps; it is exact only for
// multiples of 300 dpi.
PxRect Scaled(const PxRect &r, int dpi)
{
    const int k = dpi / 300;
    return {r.left * k, r.top * k, r.right * k, r.bottom * k};
}

class GeometryCases : public ::testing::TestWithParam<GeometryCase> {};

// Letter paper at 300 dpi: 2550 x 3300.
TEST_P(GeometryCases, AreasTileTheMarginsRectangle)
{
    const GeometryCase c = GetParam();
    FakePrinter printer(FakePrinter::Letter(c.dpi, 30));
    TCustomPrintJob job(printer);
    // meNone leaves margins that reach into the printer's offset exactly as set, such as the right
    // margin of 0 in the Millimeters cases.
    job.SetMarginsError(meNone);
    // All three options are on; without them the header and footer rectangles are empty, as the
    // no-options test shows.
    job.SetOptions(joMargins | joHeader | joFooter);
    job.SetMarginsUnits(c.units);
    job.SetHeaderUnits(c.units);
    job.SetFooterUnits(c.units);
    job.SetMargins(c.margins);
    job.SetHeader(c.header);
    job.SetFooter(c.footer);

    // The page rectangle starts at the sheet's corner, not where the printable area begins.
    EXPECT_EQ(job.GetPageRect(), Scaled({0, 0, 2550, 3300}, c.dpi));
    const PxRect m = job.GetMarginsRect();
    EXPECT_EQ(m, Scaled(c.marginsAt300, c.dpi));
    const PxRect h = job.GetHeaderRect();
    const PxRect b = job.GetBodyRect();
    const PxRect f = job.GetFooterRect();
    // Heights scale with the printer: the 0.5 inch header of Inches600 is 300 pixels, which is 150
    // * 600 / 300.
    EXPECT_EQ(h.height(), c.headerAt300 * c.dpi / 300);
    EXPECT_EQ(f.height(), c.footerAt300 * c.dpi / 300);
    // Header, body and footer stack from top to bottom with no gap and together fill the margins
    // rectangle's height.
    EXPECT_EQ(h.top, m.top);
    EXPECT_EQ(b.top, h.bottom);
    EXPECT_EQ(f.top, b.bottom);
    EXPECT_EQ(f.bottom, m.bottom);
    EXPECT_EQ(b.left, m.left);
    EXPECT_EQ(b.right, m.right);
}

// Converted values are rounded to the nearest pixel: 4.23 mm at 300 dpi is 49.96 pixels and is
// expected as 50, and a bottom margin of 0.71 inch is 213 pixels, giving 3087. The Percents300
// header is 20% of the margins height 3135 - 330 = 2805, which is 561.
INSTANTIATE_TEST_SUITE_P(
    FourUnitsTwoPrinters, GeometryCases,
    ::testing::Values(GeometryCase{"Pixels300",
                                   300,
                                   unPixels,
                                   {100, 150, 200, 250},
                                   60,
                                   90,
                                   {100, 150, 2350, 3050},
                                   60,
                                   90},
                      GeometryCase{"Pixels600",
                                   600,
                                   unPixels,
                                   {200, 300, 400, 500},
                                   120,
                                   180,
                                   {100, 150, 2350, 3050},
                                   60,
                                   90},
                      GeometryCase{"Inches300",
                                   300,
                                   unInches,
                                   {0.5, 1, 0.25, 0.71},
                                   0.5,
                                   0.2,
                                   {150, 300, 2475, 3087},
                                   150,
                                   60},
                      GeometryCase{"Inches600",
                                   600,
                                   unInches,
                                   {0.5, 1, 0.25, 0.71},
                                   0.5,
                                   0.2,
                                   {150, 300, 2475, 3087},
                                   150,
                                   60},
                      GeometryCase{"Millimeters300",
                                   300,
                                   unMillimeters,
                                   {25.4, 12.7, 0, 50.8},
                                   8.47,
                                   4.23,
                                   {300, 150, 2550, 2700},
                                   100,
                                   50},
                      GeometryCase{"Millimeters600",
                                   600,
                                   unMillimeters,
                                   {25.4, 12.7, 0, 50.8},
                                   8.47,
                                   4.23,
                                   {300, 150, 2550, 2700},
                                   100,
                                   50},
                      // margins: percent of the sheet; header and footer: of the margins rectangle
                      GeometryCase{"Percents300",
                                   300,
                                   unPercents,
                                   {10, 10, 20, 5},
                                   20,
                                   40,
                                   {255, 330, 2040, 3135},
                                   561,
                                   1122},
                      GeometryCase{"Percents600",
                                   600,
                                   unPercents,
                                   {10, 10, 20, 5},
                                   20,
                                   40,
                                   {255, 330, 2040, 3135},
                                   561,
                                   1122}),
    [](const auto &info) { return std::string(info.param.name); });

class PrintJobGeometry : public ::testing::Test {
protected:
    // Letter paper at 300 dpi whose printable area begins 50 pixels in, as the margin-check
    // section states.
    FakePrinter printer{FakePrinter::Letter(300, 50)};
};

// A job tells its creation (its page already measured) and its end; what a
// handler throws goes no further.
TEST_F(PrintJobGeometry, CreateAndDestroyEventsFireOnceAndSwallowErrors)
{
    int created = 0;
    int destroyed = 0;
    int widthAtCreate = 0;
    {
        // The creation handler runs inside the constructor after the page is measured, so created
        // is already 1 and the width it saw matches the job's.
        TStringsPrintJob job(printer, [&](TCustomPrintJob &j) {
            ++created;
            widthAtCreate = j.GetPageRect().width();
            // The exception is swallowed: the constructor still returns a usable job.
            throw std::runtime_error("handler");
        });
        // Connected after construction, this handler fires once, when the job leaves the inner
        // scope, and its throw is swallowed there too.
        QObject::connect(&job, &TCustomPrintJob::Destroying, [&](TCustomPrintJob &) {
            ++destroyed;
            throw std::runtime_error("handler");
        });
        EXPECT_EQ(created, 1);
        EXPECT_EQ(widthAtCreate, job.GetPageRect().width());
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST_F(PrintJobGeometry, WithoutOptionsTheBodyIsTheWholePage)
{
    TCustomPrintJob job(printer);
    job.SetMarginsUnits(unInches);
    job.SetMargins({1, 1, 1, 1});
    job.SetHeader(100);
    job.SetFooter(100);
    // The options are cleared after margins, header and footer are set: those values stay but are
    // ignored, and header and footer become empty rectangles.
    job.SetOptions(0);
    EXPECT_EQ(job.GetBodyRect(), job.GetPageRect());
    EXPECT_EQ(job.GetHeaderRect(), PxRect{});
    EXPECT_EQ(job.GetFooterRect(), PxRect{});
}

TEST_F(PrintJobGeometry, PageSizeFollowsThePaperUnlessCustom)
{
    TCustomPrintJob job(printer);
    job.SetPageUnits(unInches);
    EXPECT_DOUBLE_EQ(job.PageWidth(), 8.5);
    // pmDefault: the width follows the paper, 2550 / 300 = 8.5 inches.
    job.SetPageWidth(4); // dropped: the paper decides
    EXPECT_DOUBLE_EQ(job.PageWidth(), 8.5);

    job.SetPageMode(pmCustom);
    job.SetPageUnits(unMillimeters);
    job.SetPageWidth(100);
    job.SetPageHeight(150);
    // The custom size is kept in millimetres, converted at 300 dpi and rounded: 100 mm is 1181.1
    // and 150 mm is 1771.65, giving 1181 x 1772.
    EXPECT_EQ(job.GetPageRect(), (PxRect{0, 0, 1181, 1772}));
    printer.facts = FakePrinter::Letter(600, 50);
    // The new printer facts take effect only at Refresh, which converts the stored millimetres
    // again at 600 dpi: 2362 x 3543.
    job.Refresh();
    EXPECT_EQ(job.GetPageRect(), (PxRect{0, 0, 2362, 3543}));
}

TEST_F(PrintJobGeometry, PageCountAndUpdateLockStayInRange)
{
    TCustomPrintJob job(printer);
    // Page counts below 1, whether zero or negative, are stored as 1.
    job.SetPageCount(0);
    EXPECT_EQ(job.PageCount(), 1);
    job.SetPageCount(-5);
    EXPECT_EQ(job.PageCount(), 1);
    // An EndUpdate with no matching BeginUpdate leaves the lock at 0 rather than going negative.
    job.EndUpdate();
    EXPECT_EQ(job.UpdateLock(), 0);
    job.BeginUpdate();
    job.EndUpdate();
    job.EndUpdate();
    EXPECT_EQ(job.UpdateLock(), 0);
}

// Without a printer the job lays out a 2000 x 3000 sheet, but a size the
// user set stays as it is.
TEST_F(PrintJobGeometry, WithoutPrinterTheUsersPageSizeIsKept)
{
    // The printer is made unavailable before the job exists, so the job is built on the fallback
    // sheet.
    printer.available = false;
    TCustomPrintJob job(printer);
    job.SetPageMode(pmCustom);
    job.SetPageUnits(unInches);
    job.SetPageWidth(5);
    job.SetPageHeight(7);
    // Even in pmCustom the laid-out page is the fallback 2000 x 3000 pixels, not 5 x 7 inches.
    EXPECT_EQ(job.GetPageRect(), (PxRect{0, 0, 2000, 3000}));
    // Neither call replaces the user's 5 x 7 inches with fallback values.
    job.UpdatePageSize();
    job.Refresh();
    EXPECT_DOUBLE_EQ(job.PageWidth(), 5);
    EXPECT_DOUBLE_EQ(job.PageHeight(), 7);
    // The fallback resolution is 300 per inch, and conversions use it: 1 inch gives 300 pixels.
    EXPECT_EQ(job.PixelsPerInchX(), 300);
    EXPECT_DOUBLE_EQ(job.ConvertUnits(unInches, unPixels, 1, false, 0), 300);

    TCustomPrintJob following(printer); // pmDefault: the fallback sheet in its units
    following.SetPageUnits(unInches);
    // The fallback width in inches is 2000 / 300 = 6.666..., held to three decimals as 6.667; the
    // height is 3000 / 300 = 10.
    EXPECT_NEAR(following.PageWidth(), 6.667, 1e-9);
    EXPECT_DOUBLE_EQ(following.PageHeight(), 10);
}

TEST_F(PrintJobGeometry, EmptyMarginsRectangleGivesNoDivisionByZero)
{
    TCustomPrintJob job(printer);
    job.SetMarginsError(meNone);
    job.SetOptions(joMargins | joHeader | joFooter);
    // Left plus right is 2600 and top plus bottom is 3400, more than the 2550 x 3300 sheet, so the
    // margins rectangle is empty or inverted.
    job.SetMargins({1300, 1700, 1300, 1700}); // wider and taller than the sheet
    job.SetHeaderUnits(unPercents);
    job.SetHeader(10);
    job.SetFooterUnits(unPercents);
    job.SetFooter(10);
    // A percent header and footer of a non-positive height come out as 0, and the body never gets
    // a negative height.
    EXPECT_LE(job.GetMarginsRect().height(), 0);
    EXPECT_EQ(job.GetHeaderRect().height(), 0);
    EXPECT_EQ(job.GetFooterRect().height(), 0);
    EXPECT_GE(job.GetBodyRect().height(), 0);
}

TEST_F(PrintJobGeometry, HeaderAndFooterTallerThanMarginsLeaveBodyNotUpsideDown)
{
    TCustomPrintJob job(printer);
    job.SetOptions(joMargins | joHeader | joFooter);
    job.SetHeader(2000);
    job.SetFooter(2000);
    // The body is left with zero height, starting where the header ends, instead of a negative
    // height.
    const PxRect body = job.GetBodyRect();
    EXPECT_EQ(body.height(), 0);
    EXPECT_EQ(body.top, job.GetHeaderRect().bottom);
}

// ---- Margin check -------------------------------------------------------------------
// The printer's printable area starts 50 pixels in on every side.

class MarginCheck : public PrintJobGeometry {
protected:
    // Answers are scripted; shown() lists each box that was asked, with its text and buttons.
    test::ScriptedDialogs dialogs;
    // Declared after dialogs and built on the base fixture's printer, which already exists.
    TCustomPrintJob job{printer};

    // Margins inside the printable area to begin with.
    void SetUp() override
    {
        printer.SetDialogs(&dialogs);
        // meNone during setup, so the starting 1-inch margins raise no question before each test
        // picks its mode.
        job.SetMarginsError(meNone);
        job.SetMarginsUnits(unInches);
        job.SetMargins({1, 1, 1, 1});
        job.SetOptions(joMargins);
    }
};

TEST_F(MarginCheck, AutoFixMovesOnlyTheSidesOutside)
{
    job.SetMarginsError(meAutoFix);
    // At 300 dpi the printable area starts 50 / 300 ≈ 0.167 inch in. Left 0 and right 0.1 are
    // moved to 0.167, while top 1 and bottom 0.5 stay, and no dialog is shown.
    job.SetMargins({0, 1, 0.1, 0.5});
    EXPECT_EQ(job.Margins(), (TMargins{0.167, 1, 0.167, 0.5}));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(MarginCheck, MessageBoxFixesOnYesOnly)
{
    job.SetMarginsError(meMessageBox);
    dialogs.setNextAnswer(BoxAnswer::No);
    // Answered No: the left margin stays 0, and exactly one Yes/No question was shown.
    job.SetMargins({0, 1, 1, 1});
    EXPECT_EQ(job.Margins().Left, 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              "One or more margins are set outside the printable area of the page.\r"
              "Do you want to fix them?");
    EXPECT_EQ(dialogs.shown()[0].buttons, BoxButtons::YesNo);

    dialogs.setNextAnswer(BoxAnswer::Yes);
    // Refresh checks again and asks again; answered Yes, the left margin is moved to the printable
    // edge.
    job.Refresh(); // the next check asks again
    EXPECT_EQ(job.Margins().Left, 0.167);
    EXPECT_EQ(dialogs.shown().size(), 2u);
}

TEST_F(MarginCheck, ExceptionModeRefusesTheMargins)
{
    job.SetMarginsError(meException);
    // The throw rejects the new margins entirely, and the previous 1-inch margins remain.
    EXPECT_THROW(job.SetMargins({0, 1, 1, 1}), EPrintJobException);
    EXPECT_EQ(job.Margins(), (TMargins{1, 1, 1, 1}));
}

TEST_F(MarginCheck, MarginsSwitchedOffAreNotChecked)
{
    job.SetOptions(joHeader);
    job.SetMarginsError(meMessageBox);
    // Without joMargins, zero margins are accepted as set, and neither setting nor refreshing asks
    // anything.
    job.SetMargins({0, 0, 0, 0});
    job.Refresh();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(job.Margins(), TMargins{});
}

// A question on screen runs a modal loop in which the job may be refreshed
// again (a repaint, a resize): that must not ask a second time.
class ReenteringDialogs final : public UserDialogs {
public:
    // Must be set before Show runs, because Show calls back into this job.
    TCustomPrintJob *job = nullptr;
    int shown = 0;
    BoxAnswer Show(BoxKind, const std::string &, const std::string &, BoxButtons,
                   BoxAnswer) override
    {
        ++shown;
        // Refreshing and setting margins while the question is open mimic work done in the modal
        // loop; the job must not ask again from inside.
        job->Refresh();
        job->SetMargins({0, 0, 0, 0});
        // Yes: the outer check fixes all four sides to the printable edge, 0.167 inch.
        return BoxAnswer::Yes;
    }
};

TEST_F(MarginCheck, TheQuestionDoesNotAskItselfAgain)
{
    ReenteringDialogs reentering;
    reentering.job = &job;
    printer.SetDialogs(&reentering);
    job.SetMarginsError(meMessageBox);
    job.SetMargins({0, 0, 0, 0});
    // Switched back before the local dialogs object goes out of scope at the end of the test.
    printer.SetDialogs(&dialogs);
    EXPECT_EQ(reentering.shown, 1);
    EXPECT_EQ(job.Margins(), (TMargins{0.167, 0.167, 0.167, 0.167}));
}

TEST_F(MarginCheck, NothingIsCheckedWhileLoading)
{
    // While loading, margin changes are not checked; Loaded runs the deferred check once, and the
    // Yes answer moves the top to 0.167.
    job.BeginLoading();
    job.SetMarginsError(meMessageBox);
    job.SetMargins({0, 0, 0, 0});
    EXPECT_TRUE(dialogs.shown().empty());
    dialogs.setNextAnswer(BoxAnswer::Yes);
    job.Loaded();
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(job.Margins().Top, 0.167);
}

// ---- Update cycle --------------------------------------------------------------------

class CountingPreview final : public PreviewLink {
public:
    int updates = 0;
    bool throws = false;
    TCustomPrintJob *gone = nullptr;
    // Counts every update and, when throws is set, fails each one.
    void Update() override
    {
        ++updates;
        if (throws)
            throw std::runtime_error("preview failed");
    }
    // Remembers which job announced its end, so the test can tell which previews were told.
    void JobDestroyed(TCustomPrintJob *job) override { gone = job; }
};

TEST_F(PrintJobGeometry, UpdateReachesEveryPreviewOnceUnlessLocked)
{
    CountingPreview failing, second;
    // failing throws on every update, yet second and the Updated signal still get theirs: one
    // preview's exception does not stop the rest.
    failing.throws = true;
    int onUpdate = 0;
    {
        TStringsPrintJob job(printer);
        QObject::connect(&job, &TCustomPrintJob::Updated, [&](TCustomPrintJob &) { ++onUpdate; });
        job.AddPreview(&failing);
        job.AddPreview(&second);
        // Added twice but updated once per change, so a repeated preview counts only once.
        job.AddPreview(&second);
        job.SetStrings({"a", "b"});
        EXPECT_EQ(failing.updates, 1);
        EXPECT_EQ(second.updates, 1);
        EXPECT_EQ(onUpdate, 1);

        // Changes made between BeginUpdate and EndUpdate do not reach the previews while locked.
        job.BeginUpdate();
        job.SetWordWrap(false);
        EXPECT_EQ(second.updates, 1);
        job.EndUpdate();

        // With the printer gone, Refresh still sends no update to second, whose count stays 1.
        printer.available = false;
        job.Refresh();
        EXPECT_EQ(second.updates, 1);
        // Removed before the job ends, failing is never told of the destruction; second, still
        // attached, receives the job's pointer.
        job.RemovePreview(&failing);
    }
    EXPECT_EQ(failing.gone, nullptr);
    EXPECT_NE(second.gone, nullptr);
}

} // namespace
