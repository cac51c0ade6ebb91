// The form pages' tools against the stand-in server program and its demo
// books, after a real login: every kind of question answered and carried
// with the mode key and the grid's record, the function buttons of form
// lines, every shape of soft command (with the desktop's calls recorded),
// the journal jump falling back to the first year, and the console.
#ifdef QDM_SERVER_BIN

#include "DemoLogin.h"
#include "EntryGridSample.h"
#include "EventLoopWaits.h"
#include "FormPageToolsSupport.h"
#include "MainWindowParts.h"
#include "NamedControls.h"
#include "core/TextPieces.h"
#include "journal/EntryGridModel.h"
#include "journal/ui/JournalWindows.h"
#include "link/Link.h"
#include "link/LoginSequence.h"
#include "mainwindow/ui/LinkStatusDisplay.h"
#include "mainwindow/ui/LoginWindowSide.h"
#include "mainwindow/ui/SoftCommandRunner.h"
#include "server/ServerProcess.h"
#include "settings/FunctionKeyArguments.h"
#include "widgets/ControlProperties.h"
#include "widgets/ControlState.h"
#include "widgets/TMultiline.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <filesystem>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

const std::string D = "·"_w;

class AgainstServer : public ::testing::Test {
protected:
    void Start(bool YearChange)
    {
        InitExeDir();
        S.ClearLoginTables();
        const fs::path box = work.path() / "Box";
        fs::create_directories(YearChange ? box / "_NY_" : box);
        books = work.path() / "books.sqlite";
        server = std::make_unique<server::test::ServerProcess>(std::vector<std::string>{
            "--dir", box.string(), "--port", "0", "--books", books.string()});
        const std::uint16_t port = server->Port();
        ASSERT_NE(port, 0) << server->Output();
        main = std::make_unique<test::MainWindowParts>(S, recording, commands);
        form = &main->form;
        ConnectLinkToMainWindow(link, *form);
        interaction =
            std::make_unique<FormPageTools>(*form, main->dispatcher, main->pages, &desktop);
        LoginWindowSide hooks(*form, main->dispatcher);
        LoginDialogFields fields = test::DemoLoginFields(port, box);
        // In a year change the computer is already in the year after the
        // demo books' working year (2026).
        const QDate today = YearChange ? QDate(2027, 1, 10) : QDate::currentDate();
        ASSERT_EQ(RunLoginSequence(S, link, fields, hooks, today).Outcome, LoginOutcome::LoggedIn)
            << ::testing::PrintToString(dialogs.shownTextsUtf8()) << server->Output();
    }
    TMyTabSheet *Open(const std::string &Name)
    {
        main->dispatcher.SendAndProcess("R " + Name, 'R', "TabSheet", Asker::User);
        return Page(Name);
    }
    TMyTabSheet *Page(const std::string &Name) const
    {
        return qobject_cast<TMyTabSheet *>(FindPageByCaption(
            test::Named<PageTabs>(*form, "PageControl1"), S.FormCaptionByName(Name)));
    }
    static TMyListBox *List(QWidget *Page)
    {
        return FindControlByClassAndName<TMyListBox>(Page, "MyListBox");
    }
    static std::string Line(QWidget *Page, int Row)
    {
        TMyListBox *list = List(Page);
        return Row < list->count() ? WinToUtf8(QStringToWin(list->LineText(Row))) : "";
    }
    static int RowStarting(QWidget *Page, const std::string &Utf8)
    {
        TMyListBox *list = List(Page);
        for (int i = 0; i < list->count(); ++i)
            if (WinToUtf8(QStringToWin(list->LineText(i))).rfind(Utf8, 0) == 0)
                return i;
        return -1;
    }
    static QWidget *Questions(QWidget *Page) { return FindChildByName(Page, "QuestionsPanel"); }
    template <class T> static std::vector<T *> Inputs(QWidget *Page)
    {
        std::vector<T *> out;
        for (QWidget *w : ChildWidgets(Questions(Page)))
            if (auto *t = qobject_cast<T *>(w))
                out.push_back(t);
        return out;
    }
    // Types Text into the page's only edit and presses Enter.
    void Answer(QWidget *Page, const std::string &Utf8)
    {
        const auto edits = Inputs<QLineEdit>(Page);
        ASSERT_EQ(edits.size(), 1u);
        edits[0]->setText(QString::fromStdString(Utf8));
        test::Press(*form, edits[0], Qt::Key_Return);
    }
    const test::RecordingLink::Sent *LastSent(char Kind) const
    {
        for (auto it = recording.sent.rbegin(); it != recording.sent.rend(); ++it)
            if (it->kind == Kind)
                return &*it;
        return nullptr;
    }
    void Key(int Key) { emit form->KeyPressed(Key, Qt::NoModifier); }

    test::TempHome home;
    test::TempDir work;
    fs::path books;
    Session S;
    test::ScriptedDialogs dialogs{S};
    Link link{S};
    test::RecordingLink recording{S, link};
    std::unique_ptr<server::test::ServerProcess> server;
    test::RecordingDesktop desktop;
    CommandActions commands;
    std::unique_ptr<test::MainWindowParts> main;
    TForm1 *form = nullptr;
    std::unique_ptr<FormPageTools> interaction;
};

} // namespace

TEST_F(AgainstServer, EveryKindOfQuestionIsAnsweredAndCarried)
{
    // The user's saved arguments of the period form: one pressed button.
    ASSERT_TRUE(SaveArguments(home.dir() + "REG.ini", "OBPER",
                              {{"Shift-F1", "СЧЕТА 6"_w, "6", "", "Да"_w, "счета на 6"_w}}));
    ASSERT_NO_FATAL_FAILURE(Start(false));

    TMyTabSheet *rests = Open("OSTATKI"); // Yes/No
    ASSERT_NE(rests, nullptr);
    EXPECT_EQ(rests->PageStamp(), S.DataStamp);
    auto *yesNo = Inputs<QComboBox>(rests).at(0);
    yesNo->setCurrentIndex(1);
    emit yesNo->activated(1);
    test::Press(*form, yesNo, Qt::Key_Return);
    EXPECT_EQ(WinToUtf8(LastSent('R')->request), "·R OSTATKI·0·");
    EXPECT_EQ(Line(rests, 0), "Остатки по счетам");

    TMyTabSheet *card = Open("KARTA"); // a short edit
    Answer(card, "51");
    EXPECT_EQ(Line(card, 0), "Карточка счета 51 Расчетный счет");

    TMyTabSheet *month = Open("OBOROT"); // a choice, the last field first
    auto *choice = Inputs<QComboBox>(month).at(0);
    EXPECT_EQ(choice->currentText(), QStringLiteral("Декабрь"));
    choice->setCurrentIndex(1);
    emit choice->activated(1);
    test::Press(*form, choice, Qt::Key_Return);
    EXPECT_EQ(Line(month, 0), "Обороты за Ноябрь 2026 года");

    TMyTabSheet *search = Open("POISK"); // free text
    Answer(search, "зарплат");
    EXPECT_EQ(Line(search, 0).rfind("Найдено операций: ", 0), 0u);
    EXPECT_GE(RowStarting(search, "Enter - операция в журнале"), 1);

    // Two sized questions in a row, with the pressed argument's mode key.
    TMyTabSheet *period = Open("OBPER");
    ASSERT_NE(period, nullptr);
    Answer(period, "11");
    // The second question is added after the first, which keeps its answer;
    // the request carries both. (Had it taken the first's place, the "1" of
    // "·R OBPER·1·" would be found in the answer "12" and left out.)
    const auto edits = Inputs<QLineEdit>(period);
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0]->text(), QStringLiteral("11"));
    edits[1]->setText(QStringLiteral("12"));
    test::Press(*form, edits[1], Qt::Key_Return);
    EXPECT_EQ(WinToUtf8(LastSent('R')->request), "·R OBPER·11·12·");
    EXPECT_EQ(LastSent('R')->header.substr(8, 24), PadPair12("6", ""));
    EXPECT_EQ(Line(period, 0), "Обороты за месяцы с 11 по 12 2026 года, счета 6*");

    // A lookup: Down opens the list of accounts, Enter takes one back.
    TMyTabSheet *analysis = Open("ANALIZ");
    auto *lookup = Inputs<QComboBox>(analysis).at(0);
    test::Press(*form, lookup, Qt::Key_Down);
    TMyTabSheet *debit = Page("ДЕБЕТ"_w);
    ASSERT_NE(debit, nullptr);
    const int row = RowStarting(debit, "51 ");
    ASSERT_GE(row, 0);
    List(debit)->setCurrentRow(row);
    test::Press(*form, List(debit), Qt::Key_Return);
    EXPECT_FALSE(debit->TabVisible());
    EXPECT_TRUE(analysis->TabVisible());
    // Leaving the lookup is the program's page change: the page is asked
    // again when the user sends the answered question with Enter.
    test::Press(*form, lookup, Qt::Key_Return);
    EXPECT_EQ(Line(analysis, 0), "Анализ счета 51 Расчетный счет");

    // The entry grid's record travels with the lookup it opens.
    TMultiline grid(form);
    EntryGridModel rows;
    rows.SetGrid(test::GridWithLists({{"Кредит [КРЕДИТ]"_w, D + "R КРЕДИТ"_w}}, 1));
    grid.setModel(&rows);
    grid.SetMarkCol(1);
    S.FormArgs = "MODOKEY   1215------ДЕБЕТ     70        "_w;
    main->dispatcher.SendAndProcess("R КРЕДИТ"_w, 'R', "TabSheet", Asker::User, HeaderKind::Form);
    TMyTabSheet *credit = Page("КРЕДИТ"_w);
    BindListBoxToEditor(&grid, List(credit)); // as the grid's lookup binds it
    EXPECT_EQ(Line(credit, 0), "Счет кредита на 15.12");
    List(credit)->setCurrentRow(RowStarting(credit, "50 "));
    emit List(credit)->DoubleClicked();
    EXPECT_EQ(WinToUtf8(grid.GridCell(1, 1)), "50 Касса");
    EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(dialogs.shownTextsUtf8());
}

TEST_F(AgainstServer, LinesOfferTheirFunctionButtonsAndAccounts)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    TMyTabSheet *plan = Page("PLAN"); // opened at the login
    ASSERT_NE(plan, nullptr);
    main->pageModel.SetCurrent(plan->Index());
    TMyListBox *list = List(plan);
    list->setCurrentRow(RowStarting(plan, "60.1 "));
    emit list->Clicked();
    QWidget *function = FindChildByName(plan, "FunctionPanel");
    auto *parent = qobject_cast<QLineEdit *>(FindChildByName(function, "EditN0"));
    auto *title = qobject_cast<QLineEdit *>(FindChildByName(function, "EditN2"));
    ASSERT_TRUE(parent && title);
    EXPECT_EQ(parent->text(), QStringLiteral("60"));
    EXPECT_EQ(title->text(), WinToQString("Поставщик АО Поставщик"_w));
    // A first-level account is no sub-account: no editor.
    list->setCurrentRow(RowStarting(plan, "50 "));
    emit list->Clicked();
    EXPECT_EQ(FindChildByName(function, "EditN0"), nullptr);

    // F2 of the line: the account's card, through the deferred key.
    QAbstractButton *f2 = test::FunctionButton(plan, 2);
    ASSERT_NE(f2, nullptr);
    f2->click();
    ASSERT_TRUE(test::RunUntil([&] { return Page("KARTA") != nullptr; }));
    TMyTabSheet *card = Page("KARTA");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Line(card, 0), "Карточка счета 50 Касса");

    // Enter on the line: its command once, its answer on the command page.
    main->pageModel.SetCurrent(plan->Index());
    const std::size_t before = recording.sent.size();
    test::Press(*form, list, Qt::Key_Return);
    test::RunUntil([] { return false; }, 50); // a deferred Enter would run now
    EXPECT_EQ(recording.Count("E [n2 50]", before), 1);
    EXPECT_EQ(main->pageModel.CurrentCaption(), "Командная строка"_w);
    EXPECT_TRUE(plan->TabVisible());

    // A form whose F12 opens a form that opens another beside it.
    TMyTabSheet *cash = Open("KASSA");
    ASSERT_NE(cash, nullptr);
    List(cash)->setCurrentRow(RowStarting(cash, "  F2 - "));
    emit List(cash)->Clicked();
    Key(123);
    ASSERT_NE(Page("SVOD"), nullptr);
    EXPECT_EQ(main->pages.ActiveSheet(), Page("SVOD"));
    ASSERT_NE(Page("BALANS"), nullptr);
    EXPECT_NE(Line(Page("BALANS"), 0).find("Оборотно-сальдовая"), std::string::npos);
}

TEST_F(AgainstServer, SoftCommandsOfEveryShape)
{
    ASSERT_NO_FATAL_FAILURE(Start(true)); // a year change: two databases
    ASSERT_NE(S.BaseExchangeDir, S.NewYearExchangeDir);
    JournalWindows journalWindows(S, recording, commands, main->dispatcher);
    QObject::connect(&interaction->Commands(), &SoftCommandRunner::JournalJumpAnswered,
                     &journalWindows.Actions(), &JournalActions::JumpToOperation);
    std::vector<std::string> journal;
    QObject::connect(&main->dispatcher, &AnswerDispatcher::JournalArrived,
                     [&](const std::string &a) { journal.push_back(a); });
    TMyTabSheet *commands = Open("KOMANDY");
    ASSERT_NE(commands, nullptr);
    // The commands belong to the lines after the title.
    List(commands)->setCurrentRow(1);
    emit List(commands)->Clicked();

    // The operation is not in the later year's books any more: the jump
    // finds it in the first year's and shows its day.
    ASSERT_TRUE(link.SendRequest({"D ABAA-006", 'D', "J", HeaderKind::AccountCommands, {}})
                    .Answer.find("удалено"_w) != std::string::npos);
    Key(113); // F2: J O KEY=ABAA-006
    ASSERT_EQ(journal.size(), 1u) << ::testing::PrintToString(dialogs.shownTextsUtf8());
    EXPECT_NE(journal[0].find("ABAA-006"), std::string::npos);
    EXPECT_EQ(S.ReportYear, S.FirstYear);
    EXPECT_EQ(LastSent('J')->dir, S.BaseExchangeDir);
    EXPECT_EQ(WinToUtf8(LastSent('J')->request).rfind("J O MC=", 0), 0u);
    EXPECT_TRUE(main->pageModel.JournalActive());

    main->pageModel.SetCurrent(commands->Index());
    Key(114); // F3: "J KEY=" made a journal query
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(recording.Count("J O KEY=ABAA-006"), 4);

    main->pageModel.SetCurrent(commands->Index());
    std::vector<std::string> opened;
    QObject::connect(&interaction->Commands(), &SoftCommandRunner::OperationLineChosen,
                     [&](const std::string &line) { opened.push_back(line); });
    Key(115); // F4: the operation for the editor
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("O PD=", 0), 0u);

    dialogs.setNextAnswer(BoxAnswer::Yes); // F5: the documents' directory, made first
    Key(116);
    const fs::path docs = work.path() / "books_NY_-docs"; // the later year's books answered
    EXPECT_TRUE(fs::is_directory(docs));
    EXPECT_EQ(desktop.calls.back(), "directory " + Utf8ToWin(docs.string()));
    Key(117); // F6: mail
    EXPECT_EQ(desktop.calls.back(), "mail mailto:buh@example.ru?subject=QDM");
    dialogs.setNextAnswer(BoxAnswer::Yes); // F9: a program after the question
    Key(120);
    EXPECT_EQ(desktop.calls.back(), "program /bin/true [qdm]");

    Key(121); // F10: a form
    EXPECT_EQ(main->pages.ActiveSheet(), Page("SPRAV"));
    main->pageModel.SetCurrent(commands->Index());
    Key(122); // F11: an expression on the command page
    EXPECT_EQ(main->pageModel.CurrentCaption(), "Командная строка"_w);
    main->pageModel.SetCurrent(commands->Index());
    QAbstractButton *c = test::FunctionButton(commands, 19); // the "C" line runs its own command
    ASSERT_NE(c, nullptr);
    c->click();
    EXPECT_TRUE(
        test::RunUntil([&] { return Page("KURS") && main->pages.ActiveSheet() == Page("KURS"); }));

    main->pageModel.SetCurrent(commands->Index());
    Key(13); // Enter: #CLOSE
    EXPECT_FALSE(commands->TabVisible());
    EXPECT_EQ(dialogs.shown().size(), 2u) << ::testing::PrintToString(dialogs.shownTextsUtf8());
}

TEST_F(AgainstServer, TheConsoleSendsWhatIsTyped)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    QTextEdit *console = test::Named<QTextEdit>(*form, "CMDRichEdit");
    console->setPlainText(QStringLiteral("r sprav"));
    test::Press(*form, console, Qt::Key_Return);
    TMyTabSheet *page = Page("SPRAV");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(main->pages.ActiveSheet(), page);
    EXPECT_EQ(Line(page, 0), "Справка о базе DEMO");

    std::vector<std::string> journal;
    QObject::connect(&main->dispatcher, &AnswerDispatcher::JournalArrived,
                     [&](const std::string &a) { journal.push_back(a); });
    console->setPlainText(QStringLiteral("j  KEY=ABAA-002"));
    test::Press(*form, console, Qt::Key_Return);
    ASSERT_EQ(journal.size(), 1u);
    // The command stands in place of the server's status line, which is no
    // operation; the operation follows.
    EXPECT_EQ(journal[0].rfind("J O KEY=ABAA-002\r\nO ", 0), 0u) << WinToUtf8(journal[0]);
    EXPECT_NE(journal[0].find("ABAA-002", 16), std::string::npos) << WinToUtf8(journal[0]);
}

#endif
