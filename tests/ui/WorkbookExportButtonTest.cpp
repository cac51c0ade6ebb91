// The stand-in server's demo form of workbook blocks, shown on its page
// after a real login: the spreadsheet export button of the page fills the
// copies of the workbooks it names (the desktop records what was opened)
// and names the missing one once; no document is written.
#ifdef QDM_SERVER_BIN

#include "DemoLogin.h"
#include "MainWindowParts.h"
#include "NamedControls.h"
#include "RecordingCommandDesktop.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/Link.h"
#include "link/LoginSequence.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/LoginWindowSide.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "reports/WorkbookConversion.h"
#include "reports/WorkbookPackage.h"
#include "reports/ui/PageExport.h"
#include "server/ServerProcess.h"
#include "support/FileBytes.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "support/WorkbookFiles.h"
#include "support/WorkbookTools.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/PageTabs.h"

#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

using namespace qdm;
using namespace qdm::test;
namespace fs = std::filesystem;

namespace {

const char kTitleRow[] = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Title</t></is></c></row>)";

} // namespace

// The demo form names its workbooks under C:\ОТЧЕТЫ; the expected box text shows that prefix
// resolved to ExeDir/workbooks/Отчеты, so the templates are put there. The form names three
// workbooks that exist, in xlsx, xls and ods, and one, НЕТ.XLSX, that does not.
TEST(WorkbookExportButton, DemoFormPageFillsItsWorkbooksFromTheSpreadsheetButton)
{
    // Without the office converter no xls or ods template can be made, so the test skips with the
    // reason instead of failing.
    if (const std::string why = MissingOffice(); !why.empty())
        GTEST_SKIP() << why;
    TempHome home;
    TempDir work;
    Session S;
    ScriptedDialogs dialogs(S);
    InitExeDir();
    S.ClearLoginTables();

    // U8 turns the Cyrillic folder and file names into paths, so the names on disk match the ones
    // the form uses.
    const fs::path books = fs::path(ExeDir) / "workbooks" / U8("Отчеты");
    fs::create_directories(books);
    WriteFileBytes(books / U8("Баланс.xlsx"), OneSheetWorkbook(kTitleRow));
    std::string error;
    // Each older-format template starts as an xlsx with the title row, is converted by the office
    // tool (time limit 300000 ms) and is moved into the workbook folder under the name the form
    // asks for.
    for (const auto &[format, name] :
         {std::pair{"xls", "Старый.xls"}, std::pair{"ods", "Итоги.ods"}}) {
        WriteFileBytes(work.path() / "t.xlsx", OneSheetWorkbook(kTitleRow));
        ASSERT_TRUE(
            RunOfficeConverter(work.path() / "t.xlsx", format, work.path() / "conv", error, 300000))
            << error;
        fs::rename(work.path() / "conv" / (std::string("source.") + format), books / U8(name));
    }

    const fs::path box = work.path() / "Box";
    fs::create_directories(box);
    // Port 0 lets the server pick a free port, which Port() reads back; 0 there means it did not
    // start, and its output explains why.
    server::test::ServerProcess server(
        {"--dir", box.string(), "--port", "0", "--books", (work.path() / "b.sqlite").string()});
    ASSERT_NE(server.Port(), 0) << server.Output();
    Link link(S);
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
    RecordingCommandDesktop desktop;
    const PageSources sources{S, commands, dispatcher, nullptr, &form};
    // The exporter opens files through the recording desktop, so the opened copies can be listed
    // afterwards.
    PageExport exporter(sources, &desktop);
    exporter.SetPackageFiller(&FillWorkbookPackage);
    LoginWindowSide hooks(form, dispatcher);
    LoginDialogFields fields = DemoLoginFields(server.Port(), box);
    // A failed login prints every box text shown and the server's output, since either may hold
    // the cause.
    ASSERT_EQ(RunLoginSequence(S, link, fields, hooks).Outcome, LoginOutcome::LoggedIn)
        << ::testing::PrintToString(dialogs.shownTextsUtf8()) << server.Output();
    form.show();

    dispatcher.SendAndProcess("R EXCELBAL", 'R', "TabSheet", Asker::User);
    auto *page = qobject_cast<TMyTabSheet *>(FindPageByCaption(
        test::Named<PageTabs>(form, "PageControl1"), S.FormCaptionByName("EXCELBAL")));
    ASSERT_NE(page, nullptr);
    // The button acts on the current page, so the EXCELBAL page is made current first.
    pages.SetCurrent(page->Index());
    // Boxes from the login are dropped, so only those from the click are counted.
    dialogs.clear();
    test::Named<QToolButton>(form, "ExcelButton")->click();

    // НЕТ.XLSX is named once, which gives exactly one box.
    ASSERT_EQ(dialogs.shown().size(), 1u) << ::testing::PrintToString(dialogs.shownTextsUtf8());
    EXPECT_EQ(WinToUtf8(dialogs.shown()[0].text),
              "Ошибка!\r\nНе могу установить OLE связь с C:\\ОТЧЕТЫ\\НЕТ.XLSX\r\nнет файла " +
                  (books / U8("НЕТ.XLSX")).string() + "\r\n");
    // Each of the three templates gives an xlsx copy in ExeDir/filled, the xls and ods ones
    // included. The order checked below is Баланс, Старый, Итоги.
    ASSERT_EQ(desktop.opened.size(), 3u);
    for (const auto &copy : desktop.opened) {
        EXPECT_EQ(fs::path(copy).parent_path(), fs::path(ExeDir) / "filled");
        EXPECT_EQ(fs::path(copy).extension(), ".xlsx");
    }
    const std::string balance = FirstSheetXml(desktop.opened[0]);
    EXPECT_NE(balance.find("<t>Title</t>"), std::string::npos) << balance;
    // 54000.00 in B3 is a value from the server's form, written into the copy beside the
    // template's own title.
    EXPECT_NE(balance.find(R"(<c r="B3"><v>54000.00</v></c>)"), std::string::npos) << balance;
    EXPECT_NE(balance.find("<t>Итого, по счетам</t>"), std::string::npos) << balance;
    EXPECT_NE(FirstSheetXml(desktop.opened[1]).find("<t>Старый формат</t>"), std::string::npos);
    EXPECT_NE(FirstSheetXml(desktop.opened[2]).find("<t>Открытый формат</t>"), std::string::npos);
    // Only copies are filled: no report document appears in the cache folder.
    EXPECT_FALSE(fs::exists(fs::path(ExeDir) / "qdmcache" / "report.xls"))
        << "no document is written";
}

#endif
