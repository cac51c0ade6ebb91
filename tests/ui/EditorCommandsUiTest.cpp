// New, Replace, Delete and Inverse from the tool bar over a scripted
// server: what is sent, in which order, what is shown, and that the
// editor's rows survive every failure.
#include "EditorFixture.h"
#include "NamedControls.h"
#include "journal/ui/AccountCommandButtons.h"
#include "journal/ui/EntryGridEvents.h"
#include "widgets/PageTabs.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>

using namespace qdm;
using namespace qdm::test;

namespace {

class EditorCommands : public EditorFixture {
public:
    ToolBarCommands &commands() { return window.Commands(); }
    QWidget *InEditor() { return &grid(); }
    std::string Requests() const
    {
        std::string all;
        for (const auto &s : link.sent)
            all += std::string(1, s.kind) + ":" + WinToUtf8(s.request.substr(0, 12)) + "\n";
        return all;
    }
    // Every cell of the grid, row by row.
    std::vector<std::string> Cells()
    {
        std::vector<std::string> cells;
        for (int r = 1; r < grid().GridRowCount(); ++r)
            for (int c = 0; c < grid().columnCount(); ++c)
                cells.push_back(Cell(c, r));
        return cells;
    }
    void Mark(int row) { grid().SetGridCell(0, row, "X"); }
};

bool Holds(const std::vector<std::string> &boxes, const std::string &piece)
{
    for (const auto &b : boxes)
        if (b.find(piece) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST_F(EditorCommands, NewRegistersAndTheJournalShowsTheKey)
{
    Open({IncomeLine()});
    grid().SetGridCell(0, 1, "N");
    answers["J "] = {Utf8ToWin("Журнал|O PD=0 DC=05 MC=03 100.00·Касса·Приход наличных·^50·^51····"
                               "REG·0503·ABAC-101|")};
    commands().NewFor(InEditor());
    const auto o = SentStarting("O ");
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(WinToUtf8(o[0].request), "O PD=0 DC=5 MC=3  100.00 ·Касса·Приход наличных·\x7F"
                                       "50·\x7F"
                                       "51···Взнос·\r\n");
    EXPECT_EQ(o[0].context, "J");
    EXPECT_EQ(o[0].dir, "C:\\BOX\\");
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ABAC-101");
    ASSERT_EQ(journalAnswers.size(), 1u);
    EXPECT_NE(journalAnswers[0].find("ABAC-101"), std::string::npos);
    EXPECT_EQ(Cell(0, 1), "1"); // the row sent gets its number
    EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(Boxes());
}

// After New the editor's rows show the operation registered, its key and
// operator, not those of the operation it was made from: a Delete or a
// Replace right after New would otherwise act on that template operation,
// which the user did not mean.
TEST_F(EditorCommands, AfterNewTheRowsNameTheOperationRegistered)
{
    Open({IncomeLine("100.00", "ABAA-001", "IVANOV")});
    commands().NewFor(InEditor());
    ASSERT_EQ(SentStarting("O ").size(), 1u);
    EXPECT_EQ(Cell(grid().columnCount() - 1, 1), "ABAC-101");
    EXPECT_EQ(Cell(grid().columnCount() - 2, 1), "REG");
    Mark(1);
    link.sent.clear();
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().DeleteWith(false);
    ASSERT_EQ(SentStarting("D ").size(), 1u);
    EXPECT_EQ(SentStarting("D ")[0].request, "D ABAC-101\r\n");
}

// The server refuses the registration: its text becomes the current
// operation key, the error sound plays, and the dispatcher shows the
// framed error and reloads the journal. The rows stay.
TEST_F(EditorCommands, ARefusedNewIsShownByTheDispatcherAndReloadsTheJournal)
{
    std::vector<std::string> sounds;
    QObject::connect(&S, &Session::SoundRequested,
                     [&](const std::string &f) { sounds.push_back(f); });
    S.Sounds.GeneralErrorSoundEdit = home.writeFile("error.wav", "RIFF");
    S.Sounds.OperRegSuccessEdit = home.writeFile("done.wav", "RIFF");
    Open({IncomeLine()});
    grid().SetGridCell(0, 1, "N");
    const std::vector<std::string> before = Cells();
    const std::string refusal = Utf8ToWin("E-24: не заполнено поле ДЕБЕТ");
    answers["O "] = {refusal + "\r\n"};
    main.pageModel.SetCurrentOperationKey("ABAA-001");
    commands().NewFor(InEditor());
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), refusal);
    EXPECT_EQ(sounds, std::vector<std::string>{S.Sounds.GeneralErrorSoundEdit});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    EXPECT_TRUE(Holds(Boxes(), "следующая команда породила ошибку ·O PD=0"));
    EXPECT_TRUE(Holds(Boxes(), "E-24: не заполнено поле ДЕБЕТ"));
    EXPECT_EQ(journalAnswers.size(), 1u);
    EXPECT_EQ(Cells(), before); // nothing typed is lost, marks included
}

// An answer that names no operation, or a link that failed before the
// request went out, is no registration: a success sound and a reloaded
// journal would report a failure as success. A box says so.
TEST_F(EditorCommands, ANewThatFailsShowsTheFailureAndKeepsTheRows)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *shown;
    };
    const Case cases[] = {
        {"not a key", FakeReply("OK"), "OK"},
        {"the empty key", FakeReply("AAAA-000"), "AAAA-000"},
        {"link failure", FakeReply("Error#7 - no connection", LinkOutcome::NoConnection),
         "Error#7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open({IncomeLine()});
        grid().SetGridCell(0, 1, "N");
        const std::vector<std::string> before = Cells();
        answers["O "] = {c.reply};
        dialogs.clear();
        journalAnswers.clear();
        main.pageModel.SetCurrentOperationKey("ABAA-001");
        commands().NewFor(InEditor());
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
        EXPECT_TRUE(Holds(Boxes(), c.shown)) << Boxes()[0];
        EXPECT_TRUE(Holds(Boxes(), "строки редактора сохранены"));
        EXPECT_EQ(Cells(), before); // nothing typed is lost, marks included
        EXPECT_TRUE(journalAnswers.empty());
        EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ABAA-001");
    }
}

// A text that cannot be composed: its reason is shown, then New sends the
// empty text, which registers nothing, and the server's answer is shown.
// Replace sends nothing: it would delete the operations without their
// replacement.
TEST_F(EditorCommands, NewSendsTheEmptyTextWhenComposingFailsOrGivesNothing)
{
    struct Case {
        const char *name;
        std::function<void(EditorCommands &)> edit;
        const char *shown;
    };
    const Case cases[] = {
        {"a middle dot in a cell",
         [](EditorCommands &t) { t.grid().SetGridCell(2, 1, Utf8ToWin("5·0")); }, "ДЕБЕТ"},
        {"a field mark in a cell",
         [](EditorCommands &t) {
             t.grid().SetGridCell(3, 1,
                                  "5\x7F"
                                  "1");
         },
         "КРЕДИТ"},
        {"a line break in a cell", [](EditorCommands &t) { t.grid().SetGridCell(3, 1, "5\n1"); },
         "КРЕДИТ"},
        {"a middle dot in the comment",
         [](EditorCommands &t) {
             t.editor().CommentField()->setPlainText(QString::fromUtf8("a·b"));
         },
         "комментарии"},
        {"a comment longer than its lines",
         [](EditorCommands &t) { t.editor().CommentField()->setPlainText(QString(26, 'z')); },
         "Комментарий слишком длинный"},
        {"an empty field", [](EditorCommands &t) { t.grid().SetGridCell(2, 1, " "); },
         "Ответ на вопрос ДЕБЕТ не найден."},
        {"every row marked", [](EditorCommands &t) { t.Mark(1); }, "Нет строк для регистрации"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open({IncomeLine()});
        c.edit(*this);
        const std::vector<std::string> before = Cells();
        dialogs.clear();
        link.sent.clear();
        journalAnswers.clear();
        answers[""] = {Utf8ToWin("E-04: непpавильная команда\r\n")};
        commands().NewFor(InEditor());
        ASSERT_EQ(link.sent.size(), 2u) << Requests(); // the empty text, then the journal
        EXPECT_EQ(link.sent[0].request, "");
        EXPECT_EQ(link.sent[0].kind, 'O');
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_NE(Boxes()[0].find(c.shown), std::string::npos) << Boxes()[0];
        EXPECT_NE(Boxes()[1].find("E-04"), std::string::npos) << Boxes()[1];
        EXPECT_EQ(journalAnswers.size(), 1u);
        EXPECT_EQ(Cells(), before);
        // Replace refuses as well before anything is deleted.
        dialogs.clear();
        link.sent.clear();
        commands().ReplaceFor(InEditor());
        EXPECT_TRUE(link.sent.empty()) << Requests();
    }
}

TEST_F(EditorCommands, SafeF7AsksAndOnNoSendsNothing)
{
    S.Regimes.F7SafeOperation = true;
    Open({IncomeLine()});
    dialogs.setNextAnswer(BoxAnswer::No);
    commands().NewFor(InEditor());
    EXPECT_TRUE(SentStarting("O ").empty());
    EXPECT_TRUE(Holds(Boxes(), "Вы уверены, что хотите зарегистрировать"));
}

TEST_F(EditorCommands, TheOldYearAsksAndGoesToTheFirstYearsDirectory)
{
    S.FirstYear = S.ReportYear = 2025;
    S.ExchangeDir = "C:\\BOX\\_NY_\\";
    Open({IncomeLine()});
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().NewFor(InEditor());
    ASSERT_EQ(SentStarting("O ").size(), 1u);
    EXPECT_EQ(SentStarting("O ")[0].dir, "C:\\BOX\\");
    EXPECT_TRUE(Holds(Boxes(), "в старом году"));
    // A date in the second year: no question, the current directory.
    dialogs.clear();
    editor().DatePicker()->setDate(QDate(2026, 3, 5));
    commands().NewFor(InEditor());
    EXPECT_EQ(SentStarting("O ").back().dir, "C:\\BOX\\_NY_\\");
    EXPECT_TRUE(dialogs.shown().empty());
}

// A date the editor took in place of the operation's own (31.02 became
// 28.02) is registered only when the user agrees; a date the user picks is
// his own.
TEST_F(EditorCommands, ATakenDateIsAskedBeforeItIsRegistered)
{
    Open({IncomeLine("100.00", "ABAA-001", "REG", "DC=31 MC=02")});
    ASSERT_EQ(editor().DatePicker()->date(), QDate(2026, 2, 28));
    dialogs.setNextAnswer(BoxAnswer::No);
    commands().NewFor(InEditor());
    EXPECT_TRUE(SentStarting("O ").empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("31.02.2026"), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[0].find("Зарегистрировать операции датой 28.02.2026?"), std::string::npos);
    // Replace asks the same before anything is sent.
    dialogs.clear();
    dialogs.setNextAnswer(BoxAnswer::No);
    commands().ReplaceFor(InEditor());
    EXPECT_TRUE(link.sent.empty()) << Requests();
    EXPECT_TRUE(Holds(Boxes(), "Зарегистрировать операции датой"));

    dialogs.clear();
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().NewFor(InEditor());
    ASSERT_EQ(SentStarting("O ").size(), 1u);
    EXPECT_EQ(SentStarting("O ")[0].request.rfind("O PD=0 DC=28 MC=2 ", 0), 0u);
    // A date the user picked: no question.
    editor().DatePicker()->setDate(QDate(2026, 2, 27));
    editor().DatePicker()->setDate(QDate(2026, 2, 28));
    link.sent.clear();
    dialogs.clear();
    commands().NewFor(InEditor());
    EXPECT_EQ(SentStarting("O ").size(), 1u);
    EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(Boxes());
}

// The edited operations are registered before the originals are deleted,
// so that no failure of either step loses an operation.
TEST_F(EditorCommands, ReplaceChecksRegistersThenDeletes)
{
    Open({IncomeLine("100.00", "ABAA-001", "REG"), IncomeLine("100.00", "ABAA-001", "IVANOV")});
    grid().SetGridCell(1, 2, "250.00");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(InEditor());
    EXPECT_EQ(Requests(), "J:J O KEY=ABAA\nO:O PD=0 DC=5 \nO:D ABAA-001\r\n\nO:J O MC=1,12 \n");
    // The different-user question names IVANOV of row 2.
    EXPECT_TRUE(Holds(Boxes(), "created by REG, IVANOV"));
    EXPECT_TRUE(Holds(Boxes(), "different user\r\nIVANOV"));
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ZZZZ-999");
    EXPECT_EQ(journalAnswers.size(), 1u);
}

TEST_F(EditorCommands, ReplaceStopsWhereItsStepFailsAndLosesNoOperation)
{
    struct Case {
        const char *name;
        std::map<std::string, std::vector<FakeReply>> replies;
        const char *sent;  // the first letters of the requests, in order
        const char *shown; // a piece of the box
        bool reloaded;
    };
    const Case cases[] = {
        {"an operation missing",
         {{"J ", {Utf8ToWin("E-25: нет опеpации с ключом ABAA-001")}}},
         "J",
         "Замена не может быть выполнена",
         false},
        {"the check's link fails",
         {{"J ", {FakeReply("Error#7", LinkOutcome::NoConnection)}}},
         "J",
         "Error#7",
         false},
        // The registration fails: nothing is deleted.
        {"the registration refused",
         {{"O ", {Utf8ToWin("E-24: нет счета 99")}}},
         "JO",
         "исходные операции не удалены",
         false},
        {"the registration not sent",
         {{"O ", {FakeReply("Error#7", LinkOutcome::NoConnection)}}},
         "JO",
         "новые операции не зарегистрированы",
         false},
        // Registered, the delete fails: old and new are both in the books.
        {"the delete refused",
         {{"D ", {Utf8ToWin("E-25: нет опеpации с ключом ABAA-001")}}},
         "JODJ",
         "исходные не удалены",
         true},
        {"the delete without удалено",
         {{"D ", {FakeReply("OK")}}},
         "JODJ",
         "исходные не удалены",
         true},
        {"the delete in part",
         {{"D ", {Utf8ToWin("удалено операций: 1\r\nE-25: нет опеpации с ключом X")}}},
         "JODJ",
         "удалены не все заменяемые",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open({IncomeLine()});
        grid().SetGridCell(2, 1, "99");
        const std::vector<std::string> before = Cells();
        answers = c.replies;
        link.sent.clear();
        dialogs.clear();
        journalAnswers.clear();
        dialogs.setNextAnswer(BoxAnswer::Yes);
        commands().ReplaceFor(InEditor());
        EXPECT_EQ(Letters(), c.sent) << Requests();
        EXPECT_TRUE(Holds(Boxes(), c.shown)) << ::testing::PrintToString(Boxes());
        if (std::string(c.sent).find('D') == std::string::npos) {
            EXPECT_EQ(Cells(), before);
        }
        EXPECT_EQ(!journalAnswers.empty(), c.reloaded);
    }
}

// A write whose answer never came after the request may have reached the
// server: its result is unknown, never "not registered"; the rows stay,
// nothing is sent again, and the first answer of a later exchange reloads
// the journal once (from the event loop).
TEST_F(EditorCommands, AWriteWithoutAnswerIsOfUnknownResultUntilTheJournalIsReloaded)
{
    enum class Command { New, Replace, Delete };
    struct Case {
        const char *name;
        Command command;
        std::map<std::string, std::vector<FakeReply>> replies;
        const char *sent;
    };
    const FakeReply lost = FakeReply::Unknown(Utf8ToWin("E-00: Соединение прекращено сервером"),
                                              LinkOutcome::ConnectionClosed);
    const Case cases[] = {
        {"New", Command::New, {{"O ", {lost}}}, "O"},
        // Replace registers first: its delete is sent only after that went
        // through, and the editor then shows the key registered.
        {"Replace, its delete", Command::Replace, {{"D ", {lost}}}, "JOD"},
        {"Replace, its registration", Command::Replace, {{"O ", {lost}}}, "JO"},
        {"Delete", Command::Delete, {{"D ", {lost}}}, "D"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open({IncomeLine()});
        grid().SetGridCell(1, 1, "555.00");
        if (c.command == Command::Delete)
            Mark(1);
        std::vector<std::string> before = Cells();
        if (std::string(c.sent) == "JOD")
            before.back() = "ABAC-101";
        answers = c.replies;
        dialogs.clear();
        journalAnswers.clear();
        dialogs.setNextAnswer(BoxAnswer::Yes);
        switch (c.command) {
        case Command::New:
            commands().NewFor(InEditor());
            break;
        case Command::Replace:
            commands().ReplaceFor(InEditor());
            break;
        case Command::Delete:
            commands().DeleteWith(false);
            break;
        }
        EXPECT_EQ(Letters(), c.sent) << Requests();
        ASSERT_FALSE(Boxes().empty());
        EXPECT_NE(Boxes().back().find("результат неизвестен"), std::string::npos) << Boxes().back();
        EXPECT_FALSE(Holds(Boxes(), "не зарегистрирован"));
        EXPECT_FALSE(Holds(Boxes(), "не удален"));
        EXPECT_EQ(Cells(), before);
        QCoreApplication::processEvents();
        EXPECT_TRUE(journalAnswers.empty());

        // The server answers again: the journal is asked for once, no write.
        link.sent.clear();
        link.SendRequest({"E [n2 50]", 'E', "E", HeaderKind::Options, {}});
        link.SendRequest({"E [n2 51]", 'E', "E", HeaderKind::Options, {}});
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(Letters(), "EEJ") << Requests();
        EXPECT_EQ(journalAnswers.size(), 1u);
        EXPECT_EQ(Cells(), before);
    }
    // An operation's day outside the reporting period: that day's journal.
    S.PeriodToMonth = 2;
    Open({IncomeLine()});
    answers = {{"O ", {lost}}};
    dialogs.clear();
    commands().NewFor(InEditor());
    ASSERT_EQ(Letters(), "O") << Requests() << ::testing::PrintToString(Boxes());
    link.sent.clear();
    link.SendRequest({"E [n2 50]", 'E', "E", HeaderKind::Options, {}});
    QCoreApplication::processEvents();
    ASSERT_EQ(SentStarting("J ").size(), 1u);
    EXPECT_EQ(SentStarting("J ")[0].request, "J O MC=3,3 5,5 ALL") << Requests();
}

// Rows without a key (an operation typed in the editor): Replace sends the
// empty check and the empty delete, then registers the rows.
TEST_F(EditorCommands, ReplaceWithoutAKeyedRowOnlyRegisters)
{
    Open({IncomeLine("100.00", "")});
    answers[""] = {Utf8ToWin("E-04: непpавильная команда\r\n")};
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(InEditor());
    ASSERT_EQ(link.sent.size(), 4u) << Requests();
    EXPECT_EQ(link.sent[0].request, "");
    EXPECT_EQ(link.sent[0].kind, 'J');
    EXPECT_EQ(link.sent[1].request.rfind("O PD=0 DC=5 MC=3 ", 0), 0u);
    EXPECT_EQ(link.sent[2].request, "");
    EXPECT_EQ(link.sent[2].kind, 'O');
    EXPECT_EQ(link.sent[3].request.rfind("J O MC=", 0), 0u);
    EXPECT_TRUE(Holds(Boxes(), "в количестве 0"));
    EXPECT_FALSE(Holds(Boxes(), "different user"));
    EXPECT_EQ(Boxes().size(), 1u) << ::testing::PrintToString(Boxes());
    EXPECT_EQ(Cell(grid().columnCount() - 1, 1), "ABAC-101");
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ZZZZ-999");
}

TEST_F(EditorCommands, ReplaceRefusesRowsOfDifferentDates)
{
    Open({IncomeLine("1", "ABAA-001"), IncomeLine("2", "ABAA-002", "REG", "DC=06 MC=03")});
    commands().ReplaceFor(InEditor());
    EXPECT_TRUE(link.sent.empty()) << Requests();
    EXPECT_TRUE(Holds(Boxes(), "05.03, 06.03"));
}

TEST_F(EditorCommands, ReplaceNeedsTheFocusInTheEditor)
{
    Open({IncomeLine()});
    commands().ReplaceFor(test::Named<PageTabs>(form, "PageControl1"));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(EditorCommands, DeleteSendsOnlyKeysOfRegisteredOperations)
{
    Open({IncomeLine("1", "ABAA-001", "REG"), IncomeLine("2", "AAAA-000"),
          IncomeLine("3", "ZZZZ-999"), IncomeLine("4", "ABAA-004", "PETROV")});
    grid().SetGridCell(5, 2, "");
    for (int r = 1; r <= 4; ++r)
        Mark(r);
    dialogs.setNextAnswer(BoxAnswer::Yes);
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().DeleteWith(false);
    const auto d = SentStarting("D ");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].request, "D ABAA-001\r\nD ABAA-004\r\n");
    EXPECT_EQ(d[0].header.substr(0, 8), "600A5L@@");
    EXPECT_EQ(d[0].context, "J");
    // The warning checks every marked row: PETROV is in row 4.
    EXPECT_TRUE(Holds(Boxes(), "different user\r\nPETROV"));
    EXPECT_EQ(journalAnswers.size(), 1u);
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ZZZZ-999");
}

TEST_F(EditorCommands, DeleteTellsWhatCannotBeDoneAndAPartialFailure)
{
    Open({IncomeLine()});
    commands().DeleteWith(false);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(Holds(Boxes(), "Для удаления пометьте"));
    // A row typed in the editor: marked, but no key to send.
    dialogs.clear();
    grid().SetGridCell(5, 1, "");
    Mark(1);
    commands().DeleteWith(false);
    EXPECT_TRUE(SentStarting("D ").empty());
    EXPECT_TRUE(Holds(Boxes(), "не зарегистрированы"));
    // Deleted in part: the answer with its "E-" is shown, the journal reloaded.
    Open({IncomeLine("1", "ABAA-001"), IncomeLine("2", "ABAA-002")});
    Mark(1);
    Mark(2);
    dialogs.clear();
    answers["D "] = {Utf8ToWin("удалено операций: 1\r\nE-25: нет опеpации с ключом ABAA-002")};
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().DeleteWith(false);
    EXPECT_TRUE(Holds(Boxes(), "E-25: нет опеpации с ключом ABAA-002"));
    EXPECT_EQ(journalAnswers.size(), 1u);
}

TEST_F(EditorCommands, InverseFlipsTheMarks)
{
    Open({IncomeLine("1", "ABAA-001"), IncomeLine("2", "ABAA-002")});
    Mark(2);
    commands().InverseButtonClick();
    EXPECT_EQ(Cell(0, 1), "X");
    EXPECT_EQ(Cell(0, 2), "R");
    test::Named<QToolButton>(form, "InverseButton")->click();
    EXPECT_EQ(Cell(0, 1), "R");
    EXPECT_EQ(Cell(0, 2), "X");
}

TEST_F(EditorCommands, ACommandCannotStartAgainWhileItsRequestsRun)
{
    Open({IncomeLine()});
    int nested = 0;
    during = [&](const LinkRequest &r) {
        if (r.Request.rfind("O ", 0) == 0 && nested++ == 0) {
            commands().NewFor(InEditor()); // a second F7 while the link waits
            commands().DeleteWith(false);  // or another command
        }
    };
    commands().NewFor(InEditor());
    EXPECT_EQ(SentStarting("O ").size(), 1u);
    EXPECT_TRUE(SentStarting("D ").empty());
    EXPECT_FALSE(commands().Running());
}

TEST_F(EditorCommands, WhatTheUserIsTypingInACellIsTaken)
{
    form.show();
    Open({IncomeLine()});
    grid().setCurrentCell(0, 1);
    grid().edit(grid().model()->index(0, 1));
    auto *edit = grid().viewport()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("333.00"));
    commands().NewFor(InEditor());
    ASSERT_EQ(SentStarting("O ").size(), 1u);
    EXPECT_NE(SentStarting("O ")[0].request.find(" 333.00 "), std::string::npos);
}

// The journal is asked for once per event that needs it: a registration
// reloads it once, whether or not the active page (the journal) is then
// refreshed too ("Активной формы"); after a write of unknown result, a
// journal the user asks for himself ends the wait, and nothing asks again.
TEST_F(EditorCommands, TheJournalIsAskedForOncePerEvent)
{
    ASSERT_TRUE(main.pageModel.JournalActive());
    for (const bool refreshActive : {false, true}) {
        SCOPED_TRACE(refreshActive ? "with the active page refreshed" : "alone");
        S.Regimes.AutoRefreshActiveForm = refreshActive;
        Open({IncomeLine()});
        commands().NewFor(InEditor());
        ASSERT_EQ(SentStarting("O ").size(), 1u) << Requests();
        EXPECT_EQ(SentStarting("J ").size(), 1u) << Requests();
        QCoreApplication::processEvents();
        // Another event refreshes the journal as before.
        main.dispatcher.RefreshForms();
        EXPECT_EQ(SentStarting("J ").size(), refreshActive ? 2u : 1u) << Requests();
    }

    S.Regimes.AutoRefreshActiveForm = false;
    Open({IncomeLine()});
    answers = {{"O ", {FakeReply::Unknown("E-00: lost", LinkOutcome::ConnectionClosed)}}};
    dialogs.clear();
    commands().NewFor(InEditor());
    ASSERT_EQ(Letters(), "O") << Requests();
    link.sent.clear();
    main.dispatcher.RefreshFormSheet(kJournalPage); // the user's own reload of the journal
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Letters(), "J") << Requests();
    EXPECT_FALSE(reloads.ReloadPending());
    EXPECT_EQ(WinToUtf8(QStringToWin(test::StatusPanel(form, 0)->text())),
              "Журнал перечитан после команды без ответа: проверьте ее результат.");
}
