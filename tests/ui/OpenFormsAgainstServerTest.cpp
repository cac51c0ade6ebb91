// Two runs of the client against the stand-in server program: what the
// first leaves open (server forms, a client form, a pin) comes back at the
// next start, and the first run's end empties the cache of its own files.
#ifdef QDM_SERVER_BIN

#include "DemoLogin.h"
#include "MainWindowParts.h"
#include "NamedControls.h"
#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/Link.h"
#include "link/LoginSequence.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/LinkStatusDisplay.h"
#include "mainwindow/ui/LoginWindowSide.h"
#include "mainwindow/ui/OpenFormsKeeping.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "platform/ProfileFile.h"
#include "server/ServerProcess.h"
#include "settings/OpenFormsRecord.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlState.h"
#include "widgets/PageTabs.h"
#include "widgets/TMyListBox.h"

#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

// One run of the client as the program joins it.
struct ClientRun {
    // The link is joined to the main window first, and then the login hooks get a keeper of the
    // open forms over the same form and page model, so a login restores and records pages.
    ClientRun(std::uint16_t Port, const fs::path &Box) : port(Port), box(Box)
    {
        ConnectLinkToMainWindow(link, form);
        hooks.SetOpenFormsKeeper(new OpenFormsKeeper(form, pages));
    }
    // Builds the demo login fields for the server's port and exchange directory, runs the whole
    // login sequence with the hooks and keeps only its outcome.
    LoginOutcome LogIn()
    {
        LoginDialogFields fields = test::DemoLoginFields(port, box);
        return RunLoginSequence(S, link, fields, hooks).Outcome;
    }
    // Looks the caption up in the page model and maps that index to the form's sheet; the result
    // is null when the cast to TMyTabSheet fails.
    TMyTabSheet *Page(const std::string &Caption) const
    {
        return qobject_cast<TMyTabSheet *>(main.pages.SheetOf(pages.IndexOf(Caption)));
    }
    // Sends the "R" request for the form as the user would, so the answer is processed as a
    // TabSheet, then finds the page by the caption the session gives that name.
    TMyTabSheet *Open(const std::string &Name)
    {
        dispatcher.SendAndProcess("R " + Name, 'R', "TabSheet", Asker::User);
        return Page(S.FormCaptionByName(Name));
    }
    QTreeWidgetItem *ClientForm(int Index) const
    {
        // Expects the catalogue tree to have a first top-level item; its children are the client
        // forms read from ClientFormsDir.
        return test::Named<QTreeWidget>(form, "ClientFormsTreeView")->topLevelItem(0)->child(Index);
    }

    std::uint16_t port;
    fs::path box;
    Session S;
    test::ScriptedDialogs dialogs{S};
    Link link{S};
    CommandActions commands;
    // The members are built in declaration order: main needs S, link and commands above it, the
    // references below bind into main, and hooks comes last because it uses form and dispatcher.
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
    LoginWindowSide hooks{form, dispatcher};
};

class OpenFormsAgainstServer : public ::testing::Test {
protected:
    OpenFormsAgainstServer()
        : server({"--dir", Box().string(), "--port", "0", "--books",
                  (work.path() / "books.sqlite").string()})
    {
        // The client form is written in DOS encoding, and REG.ini in the temporary home points
        // ClientFormsDir at it, with a trailing slash.
        InitExeDir();
        // The user's client forms: the chart of accounts as a script.
        fs::create_directories(Forms());
        std::ofstream(Forms() / "Scheta.Rpt", std::ios::binary)
            << WinToDos("XX*Счета по скрипту\r\n#План\r\n"_w, 255);
        ProfileFile(home.dir() + "REG.ini")
            .WriteString("Path", "ClientFormsDir", Utf8ToWin(Forms().string()) + "/");
    }
    fs::path Box()
    {
        // Creates the directory on every call, so the server's constructor can use it before any
        // test code runs.
        fs::create_directories(work.path() / "Box");
        return work.path() / "Box";
    }
    fs::path Forms() const { return work.path() / "Forms"; }
    std::unique_ptr<ClientRun> LoggedIn()
    {
        auto r = std::make_unique<ClientRun>(server.Port(), Box());
        // EXPECT rather than ASSERT, so the run is still returned; on failure the dialog texts and
        // the server's output are printed.
        EXPECT_EQ(r->LogIn(), LoginOutcome::LoggedIn)
            << ::testing::PrintToString(r->dialogs.shownTextsUtf8()) << server.Output();
        return r;
    }

    // home and work are declared before server, so both exist when the server's initializer uses
    // work.path().
    test::TempHome home;
    test::TempDir work;
    server::test::ServerProcess server;
};

} // namespace

TEST_F(OpenFormsAgainstServer, PinnedAndOpenPagesComeBackAtTheNextStart)
{
    const fs::path cache = home.path() / "qdmcache";
    const fs::path outside = work.path() / "precious.txt";
    std::string balansCaption, clientCaption, spravCaption;
    {
        // The first run lives only inside this block, so it is destroyed before the cache and the
        // second start are checked.
        auto first = LoggedIn();
        Session &S = first->S;
        balansCaption = S.FormCaptionByName("BALANS");
        spravCaption = S.FormCaptionByName("SPRAV");

        // A client form opened from the catalogue: the server reads its
        // script and answers with the chart of accounts.
        QTreeWidget *tree = test::Named<QTreeWidget>(first->form, "ClientFormsTreeView");
        // Exactly one client form is expected, the one written to Scheta.Rpt.
        ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
        QTreeWidgetItem *node = first->ClientForm(0);
        EXPECT_EQ(node->text(0), QString::fromUtf8("Счета по скрипту"));
        tree->setCurrentItem(node);
        emit tree->itemDoubleClicked(node, 0);
        clientCaption = "Счета по скрипту"_w;
        TMyTabSheet *client = first->Page(clientCaption);
        ASSERT_NE(client, nullptr);
        auto *list = FindControlByClass<TMyListBox>(client);
        ASSERT_NE(list, nullptr);
        EXPECT_GE(list->count(), 3);

        // SPRAV is opened and then closed, so it must not come back at the next start.
        TMyTabSheet *sprav = first->Open("SPRAV");
        ASSERT_NE(sprav, nullptr);
        first->pages.ClosePage(sprav->Index());
        TMyTabSheet *balans = first->Open("BALANS");
        ASSERT_NE(balans, nullptr);
        // BALANS must be the active sheet when the pin button is clicked, so that it is the page
        // that gets pinned.
        ASSERT_EQ(first->main.pages.ActiveSheet(), balans);
        test::Named<QToolButton>(first->form, "PinButton")->click();
        EXPECT_TRUE(first->dialogs.shown().empty())
            << ::testing::PrintToString(first->dialogs.shownTextsUtf8());

        // A run file and a symlink to a file outside the cache are placed there before EndOfRun,
        // which must delete the first but leave the link's target.
        std::ofstream(cache / "Export.html") << "<html></html>";
        std::ofstream(outside) << "kept";
        fs::create_symlink(outside, cache / "link");
        first->form.EndOfRun();
    }
    // The cache keeps no file of the run; a link in it keeps its target.
    std::vector<std::string> left;
    for (const fs::directory_entry &e : fs::directory_iterator(cache))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"link"});
    EXPECT_TRUE(fs::exists(outside));

    auto second = LoggedIn();
    TMyTabSheet *balans = second->Page(balansCaption);
    ASSERT_NE(balans, nullptr);
    EXPECT_EQ(second->main.pages.ActiveSheet(), balans);
    EXPECT_TRUE(test::Named<QToolButton>(second->form, "PinButton")->isChecked());
    // The page's stamp equals the session's data stamp, so the page asked the server at login
    // rather than showing a stored answer.
    EXPECT_EQ(balans->PageStamp(), second->S.DataStamp); // asked for at once
    TMyTabSheet *client = second->Page(clientCaption);
    ASSERT_NE(client, nullptr);
    EXPECT_NE(client->Hint().find("#План"_w), std::string::npos); // read from its file again
    EXPECT_EQ(second->Page(spravCaption), nullptr);               // it was closed

    // The client form's page, shown, asks with its form's text again.
    second->pages.SetCurrent(client->Index());
    // Refreshing the shown client page sends its form's text again, so the list fills with at
    // least three accounts.
    second->dispatcher.RefreshFormSheet(client->Index());
    auto *list = FindControlByClass<TMyListBox>(client);
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->count(), 3);
    EXPECT_TRUE(second->dialogs.shown().empty())
        << ::testing::PrintToString(second->dialogs.shownTextsUtf8());
}

#endif
