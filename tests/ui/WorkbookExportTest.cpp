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
#include "mainwindow/ui/CommandDesktop.h"
#include "reports/WorkbookPackage.h"
#include "support/FileBytes.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "support/WorkbookFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace qdm;
using namespace qdm::test;
namespace fs = std::filesystem;

namespace {

void WriteAll(const fs::path &P, const std::string &Bytes)
{
    fs::create_directories(P.parent_path());
    WriteFileBytes(P, Bytes);
}

const char kTitleRow[] = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Title</t></is></c></row>)";

class WorkbookExport : public ::testing::Test {
protected:
    TempHome home;
    Session S;
    ScriptedDialogs dialogs{S};
    RecordingCommandDesktop desktop;
};

TEST_F(WorkbookExport, FillsCopiesOpensThemAndNamesEachFailingWorkbookOnce)
{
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

    ASSERT_EQ(dialogs.shown().size(), 1u) << ::testing::PrintToString(dialogs.shownTextsUtf8());
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(dialogs.shown()[0].text,
              Utf8ToWin("Ошибка!\r\nНе могу установить OLE связь с C:\\MISSING.XLSX\r\n"));

    ASSERT_EQ(desktop.opened.size(), 1u);
    const fs::path copy = desktop.opened[0];
    EXPECT_EQ(copy.parent_path(), fs::path(ExeDir) / "filled");
    EXPECT_EQ(copy.extension(), ".xlsx");
    const std::string xml = FirstSheetXml(copy);
    EXPECT_NE(xml.find("<t>Title</t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<t>Итого, всего</t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<c r="B2"><v>12.5</v></c>)"), std::string::npos) << xml;

    const std::string log = WinToQString(ReadFileBytes(QdmLogPath())).toStdString();
    EXPECT_NE(log.find("строка 3 пропущена"), std::string::npos) << log;
    EXPECT_NE(log.find("MISSING.XLSX"), std::string::npos) << log;
}

TEST_F(WorkbookExport, CopyThatNothingOpensIsNamedToTheUser)
{
    WriteAll(fs::path(ExeDir) / "workbooks" / "a.xlsx", OneSheetWorkbook(""));
    desktop.opens = false;
    ExportExcelBlocks(S, desktop, "DDE EXCEL BEGIN a.xlsx\r\n1,1,5\r\nDDE EXCEL END\r\n",
                      &FillWorkbookPackage);
    ASSERT_EQ(desktop.opened.size(), 1u);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(dialogs.shown()[0].text.find(Utf8ToWin("открыть ее нечем")), std::string::npos);
    EXPECT_NE(dialogs.shown()[0].text.find(QStringToWin(QString::fromStdString(desktop.opened[0]))),
              std::string::npos);
}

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
