// The main window against the stand-in server program over the exchange
// directory: a form opens on its own page, its "N:AUTO:" follow-up fills
// another page, and a stale page is asked for again.
#ifdef QDM_SERVER_BIN

#include "MainWindowParts.h"
#include "NamedControls.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/Link.h"
#include "mainwindow/ui/LinkStatusDisplay.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "server/ServerProcess.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/PageTabs.h"
#include "widgets/TMyListBox.h"

#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

using namespace qdm;
namespace fs = std::filesystem;

TEST(ServerFormsEndToEnd, FormFollowUpAndStaleRefreshAgainstTheServer)
{
    test::TempHome home;
    test::TempDir work;
    Session S;
    Link link(S);
    test::ScriptedDialogs dialogs(S);
    InitExeDir();
    fs::create_directories(home.path() / "qdmcache");
    const fs::path box = work.path() / "box";
    fs::create_directories(box);
    server::test::ServerProcess server(
        {"--dir", box.string(), "--books", (work.path() / "books.sqlite").string()});
    ASSERT_TRUE(server.WaitFor("watching")) << server.Output();

    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
    ConnectLinkToMainWindow(link, form);
    S.TcpMode = false;
    S.ExchangeDir = box.string() + "/";
    S.Credentials = "REG"_w + "·"_w + "1" + "·"_w;
    S.LoggedIn = true;
    S.ClearLoginTables();
    S.FormsRegistry[3] = {"SVOD", "Сводка"_w, ""};
    S.FormsRegistry[4] = {"BALANS", "Оборотно-сальдовая ведомость"_w, ""};
    S.FormsCount = 5;

    QPushButton sender;
    dispatcher.SendAndProcess("R SVOD", 'R', "TabSheet", Asker::User);

    auto *svod = qobject_cast<TMyTabSheet *>(
        FindPageByCaption(test::Named<PageTabs>(form, "PageControl1"), "Сводка"_w));
    ASSERT_NE(svod, nullptr);
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentWidget(), svod);
    auto *list = FindControlByClassAndName<TMyListBox>(svod, "MyListBox");
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->count(), 3);
    EXPECT_EQ(QStringToWin(list->LineText(0)), "Сводка по базе"_w);
    // The F2 command stands before the third shown line.
    EXPECT_EQ(list->Commands().at(0, 0), "2");
    EXPECT_EQ(list->Commands().at(0, 2), "R PLAN");
    EXPECT_EQ(svod->PageStamp(), S.DataStamp);
    EXPECT_EQ(svod->ImageIndex(), 3);

    // The follow-up filled the turnover sheet on a page of its own.
    auto *balans = qobject_cast<TMyTabSheet *>(FindPageByCaption(
        test::Named<PageTabs>(form, "PageControl1"), "Оборотно-сальдовая ведомость"_w));
    ASSERT_NE(balans, nullptr);
    EXPECT_GT(FindControlByClassAndName<TMyListBox>(balans, "MyListBox")->count(), 3);

    // A stale page is asked for again and comes back current.
    svod->SetPageStamp("0");
    pages.ShowLines(svod->Index(), {});
    dispatcher.RefreshFormSheet(svod->Index());
    EXPECT_GE(list->count(), 3);
    EXPECT_EQ(svod->PageStamp(), S.DataStamp);
    EXPECT_EQ(svod->ImageIndex(), 3);
    EXPECT_TRUE(dialogs.shown().empty());
}

#endif
