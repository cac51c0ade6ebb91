// The journal and the tree of operation kinds after a real login against the
// stand-in server program and its demo books: nine operations in November
// and December 2026 (ABAA-001 .. ABAA-009), and generated ones from January
// to October with groups among them when the server is asked for them.
#ifdef QDM_SERVER_BIN

#include "DemoLogin.h"
#include "EditorPanelStub.h"
#include "EventLoopWaits.h"
#include "MainWindowParts.h"
#include "NamedControls.h"
#include "app/WindowPlacement.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/ui/JournalWindows.h"
#include "link/Link.h"
#include "link/LoginSequence.h"
#include "mainwindow/ui/LinkStatusDisplay.h"
#include "mainwindow/ui/LoginWindowSide.h"
#include "mainwindow/ui/TForm1.h"
#include "server/ServerProcess.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/PageTabs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

// Each test must call LogIn first, because that starts the server process, places the journal and
// the editor windows, and connects the link.
class JournalAgainstServer : public ::testing::Test {
protected:
    // Logs in as REG on 12.12.2026 against a server started with Options.
    void LogIn(std::vector<std::string> options = {})
    {
        InitExeDir();
        PlaceJournalWindows(form, journal);
        form.PlaceEditor(&editorPanel);
        S.ClearLoginTables();
        const fs::path box = work.path() / "Box";
        fs::create_directories(box);
        // Port 0 lets the server pick a free port, which Port() reads back; a 0 from Port() means
        // it failed, and its output is printed.
        std::vector<std::string> args = {"--dir",   box.string(),
                                         "--port",  "0",
                                         "--books", (work.path() / "books.sqlite").string()};
        // Extra options such as "--generate" are appended after the fixed ones.
        args.insert(args.end(), options.begin(), options.end());
        server = std::make_unique<server::test::ServerProcess>(args);
        const std::uint16_t port = server->Port();
        ASSERT_NE(port, 0) << server->Output();
        ConnectLinkToMainWindow(link, form);
        LoginWindowSide hooks(form, dispatcher);
        LoginDialogFields fields = test::DemoLoginFields(port, box);
        // The login date is fixed, so the login day's journal is the same on every run; a failed
        // login prints the dialog texts and the server's output.
        ASSERT_EQ(RunLoginSequence(S, link, fields, hooks, QDate(2026, 12, 12)).Outcome,
                  LoginOutcome::LoggedIn)
            << ::testing::PrintToString(dialogs.shownTextsUtf8()) << server->Output();
        // The form is shown at a fixed size so that splitter sizes and widget geometry are real.
        form.resize(1100, 700);
        form.show();
    }
    // The new period takes effect only at the journal's next request, here through Reload.
    void Period(int fromMonth, int fromDay, int toMonth, int toDay)
    {
        S.PeriodFromMonth = static_cast<std::uint16_t>(fromMonth);
        S.PeriodFromDay = static_cast<std::uint16_t>(fromDay);
        S.PeriodToMonth = static_cast<std::uint16_t>(toMonth);
        S.PeriodToDay = static_cast<std::uint16_t>(toDay);
    }
    // The journal asked for again, as the journal button does.
    std::vector<std::string> Reload()
    {
        // SpeedButton1Click asks the server for the journal again; Shown then reads the grid's
        // keys in row order.
        form.SpeedButton1Click();
        return Shown();
    }
    std::vector<std::string> Shown()
    {
        std::vector<std::string> keys;
        for (int i = 0; i < journal.Grid().Rows().size(); ++i)
            keys.push_back(journal.Grid().Rows().KeyAt(i));
        return keys;
    }
    int RowOf(const std::string &key)
    {
        for (int i = 0; i < journal.Grid().Rows().size(); ++i)
            if (journal.Grid().Rows().KeyAt(i) == key)
                return i;
        // Gives -1 when the key is not in the grid; the callers either assert on it or use it as
        // the current row.
        return -1;
    }
    test::TempHome home;
    test::TempDir work;
    Session S;
    Link link{S};
    test::ScriptedDialogs dialogs{S};
    std::unique_ptr<server::test::ServerProcess> server;
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
    // The journal windows take the dispatcher, so they are built after the main window's parts.
    JournalWindows journal{S, link, commands, dispatcher};
    // The editor's place, for the breadcrumb buttons of these tests.
    QWidget editorPanel;
    // Filled only by tests that connect OperationChosen themselves.
    std::vector<std::pair<OperationNodeRef, std::vector<std::string>>> chosen;
};

using KeyList = std::vector<std::string>;

} // namespace

TEST_F(JournalAgainstServer, AfterTheLoginTheTreeAndTheJournalFill)
{
    LogIn();
    QTreeView *tree = test::Named<QTreeView>(form, "TreeView1");
    const QAbstractItemModel *items = tree->model();
    // There are two top-level items: the plan of operation kinds, shown expanded, and the hot keys
    // with four children.
    ASSERT_EQ(items->rowCount(), 2);
    EXPECT_EQ(WinToUtf8(QStringToWin(items->index(0, 0).data().toString())), "План видов операций");
    EXPECT_TRUE(tree->isExpanded(items->index(0, 0)));
    EXPECT_EQ(items->rowCount(items->index(1, 0)), 4); // the demo's hot keys
    EXPECT_FALSE(journal.Tree().empty());
    // The tree's splitter pane is at least 200 pixels wide once the form is shown.
    EXPECT_GE(test::Named<QSplitter>(form, "Splitter1")->sizes().value(0), 200);
    // The journal of the login's day.
    EXPECT_EQ(Reload(), KeyList{"ABAA-009"});
    EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(dialogs.shownTextsUtf8());
}

TEST_F(JournalAgainstServer, ThePeriodTheOperatorAndTheFiltersChooseTheLines)
{
    LogIn();
    Period(11, 1, 12, 31);
    // The nine operations span November and December; November alone holds five of them.
    EXPECT_EQ(Reload().size(), 9u);
    Period(11, 1, 11, 30);
    EXPECT_EQ(Reload(), (KeyList{"ABAA-001", "ABAA-002", "ABAA-003", "ABAA-004", "ABAA-005"}));
    Period(11, 1, 12, 31);
    // The operator filter keeps only that operator's lines; it is set back to ALL before the next
    // step.
    S.OperatorFilter = "USER=IVANOV";
    EXPECT_EQ(Reload(), (KeyList{"ABAA-003", "ABAA-005", "ABAA-007", "ABAA-009"}));
    S.OperatorFilter = "ALL";

    // The editor's breadcrumb buttons: the path, the comment, the amount.
    test::EditorPanelStub path(&editorPanel, {"Касса"}, "");
    // click() toggles the checked state, and then the action is called directly with the button's
    // source, as a real press would reach it.
    path.Buttons[1]->click();
    journal.Actions().JournalToolButtonClick(path.Buttons[1], path.Source(path.Buttons[1]));
    EXPECT_EQ(Shown(), (KeyList{"ABAA-002", "ABAA-006", "ABAA-008"}));
    EXPECT_EQ(Reload(), (KeyList{"ABAA-002", "ABAA-006", "ABAA-008"})); // a refresh keeps it
    // Released: the journal's next refresh shows every line again.
    path.Buttons[1]->click();
    journal.Actions().JournalToolButtonClick(path.Buttons[1], path.Source(path.Buttons[1]));
    EXPECT_EQ(Reload().size(), 9u);
    // The stub's widgets are deleted so the next stub gets an empty panel.
    qDeleteAll(editorPanel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));

    // The comment filter matches a fragment of a word.
    test::EditorPanelStub comment(&editorPanel, {}, "зарплат");
    comment.Buttons[0]->click();
    journal.Actions().JournalToolButtonClick(comment.Buttons[0],
                                             comment.Source(comment.Buttons[0]));
    EXPECT_EQ(Shown(), (KeyList{"ABAA-005", "ABAA-006"}));
    comment.Buttons[0]->click();
    journal.Actions().JournalToolButtonClick(comment.Buttons[0],
                                             comment.Source(comment.Buttons[0]));
    qDeleteAll(editorPanel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));

    // The amount bounds alone pick three operations.
    test::EditorPanelStub amount(&editorPanel, {}, "", "30000", "60000");
    amount.Buttons[0]->click();
    journal.Actions().JournalToolButtonClick(amount.Buttons[0], amount.Source(amount.Buttons[0]));
    EXPECT_EQ(Shown(), (KeyList{"ABAA-003", "ABAA-004", "ABAA-007"}));
    EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(dialogs.shownTextsUtf8());
}

TEST_F(JournalAgainstServer, TheJournalJumpShowsTheDayOfTheOperation)
{
    LogIn();
    QObject::connect(&journal.Actions(), &JournalActions::OperationChosen,
                     [this](const OperationNodeRef &n, const std::vector<std::string> &l) {
                         chosen.emplace_back(n, l);
                     });
    // The jump's input is the server's real answer to a key query, sent straight through the link.
    const LinkReply reply = link.SendRequest({"J O KEY=ABAA-003", 'J', "TabSheet", {}, {}});
    ASSERT_TRUE(reply.Answered()) << WinToUtf8(reply.Answer);
    ASSERT_TRUE(journal.Actions().JumpToOperation(reply.Answer, S.ReportYear));
    EXPECT_EQ(Shown(), KeyList{"ABAA-003"});
    EXPECT_EQ(journal.Grid().CurrentRow(), 0);
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ABAA-003");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(WinToUtf8(chosen[0].first->Text), "Поступление товара");
}

TEST_F(JournalAgainstServer, AutotrackOpensTheRowsOperationAfterItsDelay)
{
    LogIn();
    QObject::connect(&journal.Actions(), &JournalActions::OperationChosen,
                     [this](const OperationNodeRef &n, const std::vector<std::string> &l) {
                         chosen.emplace_back(n, l);
                     });
    Period(11, 1, 12, 31);
    Reload();
    const int row = RowOf("ABAA-006");
    ASSERT_GE(row, 0);
    commands[Command::TraceButton]->setChecked(true);
    journal.Grid().SetCurrentRow(row);
    journal.Grid().StringGrid1Click();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(test::RunUntil([&] { return !chosen.empty(); }));
    // The bound is 450 rather than the delay itself to leave room for timer slack.
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_EQ(WinToUtf8(chosen[0].first->Text), "Расход наличных");
    // A single row outside any group hands its own line alone.
    EXPECT_EQ(chosen[0].second,
              std::vector<std::string>{std::string(journal.Grid().Rows()[row].Line())});
}

TEST_F(JournalAgainstServer, PostingsAndDocumentOfTheCurrentOperation)
{
    LogIn();
    Period(11, 1, 12, 31);
    Reload();
    journal.Grid().SetCurrentRow(RowOf("ABAA-002"));
    test::Named<QToolButton>(form, "LeafButton")->click();
    // The postings popup is captioned with the operation's key.
    QWidget *popup = test::WindowCaptioned(&form, "ABAA-002");
    ASSERT_NE(popup, nullptr);
    const std::string postings =
        WinToUtf8(QStringToWin(popup->findChild<QTextEdit *>()->toPlainText()));
    EXPECT_NE(postings.find("Проводки операции ABAA-002"), std::string::npos) << postings;
    EXPECT_NE(postings.find("20000.00"), std::string::npos) << postings;

    test::Named<QToolButton>(form, "SpeedButton8")->click();
    // The document opens as a new page, found here by its caption.
    QWidget *page = FindPageByCaption(test::Named<PageTabs>(form, "PageControl1"),
                                      "Запрос еще не обрабатывается"_w);
    ASSERT_NE(page, nullptr);
    const std::string document =
        WinToUtf8(QStringToWin(FindControlByClass<QTextEdit>(page)->toPlainText()));
    EXPECT_NE(document.find("№ ABAA-002"), std::string::npos) << document;
    EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(dialogs.shownTextsUtf8());
}

// Generated operations hold groups: the members of the group around a row
// are what autotrack hands on, without the brace rows.
TEST_F(JournalAgainstServer, AGroupIsCollectedWithoutItsBraceRows)
{
    // "--generate" adds generated operations from January to October, with groups among them.
    LogIn({"--generate", "400"});
    Period(1, 1, 10, 31);
    Reload();
    const JournalRows &rows = journal.Grid().Rows();
    int open = -1;
    // The search stops at the first "{" row, whose amount column holds the group's member count.
    for (int i = 0; i < rows.size() && open < 0; ++i)
        if (rows[i].OperationText() == "{")
            open = i;
    ASSERT_GE(open, 0) << "no group among the generated operations";
    const int members = std::stoi(std::string(rows[open].AmountText()));
    ASSERT_GE(members, 2);
    // The current row is set to the group's first member.
    journal.Grid().SetCurrentRow(open + 1);
    const std::vector<std::string> lines = journal.Actions().CollectJournalLines();
    ASSERT_EQ(static_cast<int>(lines.size()), members);
    for (int i = 0; i < members; ++i) {
        // Each collected line is a member line, and every member carries the key of the opening
        // brace.
        EXPECT_EQ(lines[static_cast<size_t>(i)], rows[open + 1 + i].Line());
        EXPECT_EQ(rows[open + 1 + i].Key(), rows[open].Key());
    }
    // The closing brace follows directly after the last member, so no brace row is among the
    // collected lines.
    EXPECT_EQ(rows[open + members + 1].OperationText(), "}");
}

#endif
