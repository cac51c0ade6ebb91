// The operation editor against the stand-in server program and its demo
// books: New, Replace, Delete and Inverse of single and multi-line
// operations and the account commands, each with its error answers; after
// every command the journal, as the dispatcher routes its answer, shows the
// result.
#ifdef QDM_SERVER_BIN

#include "DemoLogin.h"
#include "MainWindowParts.h"
#include "NamedControls.h"
#include "app/WindowPlacement.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/JournalModel.h"
#include "journal/ui/AccountCommandButtons.h"
#include "journal/ui/AccountEditor.h"
#include "journal/ui/EntryGridEvents.h"
#include "journal/ui/JournalGrid.h"
#include "journal/ui/JournalWindows.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationEditorWindow.h"
#include "journal/ui/ToolBarCommands.h"
#include "link/Link.h"
#include "link/LoginSequence.h"
#include "link/ui/LinkWaitWindow.h"
#include "link/ui/TRegDlg.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/LinkStatusDisplay.h"
#include "mainwindow/ui/LoginWindowSide.h"
#include "mainwindow/ui/OpenFormsKeeping.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "server/ServerProcess.h"
#include "settings/OpenFormsRecord.h"
#include "settings/UserSettingsFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"
#include "widgets/PageTabs.h"
#include "widgets/TMultiline.h"
#include "widgets/TMyListBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

class EditorAgainstServer : public ::testing::Test {
public:
    EditorAgainstServer()
    {
        InitExeDir();
        S.ClearLoginTables();
        PlaceJournalWindows(form, journal);
        PlaceOperationEditor(form, main.pages, window);
        ConnectLinkToMainWindow(link, form);
        QObject::connect(&dispatcher, &AnswerDispatcher::JournalArrived,
                         [this](const std::string &a) { journalAnswers.push_back(a); });
    }

    void LogIn()
    {
        const std::uint16_t port = server.Port();
        ASSERT_NE(port, 0) << server.Output();
        LoginWindowSide hooks(form, dispatcher);
        hooks.SetOpenFormsKeeper(keeper);
        LoginDialogFields fields = test::DemoLoginFields(port, box);
        ASSERT_EQ(RunLoginSequence(S, link, fields, hooks).Outcome, LoginOutcome::LoggedIn)
            << ::testing::PrintToString(dialogs.shownTextsUtf8()) << server.Output();
        ASSERT_FALSE(journal.Tree().empty());
        // The commands reload the journal while its page is the active one.
        pages.SetCurrent(kJournalPage);
        S.PeriodFromMonth = S.PeriodFromDay = 1;
        S.PeriodToMonth = 12;
        S.PeriodToDay = 31;
        Reload();
        ASSERT_GE(Rows().size(), 9) << Journal();
        dialogs.clear();
    }

    const JournalRows &Rows() { return journal.Grid().Rows(); }
    // The journal's operation rows of a key (0-based), a group's brace rows
    // left out; none when it shows no such row.
    std::vector<int> RowsOf(const std::string &key)
    {
        std::vector<int> rows;
        for (int i = 0; i < Rows().size(); ++i)
            if (Rows().KeyAt(i) == key && Rows().Cell(i, kJournalText) != "{" &&
                Rows().Cell(i, kJournalText) != "}")
                rows.push_back(i);
        return rows;
    }
    // Opens the journal's operation of the key as autotrack would: its row,
    // or the members of its group.
    void OpenJournalOperation(const std::string &key)
    {
        const std::vector<int> rows = RowsOf(key);
        ASSERT_FALSE(rows.empty()) << key << "\n" << Journal();
        journal.Grid().SetCurrentRow(rows.front());
        editor().OpenOperation(journal.Actions().CollectJournalLines());
        ASSERT_NE(editor().Grid(), nullptr) << key;
    }
    void Reload() { dispatcher.ProcessServerAnswer("", "ZZZZ-999", 'O', "J"); }

    OperationEditor &editor() { return window.Editor(); }
    TMultiline &grid() { return *editor().Grid(); }
    ToolBarCommands &commands() { return window.Commands(); }
    std::string Journal() const
    {
        return journalAnswers.empty() ? std::string() : WinToUtf8(journalAnswers.back());
    }
    std::vector<std::string> Boxes() const { return dialogs.shownTextsUtf8(); }
    std::string Ask(const std::string &utf8)
    {
        return WinToUtf8(TrimCopy(
            link.SendRequest({Utf8ToWin(utf8), 'E', "E", HeaderKind::Options, {}}).Answer));
    }

    test::TempHome home;
    test::TempDir work;
    fs::path box = [this] {
        const fs::path p = work.path() / "Box";
        fs::create_directories(p);
        return p;
    }();
    server::test::ServerProcess server{
        {"--dir", box.string(), "--port", "0", "--books", (work.path() / "books.sqlite").string()}};
    Session S;
    Link link{S};
    test::ScriptedDialogs dialogs{S};
    CommandActions actions;
    test::MainWindowParts main{S, link, actions};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
    JournalWindows journal{S, link, actions, dispatcher};
    OperationEditorWindow window{{S, link, actions, dispatcher}, journal};
    std::vector<std::string> journalAnswers;
    // The keeper of the open forms, for the tests that record them.
    OpenFormsKeeper *keeper = nullptr;
};

} // namespace

TEST_F(EditorAgainstServer, NewReplaceDeleteOfASingleOperation)
{
    LogIn();
    OpenJournalOperation("ABAA-002");
    // New: the amount changed, registered under the server's key.
    grid().SetGridCell(1, 1, "1234.50");
    commands().NewFor(&grid());
    ASSERT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(Boxes());
    const std::string created = main.pageModel.CurrentOperationKey();
    ASSERT_TRUE(IsRegisteredOperationKey(created)) << created;
    EXPECT_NE(created, "ABAA-002");
    EXPECT_NE(Journal().find(created), std::string::npos) << Journal();
    ASSERT_EQ(RowsOf(created).size(), 1u);
    EXPECT_EQ(Rows().Cell(RowsOf(created)[0], kJournalAmount), "1234.50");
    EXPECT_EQ(RowsOf("ABAA-002").size(), 1u);
    // The editor shows the operation registered, not its template.
    EXPECT_EQ(grid().GridCell(grid().columnCount() - 1, 1), created);

    // Replace: the new operation in place of the one the editor shows; the
    // journal stays at the row the user was on.
    OpenJournalOperation(created);
    const int where = journal.Grid().CurrentRow();
    ASSERT_GT(where, 0);
    grid().SetGridCell(1, 1, "999.00");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(&grid());
    EXPECT_EQ(journal.Grid().CurrentRow(), std::min(where, Rows().size() - 1));
    ASSERT_EQ(dialogs.shown().size(), 1u) << ::testing::PrintToString(Boxes());
    EXPECT_TRUE(RowsOf(created).empty()) << Journal();
    std::string replaced;
    for (int i = 0; i < Rows().size(); ++i)
        if (Rows().Cell(i, kJournalAmount) == "999.00")
            replaced = Rows().KeyAt(i);
    ASSERT_TRUE(IsRegisteredOperationKey(replaced)) << Journal();

    // The editor shows the replacement it registered, as its own operation.
    EXPECT_EQ(grid().GridCell(grid().columnCount() - 1, 1), replaced);
    EXPECT_EQ(grid().GridCell(grid().columnCount() - 2, 1), "REG");
    // Replace of an operation deleted meanwhile: the check finds it missing.
    grid().SetGridCell(grid().columnCount() - 1, 1, created);
    dialogs.clear();
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(&grid());
    EXPECT_NE(Boxes().back().find("Замена не может быть выполнена"), std::string::npos)
        << ::testing::PrintToString(Boxes());

    // Delete the replacement.
    OpenJournalOperation(replaced);
    grid().SetGridCell(0, 1, "X");
    dialogs.clear();
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().DeleteWith(false);
    EXPECT_TRUE(RowsOf(replaced).empty()) << Journal();
    EXPECT_EQ(dialogs.shown().size(), 1u) << ::testing::PrintToString(Boxes());
    // Deleting it again: the server's error is shown.
    dialogs.clear();
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().DeleteWith(false);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_NE(Boxes().back().find("E-25"), std::string::npos) << Boxes().back();
}

// True once every thread of the process has stopped (SIGSTOP takes effect
// when each thread next leaves the kernel).
static bool AllThreadsStopped(pid_t Pid)
{
    const fs::path tasks = "/proc/" + std::to_string(Pid) + "/task";
    std::error_code ec;
    for (const auto &t : fs::directory_iterator(tasks, ec)) {
        std::ifstream stat(t.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'T')
            return false;
    }
    return !ec;
}

// F7 while the server is frozen (SIGSTOP), "Стоп", then the server resumes.
// Over the exchange directory the request was not claimed yet: it is taken
// back and truly not registered. Over the bridge the frame was already
// sent: the result is unknown, the server registers it once it resumes, the
// client never sends it again, and the next answer reloads the journal.
TEST_F(EditorAgainstServer, StoppedRegistrationToAFrozenServer)
{
    LogIn();
    struct Case {
        bool tcp;
        const char *amount;
        std::size_t registered;
    };
    for (const Case &c : {Case{false, "771.01", 0}, Case{true, "772.02", 1}}) {
        SCOPED_TRACE(c.tcp ? "bridge" : "exchange directory");
        S.TcpMode = c.tcp;
        OpenJournalOperation("ABAA-002");
        grid().SetGridCell(1, 1, c.amount);
        dialogs.clear();
        // The wait window, its "Стоп" pressed as soon as it shows.
        LinkWaitWindow wait(&form, std::chrono::milliseconds(300));
        QObject::connect(&wait, &LinkWaitWindow::Shown, [&wait] {
            QMetaObject::invokeMethod(wait.StopButton, "click", Qt::QueuedConnection);
        });
        link.SetWaitObserver(&wait);
        ASSERT_EQ(::kill(server.Pid(), SIGSTOP), 0);
        for (int i = 0; i < 500 && !AllThreadsStopped(server.Pid()); ++i)
            QThread::msleep(2);
        ASSERT_TRUE(AllThreadsStopped(server.Pid()));
        commands().NewFor(&grid());
        link.SetWaitObserver(nullptr);
        ASSERT_EQ(::kill(server.Pid(), SIGCONT), 0);

        ASSERT_EQ(Boxes().size(), 1u) << ::testing::PrintToString(Boxes());
        const bool toldUnknown = Boxes()[0].find("результат неизвестен") != std::string::npos;
        const bool toldNotRegistered = Boxes()[0].find("не зарегистрирована") != std::string::npos;
        EXPECT_EQ(toldUnknown, c.tcp) << Boxes()[0];
        EXPECT_EQ(toldNotRegistered, !c.tcp) << Boxes()[0];
        EXPECT_EQ(grid().GridCell(1, 1), c.amount); // the rows stay

        // The next exchange that brings an answer reloads the journal by
        // itself (from the event loop), only after a result left unknown.
        std::size_t found = 0;
        for (int tries = 0; tries < 50; ++tries) {
            const std::size_t loads = journalAnswers.size();
            EXPECT_FALSE(Ask("E [n2 60]").empty());
            QCoreApplication::processEvents();
            if (tries == 0) {
                EXPECT_EQ(journalAnswers.size(), loads + (c.tcp ? 1 : 0));
            }
            Reload();
            found = 0;
            for (int i = 0; i < Rows().size(); ++i)
                found += Rows().Cell(i, kJournalAmount) == c.amount;
            if (found >= c.registered && tries >= 3)
                break;
            QThread::msleep(100);
        }
        EXPECT_EQ(found, c.registered) << Journal();
        for (const auto &e : fs::directory_iterator(box))
            EXPECT_FALSE(e.path().extension() == ".IN" || e.path().extension() == ".OUT")
                << e.path();
    }
}

// A login as another user from the login dialog (as the menu shows it
// again) lets the pages and the editor's rows of the user before go (his
// pages are recorded in his own file first): nothing of his is shown to, or
// saved as, the next one.
TEST_F(EditorAgainstServer, ALoginAsAnotherUserLetsThePagesAndRowsOfTheOneBeforeGo)
{
    keeper = new OpenFormsKeeper(form, pages);
    LogIn();
    OpenJournalOperation("ABAA-002");
    grid().SetGridCell(1, 1, "4321.00");
    dispatcher.SendAndProcess("R SPRAV", 'R', "TabSheet");
    const std::string caption = S.FormCaptionByName("SPRAV");
    QPointer<QWidget> page = main.pages.SheetOf(pages.IndexOf(caption));
    ASSERT_FALSE(page.isNull());
    const std::string regFile = UserIniPath(S);

    LoginWindowSide hooks(form, dispatcher);
    hooks.SetOpenFormsKeeper(keeper);
    TRegDlg dialog(S, link, &hooks, [] { return false; });
    dialog.Timer1Timer();
    auto logInFromDialog = [&](const char *user, const char *password) {
        dialog.TCPRadioButton->click();
        dialog.HostPortComboBox->setEditText(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
        dialog.DirComboBox->setEditText(QString::fromStdString(box.string()));
        dialog.UserComboBox->setEditText(QString::fromLatin1(user));
        dialog.PassWordEdit->setText(QString::fromLatin1(password));
        dialog.Button1->click();
        return dialog.LastResult().Outcome;
    };
    ASSERT_EQ(logInFromDialog("IVANOV", "2"), LoginOutcome::LoggedIn)
        << ::testing::PrintToString(Boxes());
    // The page is closed and empty (pages are kept for the whole run).
    ASSERT_FALSE(page.isNull());
    auto tabShown = [&] {
        return test::Named<PageTabs>(form, "PageControl1")
            ->isTabVisible(test::Named<PageTabs>(form, "PageControl1")->indexOf(page));
    };
    EXPECT_FALSE(tabShown());
    for (TMyListBox *list : page->findChildren<TMyListBox *>())
        EXPECT_EQ(list->count(), 0);
    const int index = pages.IndexOf(caption);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(pages.At(index).Lines.empty());
    EXPECT_TRUE(pages.At(index).Answer.empty());
    EXPECT_EQ(editor().Grid(), nullptr);
    EXPECT_NE(UserIniPath(S), regFile);
    // REG's pages went to REG's file, and at the end of the run none of
    // them goes to IVANOV's.
    auto savesSprav = [](const std::string &file) {
        const std::vector<SavedFormPage> pages = ReadOpenFormsRecord(file).Pages;
        return std::ranges::any_of(
            pages, [](const SavedFormPage &p) { return SavedFormName(p.Hint) == "SPRAV"; });
    };
    EXPECT_TRUE(savesSprav(regFile));
    ASSERT_TRUE(keeper->SaveOpenForms());
    EXPECT_EQ(keeper->UserFile(), UserIniPath(S));
    EXPECT_FALSE(savesSprav(UserIniPath(S)));

    // The same user again keeps what is open.
    dispatcher.SendAndProcess("R SPRAV", 'R', "TabSheet");
    ASSERT_TRUE(tabShown());
    ASSERT_EQ(logInFromDialog("IVANOV", "2"), LoginOutcome::LoggedIn);
    EXPECT_TRUE(tabShown());
    EXPECT_FALSE(pages.At(index).Lines.empty());
}

TEST_F(EditorAgainstServer, ServerRefusalsKeepTheRowsAndSayWhatHappened)
{
    LogIn();
    OpenJournalOperation("ABAA-002");
    grid().SetGridCell(2, 1, "99999"); // no such account
    const std::string before = grid().GridCell(2, 1);
    const size_t rows = static_cast<size_t>(Rows().size());
    commands().NewFor(&grid());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(Boxes()[0].find("следующая команда породила ошибку"), std::string::npos);
    EXPECT_NE(Boxes()[0].find("E-24"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(grid().GridCell(2, 1), before);
    Reload();
    EXPECT_EQ(static_cast<size_t>(Rows().size()), rows);

    // Replace whose registration the server refuses: the original stays in
    // the books, nothing is deleted, the rows are kept.
    dialogs.clear();
    journalAnswers.clear();
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(&grid());
    EXPECT_NE(Boxes().back().find("исходные операции не удалены"), std::string::npos)
        << ::testing::PrintToString(Boxes());
    EXPECT_NE(Boxes().back().find("E-24"), std::string::npos) << Boxes().back();
    Reload();
    EXPECT_EQ(RowsOf("ABAA-002").size(), 1u) << Journal();
    EXPECT_EQ(static_cast<size_t>(Rows().size()), rows);
    EXPECT_EQ(grid().GridCell(2, 1), before);
    // New registers the rows once the account is right.
    grid().SetGridCell(2, 1, "50");
    dialogs.clear();
    commands().NewFor(&grid());
    EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(Boxes());
    EXPECT_EQ(RowsOf(main.pageModel.CurrentOperationKey()).size(), 1u);
}

TEST_F(EditorAgainstServer, AMultiLineOperationIsRegisteredReplacedAndDeleted)
{
    LogIn();
    OpenJournalOperation("ABAA-002");
    auto *events = grid().findChild<EntryGridEvents *>();
    grid().setCurrentCell(0, 1);
    events->AttheBottom1Click(); // a second row, a copy
    grid().SetGridCell(1, 2, "10.00");
    commands().NewFor(&grid());
    ASSERT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(Boxes());
    const std::string group = main.pageModel.CurrentOperationKey();
    ASSERT_EQ(RowsOf(group).size(), 2u) << Journal();
    EXPECT_EQ(Rows().Cell(RowsOf(group)[0] - 1, kJournalText), "{");
    EXPECT_EQ(Rows().Cell(RowsOf(group)[1] + 1, kJournalText), "}");

    // Opened as autotrack does (the group's members), one amount changed.
    OpenJournalOperation(group);
    ASSERT_EQ(grid().rowCount(), 2);
    grid().SetGridCell(1, 2, "11.00");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(&grid());
    EXPECT_TRUE(RowsOf(group).empty()) << Journal();
    std::string replaced;
    for (int i = 0; i < Rows().size(); ++i)
        if (Rows().Cell(i, kJournalAmount) == "11.00")
            replaced = Rows().KeyAt(i);
    ASSERT_EQ(RowsOf(replaced).size(), 2u) << Journal();

    // Inverse marks both rows; Delete removes the group.
    OpenJournalOperation(replaced);
    commands().InverseButtonClick();
    EXPECT_EQ(grid().GridCell(0, 1), "X");
    EXPECT_EQ(grid().GridCell(0, 2), "X");
    dialogs.clear();
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().DeleteWith(false);
    EXPECT_TRUE(RowsOf(replaced).empty()) << Journal();
}

TEST_F(EditorAgainstServer, AccountsAreCreatedRenamedAndDeleted)
{
    LogIn();
    QWidget panel;
    std::vector<QLineEdit *> edits;
    // The editor of the clicked line's account, typed in.
    auto type = [&](const char *n0, const char *n1, const char *n2, const char *clicked,
                    bool deletable = true) {
        const auto made =
            AccountEditor::Make(panel, form.font(), clicked, n0, Utf8ToWin(n2), deletable)->Edits();
        edits.assign(made.begin(), made.end());
        edits[1]->setText(QString::fromUtf8(n1));
    };
    type("60", "60.3", "Поставщик ЗАО Новый", "");
    commands().NewFor(edits[2]);
    EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(Boxes());
    EXPECT_EQ(Ask("E [n2 60.3]"), "Поставщик ЗАО Новый");
    // Created again: the server's refusal is shown.
    commands().NewFor(edits[2]);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(Boxes()[0].find("E-31"), std::string::npos);

    // The name changed; then the number of an account that may be deleted.
    dialogs.clear();
    type("60", "60.3", "Поставщик ЗАО Старый", "60.3");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(edits[2]);
    EXPECT_EQ(Ask("E [n2 60.3]"), "Поставщик ЗАО Старый");
    type("60", "60.4", "Поставщик ЗАО Старый", "60.3");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(edits[1]);
    EXPECT_EQ(Ask("E [n2 60.4]"), "Поставщик ЗАО Старый");
    EXPECT_EQ(Ask("E [n2 60.3]").substr(0, 4), "E-12");
    EXPECT_EQ(dialogs.shown().size(), 2u) << ::testing::PrintToString(Boxes());

    // An account with turnovers (the form list found it not deletable)
    // keeps its number.
    type("", "51", "Расчетный счет", "51", false);
    edits[1]->setText(QStringLiteral("52"));
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(edits[1]);
    EXPECT_NE(Boxes().back().find("нельзя изменить"), std::string::npos);
    EXPECT_EQ(Ask("E [n2 51]"), "Расчетный счет");

    // Deleted with Shift: the new sub-account goes; an account with
    // sub-accounts stays and the refusal is shown.
    dialogs.clear();
    actions.ChooseAccount("60.4");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().DeleteWith(true);
    EXPECT_EQ(Ask("E [n2 60.4]").substr(0, 4), "E-12");
    EXPECT_EQ(dialogs.shown().size(), 1u) << ::testing::PrintToString(Boxes());
    actions.ChooseAccount("60");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().DeleteWith(true);
    EXPECT_NE(Boxes().back().find("E-33"), std::string::npos) << Boxes().back();
}

#endif
