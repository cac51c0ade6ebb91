// Text and grid jobs printed through QPrinter to a real CUPS queue (a
// cups-pdf queue of a scheduler the test starts itself): pages, lines, a
// range in reverse order, and Abort after page 2. The text is read from the
// PDF each job handed to the queue (kept in the scheduler's spool), and the
// PDF the queue printed is compared with it by pages and pixels: cups-pdf
// distils the pages through PostScript, where a text layer read back loses
// letters and digits.
#include "core/Win1251.h"
#include "printing/TStringGridPrintJob.h"
#include "printing/TStringsPrintJob.h"
#include "printing/ui/QtJobPrinter.h"
#include "support/CupsServer.h"
#include "support/PdfTools.h"
#include "support/PrintSamples.h"
#include "support/ScriptedDialogs.h"

#include <QPrinter>
#include <gtest/gtest.h>

using namespace qdm;
using Lines = std::vector<std::string>;

namespace {

class CupsPrint : public ::testing::Test {
protected:
    test::CupsServer cups;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<QtJobPrinter> printer;

    void SetUp() override
    {
        std::string why;
        if (!test::PdfToolsAvailable(why))
            GTEST_SKIP() << why;
        if (!cups.Start(why))
            GTEST_SKIP() << "no CUPS scheduler of our own here: " << why;
        printer = QtJobPrinter::ForPrinter(QString::fromStdString(cups.Queue()));
        ASSERT_NE(printer, nullptr) << "Qt does not see the queue " << cups.Queue();
        ASSERT_TRUE(printer->Available());
        printer->SetDialogs(&dialogs);
    }
    // The PDF job `index` handed to the queue, once the queue has printed
    // it, and printed alike.
    std::string Printed(std::size_t index)
    {
        EXPECT_TRUE(cups.WaitIdle(90)) << cups.Log();
        const auto printed = cups.Outputs();
        const auto sent = cups.Submitted();
        if (printed.size() <= index || sent.size() <= index) {
            ADD_FAILURE() << "no PDF from job " << index + 1 << "\n" << cups.Log();
            return {};
        }
        // distilled by the queue, not the file Qt made
        EXPECT_NE(test::PdfInfoField(printed[index].string(), "Producer").find("Ghostscript"),
                  std::string::npos);
        std::string why;
        EXPECT_TRUE(test::PdfPagesLookAlike(printed[index].string(), sent[index].string(), why))
            << why;
        return sent[index].string();
    }
};

// UTF-8 lines "Строка n сумма ...", amounts of five digits and more.
Lines Range(int from, int to)
{
    Lines l;
    for (int i = from; i <= to; ++i)
        l.push_back("Строка " + std::to_string(i) + " сумма " + std::to_string(54000 + i * 125) +
                    ".50");
    return l;
}

std::vector<std::string> Win(const Lines &Utf8)
{
    std::vector<std::string> w;
    for (const std::string &l : Utf8)
        w.push_back(Utf8ToWin(l));
    return w;
}

TEST_F(CupsPrint, TextJobPagesRangeReverseAndAbort)
{
    TStringsPrintJob job(*printer);
    job.SetTitle("qdm text");
    test::UseReportLayout(job);
    std::vector<std::string> lines = Win(Range(1, 70));
    lines[9] += "\x0C";
    job.SetStrings(lines);
    const int lpp = job.LinesPerPage();
    ASSERT_EQ(job.PageCount(), 3);
    const std::vector<Lines> pages{Range(1, 10), Range(11, 10 + lpp), Range(11 + lpp, 70)};

    ASSERT_TRUE(job.Print());
    std::string pdf = Printed(0);
    EXPECT_NE(test::PdfInfoField(pdf, "Title").find("qdm text"), std::string::npos);
    ASSERT_EQ(test::PdfPageCount(pdf), 3);
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(test::PdfPageLines(pdf, p), pages[p - 1]) << "page " << p;

    ASSERT_TRUE(job.PrintRange(2, 3, kPrintReverse));
    pdf = Printed(1);
    ASSERT_EQ(test::PdfPageCount(pdf), 2);
    EXPECT_EQ(test::PdfPageLines(pdf, 1), pages[2]);
    EXPECT_EQ(test::PdfPageLines(pdf, 2), pages[1]);

    QObject::connect(&job, &TCustomPrintJob::PageEnded, [](TCustomPrintJob &j, int page) {
        if (page == 2)
            j.Abort();
    });
    ASSERT_TRUE(job.Print());
    pdf = Printed(2);
    ASSERT_EQ(test::PdfPageCount(pdf), 2);
    EXPECT_EQ(test::PdfPageLines(pdf, 2), pages[1]);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(CupsPrint, GridJobPagesWithTitlesAndPageOfPages)
{
    StringTable table = test::SampleJournal({"Date", "Amount", "Comment"}, "Payment", 45);
    TStringGridPrintJob job(*printer);
    job.SetTitle("qdm journal");
    test::UseJournalLayout(job, table);
    ASSERT_EQ(job.PageCount(), 3);
    ASSERT_TRUE(job.Print());
    const std::string pdf = Printed(0);
    ASSERT_EQ(test::PdfPageCount(pdf), 3);
    for (int p = 1; p <= 3; ++p)
        test::ExpectJournalPage(pdf, p, 3, 45, "Comment", "Payment");
}

} // namespace
