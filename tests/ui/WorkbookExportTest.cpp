// The export of a report with workbook blocks: copies filled and opened on
// the desktop, one message per failing workbook, skipped lines in the log;
// and the stand-in server's demo form of workbook blocks, as its page's
// cached report reaches the export.
#include "reports/ui/WorkbookExport.h"

#include "RecordingCommandDesktop.h"
#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/CommandDesktop.h"
#include "reports/ExcelBlocks.h"
#include "reports/WorkbookConversion.h"
#include "reports/ZipPackage.h"
#include "support/FileBytes.h"
#include "support/MinimalWorkbook.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "support/WorkbookTools.h"

#include <QJsonArray>
#include <filesystem>
#include <gtest/gtest.h>

#ifdef QDM_SERVER_BIN
#include "DemoLogin.h"
#include "link/Link.h"
#include "link/LoginSequence.h"
#include "link/ReportCache.h"
#include "link/TcpFrame.h"
#include "platform/Qddll.h"
#include "server/ServerProcess.h"
#endif

using namespace qdm;
using namespace qdm::test;
namespace fs = std::filesystem;

namespace {

std::string Win(const char *Utf8)
{
    return QStringToWin(QString::fromUtf8(Utf8));
}
fs::path U8(const char *Utf8)
{
    return fs::path(std::string(Utf8));
}

std::string ReadAll(const fs::path &P)
{
    return ReadFileBytes(P);
}

void WriteAll(const fs::path &P, const std::string &Bytes)
{
    fs::create_directories(P.parent_path());
    WriteFileBytes(P, Bytes);
}

std::string MinimalWorkbook(const std::string &Rows)
{
    std::string bytes, error;
    EXPECT_TRUE(ZipPackage::Create(MinimalWorkbookParts({WorksheetXml(Rows)}), bytes, error))
        << error;
    return bytes;
}

std::string FirstSheet(const fs::path &Copy)
{
    ZipPackage zip;
    std::string error, xml;
    EXPECT_TRUE(zip.Open(ReadAll(Copy), error)) << error;
    EXPECT_TRUE(zip.Read("xl/worksheets/sheet1.xml", xml, error)) << error;
    return xml;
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
    WriteAll(fs::path(ExeDir) / "workbooks" / "BAL.xlsx", MinimalWorkbook(kTitleRow));
    const std::string report = WinToDos(Win("DDE EXCEL BEGIN C:\\bal.xlsx\r\n"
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
    ExportExcelBlocks(S, desktop, report);

    ASSERT_EQ(dialogs.shown().size(), 1u) << ::testing::PrintToString(dialogs.shownTextsUtf8());
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(dialogs.shown()[0].text,
              Win("Ошибка!\r\nНе могу установить OLE связь с C:\\MISSING.XLSX\r\n"));

    ASSERT_EQ(desktop.opened.size(), 1u);
    const fs::path copy = desktop.opened[0];
    EXPECT_EQ(copy.parent_path(), fs::path(ExeDir) / "filled");
    EXPECT_EQ(copy.extension(), ".xlsx");
    const std::string xml = FirstSheet(copy);
    EXPECT_NE(xml.find("<t>Title</t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<t>Итого, всего</t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<c r="B2"><v>12.5</v></c>)"), std::string::npos) << xml;

    const std::string log = WinToQString(ReadAll(QdmLogPath())).toStdString();
    EXPECT_NE(log.find("строка 3 пропущена"), std::string::npos) << log;
    EXPECT_NE(log.find("MISSING.XLSX"), std::string::npos) << log;
}

TEST_F(WorkbookExport, CopyThatNothingOpensIsNamedToTheUser)
{
    WriteAll(fs::path(ExeDir) / "workbooks" / "a.xlsx", MinimalWorkbook(""));
    desktop.opens = false;
    ExportExcelBlocks(S, desktop, "DDE EXCEL BEGIN a.xlsx\r\n1,1,5\r\nDDE EXCEL END\r\n");
    ASSERT_EQ(desktop.opened.size(), 1u);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(dialogs.shown()[0].text.find(Win("открыть ее нечем")), std::string::npos);
    EXPECT_NE(dialogs.shown()[0].text.find(QStringToWin(QString::fromStdString(desktop.opened[0]))),
              std::string::npos);
}

TEST_F(WorkbookExport, CellsOfASharedFormulaAreNotWrittenAndTheUserIsTold)
{
    WriteAll(fs::path(ExeDir) / "workbooks" / "f.xlsx",
             MinimalWorkbook(
                 R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A3" si="0">B1</f></c></row>)"));
    ExportExcelBlocks(S, desktop, "DDE EXCEL BEGIN f.xlsx\r\n2,1,5\r\n1,2,6\r\nDDE EXCEL END\r\n");
    ASSERT_EQ(desktop.opened.size(), 1u);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Warning);
    EXPECT_NE(dialogs.shown()[0].text.find("A2: "), std::string::npos);
    EXPECT_EQ(FirstSheet(desktop.opened[0]).find("r=\"A2\""), std::string::npos);
}

#ifdef QDM_SERVER_BIN

// The demo form "EXCELBAL" of the stand-in server, requested as a page is,
// and its cached report handed to the export as the page export does.
TEST_F(WorkbookExport, DemoFormOfTheStandInServerFillsItsWorkbooks)
{
    if (const std::string why = MissingOffice(); !why.empty())
        GTEST_SKIP() << why;
    TempDir work;
    InitExeDir();
    S.ClearLoginTables();
    const fs::path books = fs::path(ExeDir) / "workbooks" / U8("Отчеты");
    WriteAll(books / U8("Баланс.xlsx"), MinimalWorkbook(kTitleRow));
    std::string error;
    for (const auto &[format, name] :
         {std::pair{"xls", "Старый.xls"}, std::pair{"ods", "Итоги.ods"}}) {
        WriteAll(work.path() / "t.xlsx", MinimalWorkbook(kTitleRow));
        ASSERT_TRUE(
            RunOfficeConverter(work.path() / "t.xlsx", format, work.path() / "conv", error, 300000))
            << error;
        fs::rename(work.path() / "conv" / (std::string("source.") + format), books / U8(name));
    }

    const fs::path box = work.path() / "Box";
    fs::create_directories(box);
    server::test::ServerProcess server(
        {"--dir", box.string(), "--port", "0", "--books", (work.path() / "books.sqlite").string()});
    ASSERT_NE(server.Port(), 0) << server.Output();
    Link link(S);
    LoginHooks hooks;
    LoginDialogFields fields = DemoLoginFields(server.Port(), box);
    ASSERT_EQ(RunLoginSequence(S, link, fields, hooks).Outcome, LoginOutcome::LoggedIn)
        << ::testing::PrintToString(dialogs.shownTextsUtf8()) << server.Output();
    const LinkReply reply = link.SendRequest({"R EXCELBAL", 'R', "TabSheet", HeaderKind::Form, {}});
    ASSERT_TRUE(reply.Answered()) << reply.Answer;

    std::string report = ReadAll(ReportCacheFile());
    ASSERT_TRUE(qddll::decrypt(report, qddll::kKey) && qddll::decompress(report));
    std::string stamp;
    std::size_t body = 0;
    SplitDataStamp(report, stamp, body);
    report = report.substr(body ? body - 1 : 0);
    ASSERT_TRUE(HoldsExcelBlocks(report));

    ExportExcelBlocks(S, desktop, report);

    ASSERT_EQ(dialogs.shown().size(), 1u) << ::testing::PrintToString(dialogs.shownTextsUtf8());
    EXPECT_EQ(dialogs.shown()[0].text,
              Win("Ошибка!\r\nНе могу установить OLE связь с C:\\ОТЧЕТЫ\\НЕТ.XLSX\r\n"));
    ASSERT_EQ(desktop.opened.size(), 3u);
    const std::string balance = FirstSheet(desktop.opened[0]);
    EXPECT_NE(balance.find("<t>Title</t>"), std::string::npos) << balance;
    EXPECT_NE(balance.find(R"(<c r="B3"><v>54000.00</v></c>)"), std::string::npos) << balance;
    EXPECT_NE(balance.find("<t>Итого, по счетам</t>"), std::string::npos) << balance;
    EXPECT_NE(balance.find(R"(<c r="B7"><f>B3-B4</f></c>)"), std::string::npos) << balance;
    EXPECT_NE(FirstSheet(desktop.opened[1]).find("<t>Старый формат</t>"), std::string::npos);
    EXPECT_NE(FirstSheet(desktop.opened[2]).find("<t>Открытый формат</t>"), std::string::npos);
    for (const auto &copy : desktop.opened)
        EXPECT_EQ(fs::path(copy).extension(), ".xlsx");
}

#endif

} // namespace
