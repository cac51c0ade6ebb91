// Print runs of a job: which pages reach the printer, in which documents
// and sheets, in which order; notifications, Abort, the print dialog's
// range, failures of the printer, and the drawing of a page's areas.
#include "core/Win1251.h"
#include "printing/TCustomPrintJob.h"
#include "support/FakePrinter.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace qdm;
using qdm::test::FakePrinter;

namespace {

using Sheets = std::vector<std::vector<std::string>>;

// A job of `pages` pages whose body shows "p<page>".
class PrintRun : public ::testing::Test {
protected:
    // A Letter sheet at 300 dpi is 2550 by 3300 pixels, which is the rectangle AreaDrawing sees
    // cleared; the 50 is the printable corner the printer's origin sits at, so printer coordinates
    // are paper coordinates less 50 on each axis.
    FakePrinter printer{FakePrinter::Letter(300, 50)};
    // The job is built on a reference to the printer, so the printer must be declared first:
    // members are constructed in declaration order.
    TCustomPrintJob job{printer};
    test::ScriptedDialogs dialogs;
    // Notifications in the order they arrive: "start", then one "pos/min..max" per page, then
    // "end".
    std::vector<std::string> events;

    void SetUp() override
    {
        // Error boxes go to the scripted dialogs, where
        // PrinterFailuresAreReportedNotTakenAsPrinted reads them back.
        printer.SetDialogs(&dialogs);
        job.SetPageCount(5);
        job.SetTitle("Отчёт"_w);
        // Each area reached draws "p<page>" at its own top-left corner. The expected sheets below
        // hold one text each, so with this fixture's settings one area is drawn per page.
        QObject::connect(
            &job, &TCustomPrintJob::AreaReached,
            [](TCustomPrintJob &, PageCanvas &c, int page, const PxRect &r, TDrawArea,
               TDrawTarget) { c.DrawText({}, r.left, r.top, "p" + std::to_string(page)); });
        QObject::connect(&job, &TCustomPrintJob::PrintStarted,
                         [this](TCustomPrintJob &) { events.push_back("start"); });
        QObject::connect(&job, &TCustomPrintJob::PrintEnded,
                         [this](TCustomPrintJob &) { events.push_back("end"); });
        // Pages 1 to 3 are reported as "1/1..3", "2/1..3" and "3/1..3": the page reached, then the
        // first and last page of the run.
        QObject::connect(&job, &TCustomPrintJob::PrintProgressed,
                         [this](TCustomPrintJob &, int pos, int min, int max) {
                             events.push_back(std::to_string(pos) + "/" + std::to_string(min) +
                                              ".." + std::to_string(max));
                         });
    }
};

TEST_F(PrintRun, ReverseOrderPrintsEachPageOnItsOwnSheetWithoutBlankSheet)
{
    EXPECT_TRUE(job.PrintRange(1, 3, kPrintReverse));
    ASSERT_EQ(printer.documents.size(), 1u);
    EXPECT_EQ(printer.SheetTexts(), (Sheets{{"p3"}, {"p2"}, {"p1"}}));
    // Three sheets take two page breaks: there is none before the first sheet and none after the
    // last.
    EXPECT_EQ(printer.newPages, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "1/1..3", "2/1..3", "3/1..3", "end"}));
    EXPECT_EQ(printer.title, "Отчёт"_w);
}

// With MultiDoc each page opens and closes its own document, so page numbers 1 to 5 match document
// indexes 0 to 4, and no page break is ever needed.
TEST_F(PrintRun, MultiDocGivesOneDocumentPerPageAllWithTheTitle)
{
    job.SetMultiDoc(true);
    EXPECT_TRUE(job.Print());
    ASSERT_EQ(printer.documents.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(printer.documents[i].pageNumber, i + 1);
        EXPECT_EQ(printer.documents[i].title, "Отчёт"_w);
        EXPECT_EQ(printer.documents[i].canvas.Texts(),
                  (std::vector<std::string>{"p" + std::to_string(i + 1)}));
    }
    EXPECT_EQ(printer.newPages, 0);
}

TEST_F(PrintRun, AbortAfterPageTwoEndsTheDocumentWithTwoPages)
{
    // The hook runs while the job is printing. progress.back().first is the page last reported, so
    // Abort comes right after page 2.
    printer.onLetAbortThrough = [this] {
        if (printer.progress.back().first == 2)
            job.Abort();
    };
    // An aborted run still returns true, closes its one document and sends "end".
    EXPECT_TRUE(job.Print());
    EXPECT_EQ(printer.SheetTexts(), (Sheets{{"p1"}, {"p2"}}));
    EXPECT_EQ(printer.ends, 1);
    EXPECT_EQ(events.back(), "end");
    EXPECT_FALSE(printer.Printing());

    // the flag does not outlive the run
    printer.onLetAbortThrough = nullptr;
    // A second run prints all five pages, so the abort request was cleared when the first run
    // ended.
    job.Print();
    EXPECT_EQ(printer.documents.back().canvas.sheets.size(), 5u);
}

TEST_F(PrintRun, EmptyRangeBeginsAndEndsItsDocument)
{
    // A range whose start is past its end has no pages, yet in either order it still begins and
    // ends a document and sends "start" and "end".
    EXPECT_TRUE(job.PrintRange(4, 2, 0));
    EXPECT_TRUE(job.PrintRange(4, 2, kPrintReverse));
    EXPECT_EQ(printer.begins, 2);
    EXPECT_EQ(printer.ends, 2);
    EXPECT_EQ(printer.SheetTexts(), (Sheets{{}, {}})); // nothing drawn on either
    EXPECT_EQ(printer.newPages, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end", "start", "end"}));
    // One document per page: no page, no document.
    job.SetMultiDoc(true);
    // In one-document-per-page mode the empty range begins nothing, so begins stays at 2.
    EXPECT_TRUE(job.PrintRange(4, 2, kPrintMultiDoc));
    EXPECT_EQ(printer.begins, 2);
}

// chosen is the from/to pair the dialog answers with; printed is the sheets expected from it.
struct DialogCase {
    std::pair<int, int> chosen;
    Sheets printed;
};

class PrintDialogRange : public PrintRun, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(PrintDialogRange, PrintsTheChosenPagesWithinTheDocument)
{
    printer.dialogChoice = GetParam().chosen;
    job.SetPageCount(3);
    EXPECT_TRUE(job.PrintDialog());
    // The dialog is offered the whole document, pages 1 to 3.
    EXPECT_EQ(printer.dialogRanges, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(printer.SheetTexts(), GetParam().printed);
}

// {0, 0} stands for "All". Out-of-range ends are clamped to the document: {2, 99} prints up to
// page 3, {0, 2} starts at page 1, and {-4, 1} prints page 1 alone.
INSTANTIATE_TEST_SUITE_P(Ranges, PrintDialogRange,
                         ::testing::Values(DialogCase{{0, 0}, {{"p1"}, {"p2"}, {"p3"}}}, // "All"
                                           DialogCase{{2, 3}, {{"p2"}, {"p3"}}},
                                           DialogCase{{0, 2}, {{"p1"}, {"p2"}}},
                                           DialogCase{{2, 99}, {{"p2"}, {"p3"}}},
                                           DialogCase{{-4, 1}, {{"p1"}}}));

TEST_F(PrintRun, CancelledDialogPrintsNothing)
{
    // With no choice the dialog counts as cancelled: no document begins and no notification is
    // sent.
    printer.dialogChoice.reset();
    EXPECT_FALSE(job.PrintDialog());
    EXPECT_EQ(printer.begins, 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(PrintRun, PrinterFailuresAreReportedNotTakenAsPrinted)
{
    // The first begin is refused. The run reports an error box whose text starts with the error
    // word (rfind at position 0 is a prefix test) and includes the printer's own message.
    printer.failBeginAt = 1;
    EXPECT_FALSE(job.Print());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(dialogs.shown()[0].text.rfind("Ошибка!"_w, 0), 0u);
    EXPECT_NE(dialogs.shown()[0].text.find("begin refused"), std::string::npos);
    EXPECT_FALSE(printer.Printing());

    // The second page break, the one before the third page, fails. Pages 1 and 2 are kept, the box
    // names page 3, and the document is still ended.
    printer.failNewPageAt = 2; // the third page
    EXPECT_FALSE(job.Print());
    EXPECT_EQ(printer.SheetTexts(), (Sheets{{"p1"}, {"p2"}}));
    // The first run's begin failed, so this is the only end so far.
    EXPECT_EQ(printer.ends, 1); // the document is closed all the same
    EXPECT_NE(dialogs.shown().back().text.find("3"), std::string::npos);

    printer.failEndAt = 2;
    EXPECT_FALSE(job.Print());
    EXPECT_NE(dialogs.shown().back().text.find("end refused"), std::string::npos);
    // Even when the end itself is refused, PrintEnded still fires.
    EXPECT_EQ(events.back(), "end");
}

TEST_F(PrintRun, NoSecondRunWhileOneIsRunning)
{
    bool nested = true;
    // The hook tries a nested Print while the run is going. It returns false and starts no second
    // document.
    printer.onLetAbortThrough = [&] { nested = job.Print(); };
    job.SetPageCount(2);
    EXPECT_TRUE(job.Print());
    EXPECT_FALSE(nested);
    EXPECT_EQ(printer.documents.size(), 1u);
}

TEST_F(PrintRun, OrientationIsSetForTheRun)
{
    job.SetOrientation(orLandscape);
    // Entries recorded before this point are dropped, so only the run's own setting is compared.
    printer.orientations.clear();
    job.PrintRange(1, 1, 0);
    EXPECT_EQ(printer.orientations, std::vector<TPageOrientation>{orLandscape});
}

// ---- Drawing the areas of a page ------------------------------------------------------

class AreaDrawing : public PrintRun {
protected:
    // One record for each AreaReached call.
    struct Call {
        TDrawArea area;
        PxRect rect;
        TDrawTarget target;
    };
    std::vector<Call> calls;

    // This replaces PrintRun::SetUp without calling it. Only the recorder below listens to
    // AreaReached, and the page count, title and dialogs stay as the job starts with them.
    void SetUp() override
    {
        job.SetOptions(joMargins | joHeader | joFooter);
        job.SetMargins({100, 100, 100, 100});
        job.SetHeader(50);
        job.SetFooter(40);
        QObject::connect(&job, &TCustomPrintJob::AreaReached,
                         [this](TCustomPrintJob &, PageCanvas &, int, const PxRect &r, TDrawArea a,
                                TDrawTarget t) {
                             calls.push_back({a, r, t});
                         });
    }
};

TEST_F(AreaDrawing, AreasInOrderOnPaperOrPrintableCoordinates)
{
    test::LogCanvas canvas;
    job.DrawPageTo(canvas, 1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].area, daHeader);
    // Page 2550 x 3300 with 100 margins leaves 100..2450 by 100..3200. The header takes 100..150,
    // the footer 3200-40=3160..3200, and the body 150..3160 between them.
    EXPECT_EQ(calls[0].rect, (PxRect{100, 100, 2450, 150}));
    EXPECT_EQ(calls[1].rect, (PxRect{100, 150, 2450, 3160}));
    EXPECT_EQ(calls[2].rect, (PxRect{100, 3160, 2450, 3200}));
    // DrawPageTo reports the kTargetOther target.
    EXPECT_EQ(calls[2].target, kTargetOther);
    // the page is cleared first
    EXPECT_EQ(canvas.current().fills.front(), (PxRect{0, 0, 2550, 3300}));

    calls.clear();
    // On the printer every edge moves by the 50 printable offset: the body 100,150,2450,3160
    // becomes 50,100,2400,3110.
    job.Print(); // the printer's origin is the printable corner, 50 in
    EXPECT_EQ(calls[1].rect, (PxRect{50, 100, 2400, 3110}));
    EXPECT_EQ(calls[1].target, kTargetPrinter);
}

TEST_F(AreaDrawing, RelativeCoordsGiveEachAreaItsOwnOrigin)
{
    // With relative coordinates each rectangle starts at 0,0. The body is 2450-100=2350 wide and
    // 3160-150=3010 high.
    job.SetRelativeCoords(true);
    // The fixture's drawing gives way to this one.
    QObject::disconnect(&job, &TCustomPrintJob::AreaReached, nullptr, nullptr);
    QObject::connect(
        &job, &TCustomPrintJob::AreaReached,
        [this](TCustomPrintJob &, PageCanvas &c, int, const PxRect &r, TDrawArea a, TDrawTarget t) {
            calls.push_back({a, r, t});
            // This text is drawn at 0,0. It lands at the body's corner 100,150 as texts[1],
            // because the header's text comes first.
            c.DrawText({}, 0, 0, "x");
        });
    test::LogCanvas canvas;
    job.DrawPageTo(canvas, 1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].rect, (PxRect{0, 0, 2350, 3010}));
    // drawn at the area's corner, and the origin is restored afterwards
    EXPECT_EQ(canvas.current().texts[1].x, 100);
    EXPECT_EQ(canvas.current().texts[1].y, 150);
    EXPECT_EQ(canvas.OriginX(), 0);

    QObject::disconnect(&job, &TCustomPrintJob::AreaReached, nullptr, nullptr);
    QObject::connect(&job, &TCustomPrintJob::AreaReached,
                     [](TCustomPrintJob &, PageCanvas &, int, const PxRect &, TDrawArea,
                        TDrawTarget) { throw std::runtime_error("draw failed"); });
    EXPECT_THROW(job.DrawPageTo(canvas, 1), std::runtime_error);
    EXPECT_EQ(canvas.OriginX(), 0);
    EXPECT_EQ(canvas.OriginY(), 0);
}

TEST_F(AreaDrawing, WithoutOptionsOnlyTheBodyCoveringThePage)
{
    // Without margins, header or footer, only daPage is drawn, and its rectangle is the whole page
    // rectangle.
    job.SetOptions(0);
    test::LogCanvas canvas;
    job.DrawPageTo(canvas, 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].area, daPage);
    EXPECT_EQ(calls[0].rect, job.GetPageRect());
}

} // namespace
