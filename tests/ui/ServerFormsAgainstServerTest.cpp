// After a real login against the stand-in server program and its demo books,
// every form of the server-forms tree opens by double click on a page of
// its own with the form's lines, and none answers with an error.
#ifdef QDM_SERVER_BIN

#include "DemoLogin.h"
#include "MainWindowParts.h"
#include "NamedControls.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/Link.h"
#include "link/LoginSequence.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/LinkStatusDisplay.h"
#include "mainwindow/ui/LoginWindowSide.h"
#include "mainwindow/ui/ServerFormsCatalogue.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "server/ServerProcess.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/PageTabs.h"
#include "widgets/TMyListBox.h"

#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

// Joins the lines of the list, each converted from the list's text through Windows-1251 to UTF-8
// and ended by a newline; an empty list gives an empty string.
std::string ListText(const TMyListBox *list)
{
    std::string text;
    for (int i = 0; i < list->count(); ++i)
        text += WinToUtf8(QStringToWin(list->LineText(i))) + "\n";
    return text;
}

} // namespace

TEST(ServerFormsAgainstServer, EveryDemoFormOpensFromTheCatalogueAfterTheLogin)
{
    test::TempHome home;
    test::TempDir work;
    Session S;
    Link link(S);
    test::ScriptedDialogs dialogs(S);
    InitExeDir();
    // The login tables are emptied so the forms registry holds only what this login fills in.
    S.ClearLoginTables();
    const fs::path box = work.path() / "Box";
    fs::create_directories(box);
    // Port 0 lets the server choose its own port; Port() reports the chosen one, and 0 means it
    // did not start, so its output is printed.
    server::test::ServerProcess server(
        {"--dir", box.string(), "--port", "0", "--books", (work.path() / "books.sqlite").string()});
    const std::uint16_t port = server.Port();
    ASSERT_NE(port, 0) << server.Output();

    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    // The link is connected to the window before the login so that its answers reach the form.
    ConnectLinkToMainWindow(link, form);
    LoginWindowSide hooks(form, dispatcher);
    LoginDialogFields fields = test::DemoLoginFields(port, box);
    ASSERT_EQ(RunLoginSequence(S, link, fields, hooks).Outcome, LoginOutcome::LoggedIn)
        << ::testing::PrintToString(dialogs.shownTextsUtf8()) << server.Output();

    // Only nodes that name a form are collected: ServerFormNameOfNode returns an empty name for
    // the title, the groups and the definitions.
    QTreeWidget *tree = test::Named<QTreeWidget>(form, "ServerFormsTreeView");
    std::vector<QTreeWidgetItem *> formNodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (!ServerFormNameOfNode(*it).empty())
            formNodes.push_back(*it);
    ASSERT_GE(formNodes.size(), 10u);

    int formsWithLines = 0;
    bool sawConditional = false;
    for (QTreeWidgetItem *node : formNodes) {
        const std::string name = ServerFormNameOfNode(node);
        SCOPED_TRACE(name);
        tree->setCurrentItem(node);
        // The double-click handler works on the tree's current item, so that item has to be set
        // first.
        form.ServerFormsTreeViewDblClick(tree);
        // The page is looked up by the caption the session registered for the form's name.
        auto *page = qobject_cast<TMyTabSheet *>(FindPageByCaption(
            test::Named<PageTabs>(form, "PageControl1"), S.FormCaptionByName(name)));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentWidget(), page);
        auto *list = FindControlByClassAndName<TMyListBox>(page, "MyListBox");
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->count(), 1);
        // "породила ошибку" is checked for across every line of the page; no form may show it.
        EXPECT_EQ(ListText(list).find("породила ошибку"), std::string::npos) << ListText(list);
        // A form that asks questions first waits for their answers.
        if (list->LineText(0) == QStringLiteral("Waiting for input...")) {
            EXPECT_EQ(list->count(), 1);
            continue;
        }
        ++formsWithLines;
        EXPECT_GE(list->count(), 2) << ListText(list);
        // A conditionally right form stays stale, to be asked for again.
        if (name == "USLOVNO") {
            sawConditional = true;
            // The conditional form gets an empty stamp and the Marked image, and its timer is
            // running; the timer is stopped here so it does not fire while the remaining forms are
            // opened.
            EXPECT_EQ(page->PageStamp(), "");
            EXPECT_EQ(page->ImageIndex(), static_cast<int>(PageFreshness::Marked));
            EXPECT_TRUE(test::Named<QTimer>(dispatcher, "BceButtonClickTimer")->isActive());
            test::Named<QTimer>(dispatcher, "BceButtonClickTimer")->stop();
            continue;
        }
        // A form that filled normally is stamped with the session's current data stamp.
        EXPECT_EQ(page->PageStamp(), S.DataStamp);
    }
    // At least seven forms must have filled lines, and the conditional form must have been among
    // those opened.
    EXPECT_GE(formsWithLines, 7);
    EXPECT_TRUE(sawConditional);
    // The turnover sheet keeps its box-drawn frame as plain characters.
    auto *balans = qobject_cast<TMyTabSheet *>(FindPageByCaption(
        test::Named<PageTabs>(form, "PageControl1"), S.FormCaptionByName("BALANS")));
    ASSERT_NE(balans, nullptr);
    // The BALANS page must have been opened by the loop above.
    const std::string sheet = ListText(FindControlByClassAndName<TMyListBox>(balans, "MyListBox"));
    EXPECT_NE(sheet.find("+--"), std::string::npos) << sheet;
    // The whole run, login included, must have shown no message box.
    EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(dialogs.shownTextsUtf8());
}

#endif
