// The export of a report with workbook blocks: copies filled and opened on
// the desktop, one message per failing workbook, skipped lines in the log.
// The stand-in server's demo form goes through the page's export button in
// WorkbookExportButtonTest.
#include "reports/ui/WorkbookExport.h"

#include "RecordingCommandDesktop.h"
#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "reports/ExcelBlocks.h"
#include "reports/WorkbookPackage.h"
#include "reports/ZipPackage.h"
#include "support/FileBytes.h"
#include "support/MinimalWorkbook.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "support/WorkbookFiles.h"
#include "widgets/CommandDesktop.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace qdm;
using namespace qdm::test;
namespace fs = std::filesystem;

namespace {

// The workbook folder does not exist in a fresh home, so parent folders are created before the
// bytes are written.
void WriteAll(const fs::path &P, const std::string &Bytes)
{
    fs::create_directories(P.parent_path());
    WriteFileBytes(P, Bytes);
}

// The template's own A1 text; finding it in a copy shows the copy keeps the template's cells
// beside the written ones.
const char kTitleRow[] = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Title</t></is></c></row>)";

// The scripted dialogs capture each box instead of showing it, and the recording desktop keeps
// each path it is asked to open.
class WorkbookExport : public ::testing::Test {
protected:
    TempHome home;
    Session S;
    ScriptedDialogs dialogs{S};
    RecordingCommandDesktop desktop;
};

// Each block that finds its workbook missing tries to open it: the
// missing workbook named twice gives two boxes, each with the reason.
TEST_F(WorkbookExport, FillsCopiesOpensThemAndNamesEachFailedOpening)
{
    // Only BAL.xlsx exists, but the report names C:\bal.xlsx. The single opened copy shows the
    // name is found whatever its case.
    WriteAll(fs::path(ExeDir) / "workbooks" / "BAL.xlsx", OneSheetWorkbook(kTitleRow));
    const std::string report = WinToDos(Utf8ToWin("DDE EXCEL BEGIN C:\\bal.xlsx\r\n"
                                                  "2,1,Итого, всего\r\n"
                                                  "без запятой\r\n"
                                                  "DDE EXCEL BEGIN C:\\MISSING.XLSX\r\n"
                                                  "1,1,x\r\n"
                                                  "DDE EXCEL END\r\n"
                                                  "DDE EXCEL BEGIN C:\\bal.xlsx\r\n"
                                                  "2,2,12.5\r\n"
                                                  "DDE EXCEL END\r\n"
                                                  "DDE EXCEL BEGIN C:\\MISSING.XLSX\r\n"
                                                  "2,2,y\r\n"),
                                        255);
    ExportExcelBlocks(S, desktop, report, &FillWorkbookPackage);

    const std::string missing = (fs::path(ExeDir) / "workbooks" / "MISSING.XLSX").string();
    // MISSING.XLSX is named by two blocks, and each block that fails to open it gives its own
    // error box.
    ASSERT_EQ(dialogs.shown().size(), 2u) << ::testing::PrintToString(dialogs.shownTextsUtf8());
    for (const auto &box : dialogs.shown()) {
        EXPECT_EQ(box.kind, BoxKind::Error);
        EXPECT_EQ(WinToUtf8(box.text), "Ошибка!\r\nНе могу установить OLE связь с C:\\MISSING.XLSX"
                                       "\r\nнет файла " +
                                           missing + "\r\n");
    }

    // Both bal.xlsx blocks land in one copy, opened once, which holds A2 from the first block and
    // B2 from the second.
    ASSERT_EQ(desktop.opened.size(), 1u);
    const fs::path copy = desktop.opened[0];
    EXPECT_EQ(copy.parent_path(), fs::path(ExeDir) / "filled");
    EXPECT_EQ(copy.extension(), ".xlsx");
    const std::string xml = FirstSheetXml(copy);
    EXPECT_NE(xml.find("<t>Title</t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<t>Итого, всего</t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<c r="B2"><v>12.5</v></c>)"), std::string::npos) << xml;

    // The log is in the Windows code page, so it is converted before the Russian texts are
    // searched.
    const std::string log = WinToQString(ReadFileBytes(QdmLogPath())).toStdString();
    EXPECT_NE(log.find("строка 3 пропущена"), std::string::npos) << log;
    EXPECT_NE(log.find("MISSING.XLSX: нет файла"), std::string::npos) << log;
}

// The box of a failed workbook shows before the run goes on: a workbook
// the user puts in place meanwhile is filled by its next block.
TEST_F(WorkbookExport, AWorkbookPutInPlaceWhileItsBoxShowsIsFilledByItsNextBlock)
{
    // The callback runs while the first box is up. It writes LATE.xlsx then, so the first block
    // fails and the second finds the workbook.
    dialogs.setWhileShown([](const ShownBox &) {
        WriteAll(fs::path(ExeDir) / "workbooks" / "LATE.xlsx", OneSheetWorkbook(kTitleRow));
    });
    ExportExcelBlocks(S, desktop,
                      "DDE EXCEL BEGIN C:\\LATE.XLSX\r\n1,2,lost\r\nDDE EXCEL END\r\n"
                      "DDE EXCEL BEGIN C:\\LATE.XLSX\r\n2,2,kept\r\nDDE EXCEL END\r\n",
                      &FillWorkbookPackage);
    // One box, from the first block. Its value "lost" never reaches the copy, which the second
    // block fills with "kept".
    ASSERT_EQ(dialogs.shown().size(), 1u) << ::testing::PrintToString(dialogs.shownTextsUtf8());
    ASSERT_EQ(desktop.opened.size(), 1u);
    const std::string xml = FirstSheetXml(desktop.opened[0]);
    EXPECT_EQ(xml.find("lost"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<t>kept</t>"), std::string::npos) << xml;
}

// Beside the message of the failed connection, the box says why.
TEST_F(WorkbookExport, EachRefusalSaysWhy)
{
    const fs::path books = fs::path(ExeDir) / "workbooks";
    std::string error, dtd;
    // A sheet that declares a document type with an entity, packed into an xlsx, must be refused
    // for its DTD.
    ASSERT_TRUE(ZipPackage::Create(
        MinimalWorkbookParts({"<!DOCTYPE worksheet [<!ENTITY a \"aaaa\">]><worksheet xmlns=\"" +
                              std::string(kSheetNs) + "\"><sheetData/></worksheet>"}),
        dtd, error));
    WriteAll(books / "dtd.xlsx", dtd);
    std::string wide = "<row r=\"1\">";
    // The loop runs from 0 to kMaxSheetColumns inclusive, so the row holds one cell more than the
    // limit allows.
    for (int c = 0; c <= kMaxSheetColumns; ++c)
        wide += "<c/>";
    WriteAll(books / "wide.xlsx", OneSheetWorkbook(wide + "</row>"));
    // The first path climbs out of the workbook folder with "..". A new BEGIN starts the next
    // block without an END line.
    ExportExcelBlocks(S, desktop,
                      "DDE EXCEL BEGIN C:\\..\\outside.xlsx\r\n1,1,x\r\n"
                      "DDE EXCEL BEGIN C:\\DTD.XLSX\r\n1,1,x\r\n"
                      "DDE EXCEL BEGIN C:\\WIDE.XLSX\r\n1,1,x\r\n",
                      &FillWorkbookPackage);
    const std::vector<std::string> texts = dialogs.shownTextsUtf8();
    ASSERT_EQ(texts.size(), 3u) << ::testing::PrintToString(texts);
    // The reasons are in block order. The box must begin with the connection message and the
    // block's own path, with the reason after it.
    const char *const reasons[] = {"путь к книге выходит из каталога книг",
                                   "объявлен тип документа (DTD)", "листа больше 16384 ячеек"};
    const char *const paths[] = {"C:\\..\\outside.xlsx", "C:\\DTD.XLSX", "C:\\WIDE.XLSX"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].rfind(std::string("Ошибка!\r\nНе могу установить OLE связь с ") +
                                     paths[i] + "\r\n",
                                 0),
                  0u)
            << texts[i];
        EXPECT_NE(texts[i].find(reasons[i]), std::string::npos) << texts[i];
    }
    // All three are refused, so no copy is opened.
    EXPECT_TRUE(desktop.opened.empty());
}

// Two hundred missing workbooks: the first few boxes as they happen, then
// one box that lists the others, short enough for any screen.
TEST_F(WorkbookExport, ManyFailingWorkbooksGiveAFewBoxesAndThenOneList)
{
    std::string report;
    // Workbook 5 gets 300 N's, so the list must shorten its long path.
    for (int i = 1; i <= 200; ++i)
        report += "DDE EXCEL BEGIN C:\\NONE\\" + std::string(i == 5 ? 300 : 1, 'N') +
                  std::to_string(i) + ".XLSX\r\n1,1,x\r\nDDE EXCEL END\r\n";
    ExportExcelBlocks(S, desktop, report, &FillWorkbookPackage);
    const std::vector<std::string> texts = dialogs.shownTextsUtf8();
    // Three boxes come as the failures happen; the fourth lists the remaining 197 (200 − 3),
    // starting at N4.
    ASSERT_EQ(texts.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(texts[i].rfind("Ошибка!\r\nНе могу установить OLE связь с C:\\NONE\\N" +
                                     std::to_string(i + 1) + ".XLSX\r\n",
                                 0),
                  0u)
            << texts[i];
    const std::string &list = texts[3];
    EXPECT_EQ(list.rfind("Ошибка!\r\nНе могу установить OLE связь и с этими книгами (197):\r\n"
                         "C:\\NONE\\N4.XLSX: нет файла ",
                         0),
              0u)
        << list;
    // The list shows 10 entries (197 − 187); the other 187 are only in the log.
    EXPECT_NE(list.find("... и еще 187 (все названы в журнале qdm.log.txt)"), std::string::npos)
        << list;
    int lines = 0;
    std::size_t longest = 0;
    // The box splits at CRLF. Length counts QString characters, so each Cyrillic letter counts as
    // one character and not as its UTF-8 bytes.
    for (std::size_t at = 0, end; at < list.size(); at = end + 2, ++lines) {
        end = list.find("\r\n", at);
        if (end == std::string::npos)
            end = list.size();
        longest = std::max<std::size_t>(longest,
                                        QString::fromStdString(list.substr(at, end - at)).size());
    }
    // At most 13 lines of at most 130 characters keep the box within one screen.
    EXPECT_LE(lines, 13);
    EXPECT_LE(longest, 130u);
    // The long path keeps its start and its end, the workbook's name.
    EXPECT_NE(list.find("\r\nC:\\NONE\\NNNN"), std::string::npos) << list;
    // The 300-N path keeps its start and its end, with "..." between them.
    EXPECT_NE(list.find("NNNN...NNNN"), std::string::npos) << list;
    EXPECT_NE(list.find("NNNN5.XLSX: нет файла "), std::string::npos) << list;
    const std::string log = WinToQString(ReadFileBytes(QdmLogPath())).toStdString();
    // N199 is left out of the box but still appears in the log.
    EXPECT_NE(log.find("N199.XLSX: нет файла"), std::string::npos);
}

TEST_F(WorkbookExport, CopyThatNothingOpensIsNamedToTheUser)
{
    // The block names a.xlsx with no drive prefix; it is still looked up in the workbook folder.
    WriteAll(fs::path(ExeDir) / "workbooks" / "a.xlsx", OneSheetWorkbook(""));
    // With opens false, the recording desktop reports that nothing could open the file, though it
    // still records the path.
    desktop.opens = false;
    ExportExcelBlocks(S, desktop, "DDE EXCEL BEGIN a.xlsx\r\n1,1,5\r\nDDE EXCEL END\r\n",
                      &FillWorkbookPackage);
    ASSERT_EQ(desktop.opened.size(), 1u);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(dialogs.shown()[0].text.find(Utf8ToWin("открыть ее нечем")), std::string::npos);
    // The box names the copy's path in the Windows code page, so the user can find the filled
    // file.
    EXPECT_NE(dialogs.shown()[0].text.find(QStringToWin(QString::fromStdString(desktop.opened[0]))),
              std::string::npos);
}

// A1 holds a shared formula over A1:A3. Writing 5 to A2 would break it, so A2 is left unwritten
// and a warning box names it; 6 goes to B1, outside the range, and the copy is still opened.
TEST_F(WorkbookExport, CellsOfASharedFormulaAreNotWrittenAndTheUserIsTold)
{
    WriteAll(fs::path(ExeDir) / "workbooks" / "f.xlsx",
             OneSheetWorkbook(
                 R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A3" si="0">B1</f></c></row>)"));
    ExportExcelBlocks(S, desktop, "DDE EXCEL BEGIN f.xlsx\r\n2,1,5\r\n1,2,6\r\nDDE EXCEL END\r\n",
                      &FillWorkbookPackage);
    ASSERT_EQ(desktop.opened.size(), 1u);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Warning);
    EXPECT_NE(dialogs.shown()[0].text.find("A2: "), std::string::npos);
    EXPECT_EQ(FirstSheetXml(desktop.opened[0]).find("r=\"A2\""), std::string::npos);
}

} // namespace
