/*
 * Drives the journal's actions against a fixture whose link answers scripted replies. Breadcrumb
 * buttons of a stub editor panel add SUM, WORD and PATH fields to the journal query. Autotrack
 * opens the current row's operation after a 500 ms timer, and the leaf and document buttons ask
 * for that operation's postings and document. The jump from a server answer shows an operation's
 * day and opens it. Every opened operation reaches the tests through the OperationChosen signal,
 * and link.sent is cleared between steps so each check sees only that step's requests.
 */
#include "EditorPanelStub.h"
#include "JournalFixture.h"
#include "NamedControls.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "widgets/ColorRefQt.h"
#include "widgets/ControlSearch.h"
#include "widgets/PageTabs.h"
#include "widgets/TMyListBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace qdm;
using qdm::test::Wire;

namespace {

// The journal query with no filter; the filtered requests below append their fields to it.
const char *kAllQuery = "J O MC=1,12 1,31 ALL";

// One OperationChosen emission: the node and the journal lines handed with it.
struct Chosen {
    OperationNodeRef node;
    std::vector<std::string> lines;
};

class Actions : public test::JournalFixture {
protected:
    Actions()
    {
        // The connection is made once, in the constructor, so emissions from timers run inside
        // RunUntil are recorded too, in the order they happen.
        QObject::connect(&journal.Actions(), &JournalActions::OperationChosen,
                         [this](const OperationNodeRef &n, const std::vector<std::string> &l) {
                             chosen.push_back({n, l});
                         });
    }
    void BuildEditorPanel(const char *comment)
    {
        // Buttons[0] is the filter button, and the captions follow it from Buttons[1]. The
        // expected PATH skips "-Вопрос", so it is one of the hidden buttons that count no level.
        // "100" and "200" give SUM=100,200, and the comment gives the WORD field.
        panel = std::make_unique<test::EditorPanelStub>(
            StubEditorPanel(), std::vector<const char *>{"Касса", "-Вопрос", "A&&B", "После"},
            comment, "100", "200");
        filter = panel->Buttons[0];
        cash = panel->Buttons[1];
        amp = panel->Buttons[3];
    }
    void Press(QToolButton *b)
    {
        // The checked state is flipped first, as a real click would, because the action acts on
        // the button's new state: a press filters and a release drops the filter.
        b->setChecked(!b->isChecked());
        journal.Actions().JournalToolButtonClick(b, panel->Source(b));
    }
    QColor GridColour() const { return Grid()->palette().color(QPalette::Base); }
    bool JournalTabShows(int image) const
    {
        const PageTabs *pc = test::Named<PageTabs>(form, "PageControl1");
        // QIcon has no equality operator, so the icons are compared by cache key; tab 0 is the
        // journal's tab.
        return pc->tabIcon(0).cacheKey() == pc->ImageAt(image).cacheKey();
    }
    void LoadThree()
    {
        LoadTree();
        LoadJournal(JournalText({test::kCashLine, test::kStockLine, test::kPayLine}));
        // Loading the tree and the journal sends requests of its own; clearing link.sent keeps
        // them out of later checks.
        link.sent.clear();
    }

    std::vector<Chosen> chosen;
    std::unique_ptr<test::EditorPanelStub> panel;
    // These point into the panel's widgets and are set only by BuildEditorPanel; they stay null in
    // tests that don't build it.
    QToolButton *filter = nullptr, *cash = nullptr, *amp = nullptr;
};

} // namespace

TEST_F(Actions, ABreadcrumbButtonFiltersTheJournal)
{
    BuildEditorPanel("x\ny");
    const std::string filtered = kAllQuery + " SUM=100,200 WORD=·x&D&Ay· PATH=·Касса·A&B·"_w;
    Answer(filtered, JournalText({test::kCashLine}));
    Press(amp);
    // The node's own text travels, not the caption's "&&"; buttons after the
    // pressed one and hidden ones count no level.
    EXPECT_EQ(SentRequests(), std::vector<std::string>{filtered});
    EXPECT_EQ(link.sent[0].kind, 'J');
    EXPECT_EQ(main.pageModel.JournalFilter(), " SUM=100,200 WORD=·x&D&Ay· PATH=·Касса·A&B·"_w);
    EXPECT_EQ(Grid()->model()->rowCount(), 1);
    // A filtered grid turns yellow, and the journal tab shows image 5 instead of the usual 3.
    EXPECT_EQ(GridColour(), QColorOf(kColorYellow));
    EXPECT_TRUE(JournalTabShows(5));

    // Every refresh of the journal page keeps the filter.
    link.sent.clear();
    dispatcher.RefreshFormSheet(kJournalPage);
    EXPECT_EQ(SentRequests(), std::vector<std::string>{filtered});

    // Released: no filter, a white grid and the deferred refresh started;
    // nothing else. The next refresh of the journal page asks for it
    // without a filter.
    link.sent.clear();
    // This answer is only used by the RefreshFormSheet call below; the release itself sends
    // nothing, so the grid keeps its single filtered row until then.
    Answer(kAllQuery, JournalText({test::kCashLine, test::kStockLine}));
    Press(amp);
    EXPECT_EQ(main.pageModel.JournalFilter(), "");
    EXPECT_EQ(GridColour(), QColorOf(kColorWhite));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(Grid()->model()->rowCount(), 1);
    // The release only starts this timer for a deferred refresh; the test calls RefreshFormSheet
    // itself rather than waiting for it.
    EXPECT_TRUE(test::Named<QTimer>(main.dispatcher, "BceButtonClickTimer")->isActive());
    dispatcher.RefreshFormSheet(kJournalPage);
    EXPECT_EQ(SentRequests(), std::vector<std::string>{kAllQuery});
    EXPECT_EQ(Grid()->model()->rowCount(), 2);
    EXPECT_TRUE(JournalTabShows(3));
}

TEST_F(Actions, TheFilterButtonAloneFiltersByCommentAndAmountOnly)
{
    BuildEditorPanel("");
    // With no breadcrumb pressed, PATH is empty, and the empty comment gives no WORD field; the
    // amounts still give SUM.
    Press(filter);
    EXPECT_EQ(SentRequests(), std::vector<std::string>{kAllQuery + " SUM=100,200 PATH=·"_w});
}

// A "·" in the comment would split the request's fields: the filter is
// refused with a message and nothing is sent.
TEST_F(Actions, AFilterThatCannotTravelIsRefused)
{
    BuildEditorPanel("a·b");
    Press(cash);
    // The comment "a·b" holds the field separator, so the press is undone and no filter, colour or
    // request follows.
    EXPECT_TRUE(link.sent.empty());
    EXPECT_FALSE(cash->isChecked());
    EXPECT_EQ(main.pageModel.JournalFilter(), "");
    EXPECT_EQ(GridColour(), QColorOf(kColorWhite));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Warning);
}

// A filtered request that fails leaves the filter out of force: the grid is
// not shown as filtered while it holds the old rows.
TEST_F(Actions, AFailedFilterRequestLeavesNoFilterInForce)
{
    BuildEditorPanel("");
    LoadJournal(JournalText({test::kCashLine, test::kStockLine}));
    // The scripted NoConnection reply makes the filtered request fail; its error becomes the
    // single dialog checked below.
    Answer(kAllQuery + " SUM=100,200 PATH=·Касса·"_w,
           test::FakeReply("Error#7 - нет связи"_w, LinkOutcome::NoConnection));
    Press(cash);
    EXPECT_EQ(main.pageModel.JournalFilter(), "");
    EXPECT_FALSE(cash->isChecked());
    EXPECT_EQ(GridColour(), QColorOf(kColorWhite));
    // The two rows loaded before the press stay, and they are shown unfiltered.
    EXPECT_EQ(Grid()->model()->rowCount(), 2);
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(Actions, AutotrackOpensTheChosenRowsOperationAfterHalfASecond)
{
    LoadThree();
    QTimer *timer = AutotrackTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    // With the trace button checked, a single row click starts the autotrack timer.
    commands[Command::TraceButton]->setChecked(true);
    ClickRow(1);
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(RunUntil([&] { return !chosen.empty(); }));
    // The bound is 450 rather than 500 to leave room for timer slack.
    EXPECT_GE(clock.elapsed(), 450);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].node->Text, "Поступление товара"_w);
    // LoadThree loads cash, stock and pay in that order, so row 1 hands the stock line, key
    // ABAA-002.
    EXPECT_EQ(chosen[0].lines, std::vector<std::string>{Wire(test::kStockLine)});
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ABAA-002");
    EXPECT_FALSE(timer->isActive());
    // The tree shows the kind.
    ASSERT_TRUE(TreeView()->currentIndex().isValid());
    EXPECT_EQ(journal.Tree().NodeOf(TreeView()->currentIndex()), chosen[0].node);

    // The operation already open is not opened again.
    ClickRow(1);
    // Clicking the same row runs the timer again, but no second emission follows because its key
    // is already the current one.
    RunUntil([&] { return !timer->isActive(); });
    EXPECT_EQ(chosen.size(), 1u);
}

// Every click restarts the 500 ms: quick clicks open only the last row.
TEST_F(Actions, AQuickSuccessionOfClicksOpensOnlyTheLastRow)
{
    LoadThree();
    commands[Command::TraceButton]->setChecked(true);
    ClickRow(0);
    // The predicate never holds, so this just runs the event loop for 300 ms; the second click
    // must then restart the full 500 ms, leaving more than 400.
    RunUntil([] { return false; }, 300);
    ClickRow(2);
    EXPECT_GT(AutotrackTimer()->remainingTime(), 400);
    ASSERT_TRUE(RunUntil([&] { return !chosen.empty(); }));
    // The extra 100 ms shows that no late emission for row 0 follows.
    RunUntil([] { return false; }, 100);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].node->Text, "Начисление"_w);
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ABAA-003");
}

TEST_F(Actions, WithoutTheTraceButtonOnlyADoubleClickStartsAutotrack)
{
    LoadThree();
    ClickRow(1);
    EXPECT_FALSE(AutotrackTimer()->isActive());
    // The double click is emitted on the date column of row 1.
    emit Grid()->doubleClicked(Grid()->model()->index(1, kJournalDate));
    EXPECT_TRUE(AutotrackTimer()->isActive());
}

TEST_F(Actions, AutotrackTakesTheGroupAroundTheRow)
{
    LoadTree();
    // A group opens with a "{" row and closes with a "}" row, and both carry the group's key. Rows
    // are pay, open, cash, cash, close, so current row 3 lies inside the group.
    const std::string open = "O PD=0 DC=5 MC=3 2 ·{····REG·0503101010·ABAA-009";
    const std::string close = "O PD=0 DC=5 MC=3 0.00 ·}····REG·0503101010·ABAA-009";
    LoadJournal(JournalText(
        {test::kPayLine, open.c_str(), test::kCashLine, test::kCashLine, close.c_str()}));
    journal.Grid().SetCurrentRow(3);
    journal.Actions().AutotrackJournal();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].lines,
              (std::vector<std::string>{Wire(test::kCashLine), Wire(test::kCashLine)}));
    // "Одна операция" takes the row alone, "Сбор группы" the whole journal.
    EXPECT_EQ(journal.Actions().CollectJournalLines().size(), 2u);
    // ForceOneOperation takes the current row alone; CollectGroupOperation takes all five lines,
    // brace rows included.
    commands[Command::ForceOneOperationCheckBox]->setChecked(true);
    EXPECT_EQ(journal.Actions().CollectJournalLines().size(), 1u);
    commands[Command::ForceOneOperationCheckBox]->setChecked(false);
    commands[Command::CollectGroupOperationCheckBox]->setChecked(true);
    EXPECT_EQ(journal.Actions().CollectJournalLines().size(), 5u);
}

TEST_F(Actions, AutotrackOpensNothingWithoutATreeOrAMatchingKind)
{
    // With no tree loaded, nothing opens and the key stays empty.
    LoadJournal(JournalText({test::kCashLine}));
    journal.Actions().AutotrackJournal();
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "");

    // With a tree that has no matching kind, the row's key is still recorded, but nothing is
    // emitted.
    LoadTree(Wire("Другое дерево|>Узел|"));
    journal.Actions().AutotrackJournal();
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ABAA-001");

    // A row beyond the journal is taken as its last row.
    LoadTree();
    // The key is emptied so that the operation already open cannot stop the emission.
    main.pageModel.SetCurrentOperationKey({});
    journal.Grid().NoteAutotrackRow(40);
    journal.Actions().AutotrackJournal();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(journal.Grid().AutotrackRow(), 1);
}

// Switching autotrack on with the mouse empties the open operation's key and
// clicks the journal, before the button shows its new state.
TEST_F(Actions, PressingTheTraceButtonSwitchesAutotrackOn)
{
    LoadThree();
    journal.Grid().SetCurrentRow(2);
    main.pageModel.SetCurrentOperationKey("ABAA-003");
    QToolButton *trace = test::Named<QToolButton>(form, "TraceButton");
    // Pressing and releasing at the centre counts as a mouse click on the button; the tests check
    // its effects through the checked state and the timer.
    const QPoint centre = trace->rect().center();
    MouseAt(trace, centre, QEvent::MouseButtonPress);
    MouseAt(trace, centre, QEvent::MouseButtonRelease);
    EXPECT_TRUE(trace->isChecked());
    // The key that was current before the press goes into SelectedStamp; the current key is
    // emptied, which lets row 2's operation open again.
    EXPECT_EQ(commands.SelectedStamp(), "ABAA-003");
    EXPECT_TRUE(AutotrackTimer()->isActive());
    ASSERT_TRUE(RunUntil([&] { return !chosen.empty(); }));
    EXPECT_EQ(chosen[0].node->Text, "Начисление"_w);

    // Switching it off opens nothing more.
    chosen.clear();
    MouseAt(trace, centre, QEvent::MouseButtonPress);
    MouseAt(trace, centre, QEvent::MouseButtonRelease);
    EXPECT_FALSE(trace->isChecked());
    // The test waits for any running timer to finish before checking that nothing opened.
    RunUntil([&] { return !AutotrackTimer()->isActive(); });
    EXPECT_TRUE(chosen.empty());
}

TEST_F(Actions, OnAFormPageTheTraceButtonClicksThePagesList)
{
    // Slot 3 with FormsCount 4 makes "R BAL" open a form page captioned Баланс.
    S.FormsRegistry[3] = {"BAL", "Баланс"_w, ""};
    S.FormsCount = 4;
    dispatcher.ProcessServerAnswer(Cmd("R BAL"), "one\r\ntwo", 'R', "TabSheet");
    PageTabs &pc = form.PageControl1();
    pc.setCurrentWidget(FindPageByCaption(&pc, "Баланс"_w));
    ASSERT_FALSE(pages.JournalActive());
    QWidget *clicked = nullptr;
    // The signal carries a page index; the handler turns it into that page's list so it can be
    // compared with the list of the current tab.
    QObject::connect(&journal.Actions(), &JournalActions::AutotrackStartedOnFormPage,
                     [&](int page) { clicked = main.pages.SheetOf(page)->Parts().List; });
    journal.Actions().TraceButtonMouseUp();
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(clicked, FindListBox(test::Named<PageTabs>(form, "PageControl1")->currentWidget()));
}

TEST_F(Actions, PostingsAndDocumentOfTheCurrentOperation)
{
    LoadThree();
    journal.Grid().SetCurrentRow(1);
    // The postings request carries the current row's key between separators.
    Answer("R __SYS000 ·ABAA-002·"_w, "Проводки операции ABAA-002\r\nД 41 К 60 250.00"_w);
    test::Named<QToolButton>(form, "LeafButton")->click();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].request, "R __SYS000 ·ABAA-002·"_w);
    EXPECT_EQ(link.sent[0].kind, 'R');
    // The request's context is the operation key, and the popup window is captioned with it.
    EXPECT_EQ(link.sent[0].context, "ABAA-002");
    QWidget *popup = test::WindowCaptioned(&form, "ABAA-002");
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->findChild<QTextEdit *>()->toPlainText().indexOf("250.00"), -1);

    Answer("L ABAA-002", "Приходный ордер"_w);
    test::Named<QToolButton>(form, "SpeedButton8")->click();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1].request, "L ABAA-002");
    EXPECT_EQ(link.sent[1].kind, 'L');
    // The document request uses the TabSheet context, so its answer opens a new page and no popup.
    EXPECT_EQ(link.sent[1].context, "TabSheet");
    QWidget *page = FindPageByCaption(test::Named<PageTabs>(form, "PageControl1"),
                                      "Запрос еще не обрабатывается"_w);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(FindControlByClass<QTextEdit>(page)->toPlainText(),
              WinToQString("Приходный ордер"_w));
}

// The key column of the current row goes as it stands: an empty journal
// gives an empty key, and the server answers for it.
TEST_F(Actions, TheRequestsCarryTheCurrentRowsKeyColumnAsItStands)
{
    // This journal holds only a message line, so the current row has no key.
    LoadJournal("Операций нет\r\n"_w);
    link.sent.clear();
    test::Named<QToolButton>(form, "LeafButton")->click();
    test::Named<QToolButton>(form, "SpeedButton8")->click();
    ASSERT_EQ(link.sent.size(), 2u);
    // The key field is sent empty between its separators; the request is not checked for it.
    EXPECT_EQ(link.sent[0].request, "R __SYS000 ··"_w);
    EXPECT_EQ(link.sent[0].context, "");
    EXPECT_EQ(link.sent[1].request, "L ");
    EXPECT_EQ(link.sent[1].context, "TabSheet");
}

// The server's error about the postings names the command that was sent.
TEST_F(Actions, AnErrorAboutThePostingsQuotesTheCommand)
{
    LoadThree();
    // An E-25 answer to the postings request is shown in the popup as an error that quotes the
    // request.
    Answer("R __SYS000 ·ABAA-001·"_w, "E-25: нет опеpации с ключом ABAA-001\r\n"_w);
    test::Named<QToolButton>(form, "LeafButton")->click();
    QWidget *popup = test::WindowCaptioned(&form, "ABAA-001");
    ASSERT_NE(popup, nullptr);
    const std::string text = QStringToWin(popup->findChild<QTextEdit *>()->toPlainText());
    EXPECT_NE(text.find("следующая команда породила ошибку ·R __SYS000 ·ABAA-001·"_w),
              std::string::npos)
        << WinToUtf8(text);
}

TEST_F(Actions, TheJournalJumpShowsTheOperationsDayAndOpensIt)
{
    LoadTree();
    const std::string dayQuery = "J O MC=03,03 06,06 ALL";
    Answer(dayQuery, JournalText({test::kCashLine, test::kStockLine}));
    // The answer's first line names the key, and the line after it is the operation's journal
    // line. From that line the journal asks for the operation's day, selects the stock line (row
    // 1) and opens its kind.
    ASSERT_TRUE(journal.Actions().JumpToOperation(
        "OK операция ABAA-002\r\n"_w + Wire(test::kStockLine), S.ReportYear));
    EXPECT_EQ(SentRequests(), std::vector<std::string>{dayQuery});
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ABAA-002");
    EXPECT_EQ(journal.Grid().CurrentRow(), 1);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].node->Text, "Поступление товара"_w);

    link.sent.clear();
    // An answer that names an unknown key and carries no line gives false, and no request is sent.
    EXPECT_FALSE(journal.Actions().JumpToOperation("OK операция ZZZZ-999\r\n"_w, S.ReportYear));
    EXPECT_TRUE(link.sent.empty());
}

// The journal asks for the operation's day of the books the jump found it
// in, whatever the reporting year says at that moment.
TEST_F(Actions, TheJournalJumpAsksTheBooksOfTheYearItWasHanded)
{
    LoadTree();
    S.FirstYear = 2025;
    S.SecondYear = 2026;
    // Each year of the books has its own exchange directory, and the day query must go to the
    // right one.
    S.BaseExchangeDir = "BASE\\";
    S.NewYearExchangeDir = "NY\\";
    const std::string dayQuery = "J O MC=03,03 06,06 ALL";
    Answer(dayQuery, JournalText({test::kCashLine, test::kStockLine}));
    const std::string answer = "OK операция ABAA-002\r\n"_w + Wire(test::kStockLine);
    struct Case {
        std::uint16_t handed, reportYear;
        const char *dir;
    };
    // The year handed to JumpToOperation picks the directory: 2025 gives BASE and 2026 gives NY,
    // although ReportYear is set to the other year each time.
    for (const Case c : {Case{2025, 2026, "BASE\\"}, Case{2026, 2025, "NY\\"}}) {
        SCOPED_TRACE(c.handed);
        S.ReportYear = c.reportYear;
        link.sent.clear();
        ASSERT_TRUE(journal.Actions().JumpToOperation(answer, c.handed));
        ASSERT_EQ(link.sent.size(), 1u);
        EXPECT_EQ(link.sent[0].request, dayQuery);
        EXPECT_EQ(link.sent[0].dir, c.dir);
    }
}

// An operation whose kind is not in the tree is still found in the journal
// by its key and date; only the editor has no kind to open.
TEST_F(Actions, TheJournalJumpToAnOperationOfAnUnknownKind)
{
    LoadTree();
    // DC=9 and MC=4 give the day query below; this kind matches no node of the loaded tree.
    const char *unknown = "O PD=0 DC=9 MC=4 75·Склад2·Новое·^41····REG·0904101010·ABAA-077";
    Answer("J O MC=04,04 09,09 ALL", JournalText({unknown}));
    ASSERT_TRUE(journal.Actions().JumpToOperation(Wire(unknown), S.ReportYear));
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ABAA-077");
    EXPECT_EQ(journal.Grid().CurrentRow(), 0);
    EXPECT_TRUE(chosen.empty());
}
