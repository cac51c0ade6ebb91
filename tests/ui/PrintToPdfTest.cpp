// Text and grid jobs printed on a PDF printer and drawn on an image: which
// lines land on which page (read back with pdftotext), ranges, reverse
// order, Abort from the progress window, one file per page, a printer that
// refuses, and the PDF printer standing in when none is installed.
#include "core/Win1251.h"
#include "printing/TStringGridPrintJob.h"
#include "printing/TStringsPrintJob.h"
#include "printing/ui/PrintProgressWindow.h"
#include "printing/ui/QtJobPrinter.h"
#include "printing/ui/QtPageCanvas.h"
#include "printing/ui/SystemPrinter.h"
#include "support/CupsServer.h"
#include "support/PdfTools.h"
#include "support/PrintSamples.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace qdm;
using Lines = std::vector<std::string>;

namespace {

class PrintToPdf : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScriptedDialogs dialogs;
    std::string pdf = (dir.path() / "out.pdf").string();
    std::unique_ptr<QtJobPrinter> printer = QtJobPrinter::ForPdfFile(QString::fromStdString(pdf));

    void SetUp() override
    {
        printer->SetDialogs(&dialogs);
        std::string why;
        if (!test::PdfToolsAvailable(why))
            GTEST_SKIP() << why;
    }
};

// 70 lines "Строка n", a form feed after line 10.
class TextToPdf : public PrintToPdf {
protected:
    TStringsPrintJob job{*printer};
    std::vector<Lines> pages; // expected, UTF-8

    void SetUp() override
    {
        PrintToPdf::SetUp();
        Lines lines;
        for (int i = 1; i <= 70; ++i)
            lines.push_back("Строка "_w + std::to_string(i) + (i == 10 ? "\x0C" : ""));
        test::UseReportLayout(job);
        job.SetStrings(lines);
        const int lpp = job.LinesPerPage();
        ASSERT_GT(lpp, 20);
        ASSERT_LT(lpp, 60);
        pages.push_back(Range(1, 10));
        pages.push_back(Range(11, 10 + lpp));
        pages.push_back(Range(11 + lpp, 70));
        ASSERT_EQ(job.PageCount(), 3);
    }
    static Lines Range(int from, int to)
    {
        Lines l;
        for (int i = from; i <= to; ++i)
            l.push_back("Строка " + std::to_string(i));
        return l;
    }
};

TEST_F(TextToPdf, EveryPageCarriesItsLines)
{
    ASSERT_TRUE(job.Print());
    ASSERT_EQ(test::PdfPageCount(pdf), 3);
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(test::PdfPageLines(pdf, p), pages[p - 1]) << "page " << p;
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(TextToPdf, RangeInReverseOrder)
{
    ASSERT_TRUE(job.PrintRange(2, 3, kPrintReverse));
    ASSERT_EQ(test::PdfPageCount(pdf), 2);
    EXPECT_EQ(test::PdfPageLines(pdf, 1), pages[2]);
    EXPECT_EQ(test::PdfPageLines(pdf, 2), pages[1]);
}

// The likeness of printed files that the printing tests read: the same
// pages look alike, other pages of the same number do not.
TEST_F(TextToPdf, PagesLookAlikeOnlyWhenTheyShowTheSame)
{
    const std::string first = (dir.path() / "first.pdf").string();
    ASSERT_TRUE(job.PrintRange(1, 2, 0));
    std::filesystem::rename(pdf, first);
    ASSERT_TRUE(job.PrintRange(1, 2, 0));
    std::string why;
    EXPECT_TRUE(test::PdfPagesLookAlike(first, pdf, why)) << why;
    ASSERT_TRUE(job.PrintRange(2, 3, 0));
    EXPECT_FALSE(test::PdfPagesLookAlike(first, pdf, why));
    EXPECT_NE(why.find("page 1"), std::string::npos) << why;
    // One line of the second page longer by a word.
    std::vector<std::string> lines = job.Strings();
    lines[14] += " 54000.00";
    job.SetStrings(lines);
    ASSERT_TRUE(job.PrintRange(1, 2, 0));
    EXPECT_FALSE(test::PdfPagesLookAlike(first, pdf, why));
    EXPECT_NE(why.find("page 2"), std::string::npos) << why;
}

// A range of no pages begins and ends its document, which puts out no
// sheet: no file is written, and nothing is said.
TEST_F(TextToPdf, AnEmptyRangePutsOutNoSheet)
{
    ASSERT_TRUE(job.PrintRange(3, 2, 0));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(dialogs.shown().empty());
    // The printer is ready for the next run.
    ASSERT_TRUE(job.PrintRange(2, 2, 0));
    EXPECT_EQ(test::PdfPageCount(pdf), 1);
}

TEST_F(TextToPdf, AbortButtonAfterPageTwoKeepsTwoPages)
{
    bool windowShown = false;
    QObject::connect(&job, &TCustomPrintJob::PrintProgressed,
                     [&](TCustomPrintJob &, int pos, int, int) {
                         PrintProgressWindow *w = printer->ProgressWindow();
                         windowShown = w && w->isVisible() && w->isModal();
                         if (pos == 2 && w)
                             w->AbortButton()->click();
                     });
    ASSERT_TRUE(job.Print());
    EXPECT_TRUE(windowShown);
    EXPECT_EQ(printer->ProgressWindow(), nullptr);
    ASSERT_EQ(test::PdfPageCount(pdf), 2);
    EXPECT_EQ(test::PdfPageLines(pdf, 2), pages[1]);
}

// The print and page-setup dialogs of the platform, answered as a user does.
TEST_F(TextToPdf, DialogsCancelOrPrintAllPages)
{
    auto answer = [](bool accept) {
        QTimer::singleShot(100, [accept] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                auto *d = qobject_cast<QDialog *>(w);
                ASSERT_NE(d, nullptr);
                accept ? d->accept() : d->reject();
            }
        });
    };
    answer(false);
    EXPECT_FALSE(job.PrintDialog());
    EXPECT_FALSE(std::filesystem::exists(pdf));
    answer(true);
    EXPECT_TRUE(job.PrintDialog());
    EXPECT_EQ(test::PdfPageCount(pdf), 3);

    int changes = 0;
    QObject::connect(&job, &TCustomPrintJob::PrinterSetupChanged,
                     [&](TCustomPrintJob &) { ++changes; });
    answer(false);
    EXPECT_FALSE(job.PrinterSetupDialog());
    answer(true);
    EXPECT_TRUE(job.PrinterSetupDialog());
    EXPECT_EQ(changes, 1);
}

// Between pages only the user's input is handled: a timer (an auto-refresh,
// a reload) waits until the run has ended.
TEST_F(TextToPdf, NothingButAbortRunsDuringTheRun)
{
    bool fired = false;
    QTimer::singleShot(1, [&] { fired = true; });
    QThread::msleep(20); // due before the first page
    bool firedDuringRun = false;
    QObject::connect(&job, &TCustomPrintJob::PageEnded,
                     [&](TCustomPrintJob &, int) { firedDuringRun |= fired; });
    ASSERT_TRUE(job.Print());
    EXPECT_FALSE(firedDuringRun);
    QApplication::processEvents();
    EXPECT_TRUE(fired);
}

TEST_F(TextToPdf, OneDocumentPerPageNumbersTheFiles)
{
    job.SetMultiDoc(true);
    ASSERT_TRUE(job.Print());
    EXPECT_FALSE(std::filesystem::exists(pdf));
    for (int p = 1; p <= 3; ++p) {
        const std::string file = (dir.path() / ("out-" + std::to_string(p) + ".pdf")).string();
        ASSERT_EQ(test::PdfPageCount(file), 1) << file;
        EXPECT_EQ(test::PdfPageLines(file, 1), pages[p - 1]);
    }
    EXPECT_EQ(printer->Device().outputFileName(), QString::fromStdString(pdf));
}

TEST_F(TextToPdf, PrinterThatCannotStartIsReported)
{
    printer->Device().setOutputFileName(
        QString::fromStdString((dir.path() / "missing" / "out.pdf").string()));
    EXPECT_FALSE(job.Print());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(dialogs.shown()[0].text.rfind("Ошибка!"_w, 0), 0u);
    EXPECT_NE(dialogs.shown()[0].text.find("missing"), std::string::npos);
}

TEST_F(TextToPdf, PageDrawnOnAnImageShowsOneBandOfInkPerLine)
{
    const PxRect page = job.GetPageRect();
    QImage image(page.width(), page.height(), QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        QPainter painter(&image);
        QPainterCanvas canvas(painter, printer->Measurer());
        job.DrawPageTo(canvas, 1);
    }
    int bands = 0;
    bool inInk = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(row[x]) < 100;
        bands += ink && !inInk;
        inInk = ink;
    }
    EXPECT_EQ(bands, 10);
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255)); // the page is cleared white
}

TEST_F(PrintToPdf, GridPagesCarryTitlesRowNumbersAndPageOfPages)
{
    StringTable table = test::SampleJournal({"Дата"_w, "Сумма"_w, "Комментарий"_w}, "Оплата"_w, 45);
    TStringGridPrintJob job(*printer);
    job.SetIndexColumn(true);
    job.SetIndexStart(1);
    test::UseJournalLayout(job, table);
    ASSERT_EQ(job.PageCount(), 3);
    ASSERT_TRUE(job.Print());
    ASSERT_EQ(test::PdfPageCount(pdf), 3);
    for (int p = 1; p <= 3; ++p) {
        test::ExpectJournalPage(pdf, p, 3, 45, "Комментарий", "Оплата");
        // the rows are numbered from 1: row 21 opens page 2
        const Lines lines = test::PdfPageLines(pdf, p, true);
        const std::string first = std::to_string((p - 1) * 20 + 1) + " ";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string &l) {
            return l.find_first_not_of(' ') == l.find(first);
        })) << first;
    }
}

// No printer installed (no CUPS server answers): a PDF printer at a fixed
// resolution stands in and writes to the program's home, telling where.
TEST(StandInPrinter, WritesToTheHomeAndSaysSo)
{
    std::string why;
    if (!test::PdfToolsAvailable(why))
        GTEST_SKIP() << why;
    test::TempHome home;
    test::ScriptedDialogs dialogs;
    test::PointCupsClientsAt((home.path() / "no-cups.sock").string());
    auto printer = QtJobPrinter::ForSystem(StandInPrintFile());
    if (!printer->IsStandIn()) {
        test::PointCupsClientsAt({});
        GTEST_SKIP() << "a printer is installed where no CUPS server should answer";
    }
    EXPECT_EQ(printer->Facts().DpiX, QtJobPrinter::kStandInDpi);
    printer->SetDialogs(&dialogs);
    TStringsPrintJob job(*printer);
    job.SetStrings({"Итого"_w});
    EXPECT_TRUE(job.Print());
    test::PointCupsClientsAt({});
    const std::string file = (home.path() / "qdmprint.pdf").string();
    EXPECT_EQ(test::PdfPageLines(file, 1), Lines{"Итого"});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(dialogs.shown()[0].text.find("qdmprint.pdf"), std::string::npos);
}

} // namespace
