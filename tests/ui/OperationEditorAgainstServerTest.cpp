// The operation editor against the stand-in server program and its demo
// books: New, Replace, Delete and Inverse of single and multi-line
// operations and the account commands, each with its error answers; after
// every command the journal, as the dispatcher routes its answer, shows the
// result.
#ifdef QDM_SERVER_BIN

#include "DemoLogin.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/TextHelpers.h"
#include "core/Win1251.h"
#include "journal/JournalModel.h"
#include "journal/ui/AccountCommandButtons.h"
#include "journal/ui/EntryGridEvents.h"
#include "journal/ui/JournalGrid.h"
#include "journal/ui/JournalWindows.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationEditorWindow.h"
#include "journal/ui/ToolBarCommands.h"
#include "link/Link.h"
#include "link/LoginSequence.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/MainWindowLink.h"
#include "mainwindow/ui/MainWindowLoginHooks.h"
#include "mainwindow/ui/TForm1.h"
#include "server/ServerProcess.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/TMultiline.h"
#include "widgets/TPageControl.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <filesystem>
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
        form.FunctionButtonClickTimer()->stop();
        ConnectLinkToMainWindow(link, form);
        QObject::connect(&form.Dispatcher(), &AnswerDispatcher::JournalAnswer,
                         [this](const std::string &a) { journalAnswers.push_back(a); });
    }

    void LogIn()
    {
        const std::uint16_t port = server.Port();
        ASSERT_NE(port, 0) << server.Output();
        MainWindowLoginHooks hooks(form);
        LoginDialogFields fields = test::DemoLoginFields(port, box);
        ASSERT_EQ(RunLoginSequence(S, link, fields, hooks).Outcome, LoginOutcome::LoggedIn)
            << ::testing::PrintToString(dialogs.shownTextsUtf8()) << server.Output();
        ASSERT_FALSE(journal.Tree().empty());
        // The commands reload the journal while its page is the active one.
        form.Pages().Activate(form.PageControl1()->widget(0));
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
    void Reload() { form.Dispatcher().ProcessServerAnswer("", "ZZZZ-999", 'O', "J", nullptr); }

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
    TForm1 form{S, link};
    JournalWindows journal{form};
    OperationEditorWindow window{form, journal};
    std::vector<std::string> journalAnswers;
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
    const std::string created = S.CurrentOperationKey;
    ASSERT_TRUE(IsRegisteredOperationKey(created)) << created;
    EXPECT_NE(created, "ABAA-002");
    EXPECT_NE(Journal().find(created), std::string::npos) << Journal();
    ASSERT_EQ(RowsOf(created).size(), 1u);
    EXPECT_EQ(Rows().Cell(RowsOf(created)[0], kJournalAmount), "1234.50");
    EXPECT_EQ(RowsOf("ABAA-002").size(), 1u);

    // Replace: the new operation in place of the one the editor shows.
    OpenJournalOperation(created);
    grid().SetGridCell(1, 1, "999.00");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(&grid());
    ASSERT_EQ(dialogs.shown().size(), 1u) << ::testing::PrintToString(Boxes());
    EXPECT_TRUE(RowsOf(created).empty()) << Journal();
    std::string replaced;
    for (int i = 0; i < Rows().size(); ++i)
        if (Rows().Cell(i, kJournalAmount) == "999.00")
            replaced = Rows().KeyAt(i);
    ASSERT_TRUE(IsRegisteredOperationKey(replaced)) << Journal();

    // Replace again from the stale editor: the check finds it missing.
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
    EXPECT_EQ(RowsOf(S.CurrentOperationKey).size(), 1u);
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
    const std::string group = S.CurrentOperationKey;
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
    for (const char *name : {"EditN0", "EditN1", "EditN2"}) {
        edits.push_back(new QLineEdit(&panel));
        edits.back()->setObjectName(QLatin1String(name));
    }
    auto type = [&](const char *n0, const char *n1, const char *n2, const char *clicked) {
        edits[0]->setText(QString::fromUtf8(n0));
        edits[1]->setText(QString::fromUtf8(n1));
        edits[2]->setText(QString::fromUtf8(n2));
        edits[1]->setProperty("ClickedAccount", QByteArray(clicked));
    };
    type("60", "60.3", "Поставщик ЗАО Новый", "");
    commands().NewFor(edits[2]);
    EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(Boxes());
    EXPECT_EQ(Ask("E [n2 60.3]"), "Поставщик ЗАО Новый");
    // Created again: the server's refusal is shown.
    commands().NewFor(edits[2]);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(Boxes()[0].find("E-31"), std::string::npos);

    // The name changed; then the number, the balance being zero.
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

    // An account with turnovers keeps its number.
    type("", "51", "Расчетный счет", "51");
    edits[1]->setText(QStringLiteral("52"));
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(edits[1]);
    EXPECT_NE(Boxes().back().find("нельзя изменить"), std::string::npos);
    EXPECT_EQ(Ask("E [n2 51]"), "Расчетный счет");

    // Deleted with Shift: the new sub-account goes; an account with
    // sub-accounts stays and the refusal is shown.
    dialogs.clear();
    S.SelectedAccount = "60.4";
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().DeleteWith(true);
    EXPECT_EQ(Ask("E [n2 60.4]").substr(0, 4), "E-12");
    EXPECT_EQ(dialogs.shown().size(), 1u) << ::testing::PrintToString(Boxes());
    S.SelectedAccount = "60";
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().DeleteWith(true);
    EXPECT_NE(Boxes().back().find("E-33"), std::string::npos) << Boxes().back();
}

#endif
