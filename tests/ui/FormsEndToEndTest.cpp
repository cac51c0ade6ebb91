// A server form end to end: the main window sends through the real link to
// a stand-in server on an exchange directory and shows the answers.
#include "MainWindowParts.h"
#include "NamedControls.h"
#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/Link.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/LinkStatusDisplay.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "support/FileBytes.h"
#include "support/LinkTestPeers.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/PageTabs.h"
#include "widgets/TMyListBox.h"

#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

// The cast to unsigned char keeps std::toupper's argument in its allowed range for bytes above
// 127, such as Cyrillic letters in the 1251 code page.
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

} // namespace

TEST(FormsEndToEnd, FormOpensRunsItsFollowUpAndIsAskedAgainWhenStale)
{
    test::TempHome home;
    test::TempDir tmp;
    Session S;
    Link link(S);
    test::ScriptedDialogs dialogs(S);
    InitExeDir();
    fs::create_directories(home.path() / "qdmcache");
    const fs::path box = tmp.path() / "Box";
    fs::create_directories(box);
    // The test later rewrites this file to "S2" and then expects the page to be stale, so it
    // starts with a different value.
    test::WriteFileBytes(box / "duvo", "S1");

    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    ConnectLinkToMainWindow(link, form);
    S.TcpMode = false;
    S.ExchangeDir = Upper(box.string()) + "/";
    S.Credentials = "IVAN"_w + "·"_w + "pw" + "·"_w;
    S.OptionsHeader = "600A2L@@";
    S.LoggedIn = true;
    // Slots 3 and 4 with FormsCount 5 keep both forms inside the counted range; the test finds
    // their pages by these captions.
    S.FormsRegistry[3] = {"BAL", "Баланс"_w, ""};
    S.FormsRegistry[4] = {"OTHER", "Другая"_w, ""};
    S.FormsCount = 5;

    // The request is converted from DOS to Win before it is searched, and the answer goes back in
    // DOS; R OTHER is tested first, and any other request gets "OK".
    test::BoxTestServer server(box, [](const std::string &request) {
        const std::string text = DosToWin(request);
        if (text.find("R OTHER") != std::string::npos)
            return WinToDos("строка другой формы"_w, 255);
        if (text.find("R BAL") != std::string::npos)
            return WinToDos("N:AUTO:R OTHER\r\nN:F5:R DETAIL\r\nстрока баланса"_w, 255);
        return std::string("OK");
    });

    QPushButton sender;
    dispatcher.SendAndProcess("R BAL", 'R', "TabSheet", Asker::User);

    auto *bal = qobject_cast<TMyTabSheet *>(
        FindPageByCaption(test::Named<PageTabs>(form, "PageControl1"), "Баланс"_w));
    ASSERT_NE(bal, nullptr);
    auto *list = FindControlByClassAndName<TMyListBox>(bal, "MyListBox");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(QStringToWin(list->LineText(0)), "строка баланса"_w);
    EXPECT_EQ(list->Commands().at(0, 5), "R DETAIL");
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentWidget(), bal);
    auto *other = qobject_cast<TMyTabSheet *>(
        FindPageByCaption(test::Named<PageTabs>(form, "PageControl1"), "Другая"_w));
    ASSERT_NE(other, nullptr);
    // These are R BAL and its automatic follow-up R OTHER.
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(bal->PageStamp(), S.DataStamp);
    // Image 3 marks a page that is current under the stamp; the stale page below shows 0.
    EXPECT_EQ(bal->ImageIndex(), 3);

    // The server's data change: the page is stale and is asked for again.
    test::WriteFileBytes(box / "duvo", "S2");
    // Any exchange picks up the server's new stamp; after this request S.DataStamp no longer
    // matches the page's stamp.
    link.SendRequest({"O X", 'O', "J", HeaderKind::Options, {}});
    ASSERT_NE(bal->PageStamp(), S.DataStamp);
    // RefreshForms only marks the stale page (image 0). The request for it is counted from the
    // RefreshFormSheet call that follows.
    dispatcher.RefreshForms();
    EXPECT_EQ(bal->ImageIndex(), 0);
    const std::size_t before = server.requests().size();
    dispatcher.RefreshFormSheet(bal->Index());
    EXPECT_GT(server.requests().size(), before);
    // The link spells the form's name with blanks around it ("·R  BAL ").
    EXPECT_NE(DosToWin(server.requests()[before]).find("·R  BAL"_w), std::string::npos)
        << WinToUtf8(DosToWin(server.requests()[before]));
    EXPECT_EQ(bal->PageStamp(), S.DataStamp);
    EXPECT_EQ(bal->ImageIndex(), 3);
    // No dialog appeared at any step, including the follow-up and the refresh.
    EXPECT_TRUE(dialogs.shown().empty());
}
