// The list of a form page against a scripted server: the function buttons
// and the account editor of a clicked line, Enter and double clicks on plain
// and lookup lists, and function buttons handing their keys to the key map.
#include "mainwindow/ui/FormListActions.h"

#include "EntryGridSample.h"
#include "EventLoopWaits.h"
#include "FormPageToolsSupport.h"
#include "NamedControls.h"
#include "journal/EntryGridModel.h"
#include "mainwindow/FormLineCommands.h"
#include "widgets/ControlProperties.h"
#include "widgets/TMultiline.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

using namespace qdm;

namespace {

const std::string D = "·"_w;
const std::string Sep = "\r\nE-04: непpавильная команда\r\n"_w;

class FormLists : public test::FormPageToolsFixture {
protected:
    FormLists()
    {
        answers["R PLAN"] = "N:ENTER:E [n2 50.1]\r\nN:F2:x|Карточка|R KARTA"_w + D + "50.1" + D +
                            "\r\n50.1     Касса рубли\r\nN:F20:J O KEY=ABCD-001\r\n"
                            "51       Расчетный счет\r\n"_w;
        fallback = [](const LinkRequest &r) -> test::FakeReply {
            if (r.Request.rfind("E [pa 50.1]", 0) == 0)
                return "'50'" + Sep + "Касса рубли"_w + Sep + "0.00\r\n";
            return "OK";
        };
    }
    // The function buttons on the page's custom panel: caption by slot.
    static std::map<int, std::string> Buttons(QWidget *Page)
    {
        std::map<int, std::string> out;
        for (QWidget *w : ChildWidgets(FindChildByName(Page, "CustomPanel")))
            if (auto *b = dynamic_cast<qdm::FunctionButton *>(w))
                out[b->Tag()] = WinToUtf8(QStringToWin(b->text()));
        return out;
    }
    static QAbstractButton *Button(QWidget *Page, int Slot)
    {
        return test::FunctionButton(Page, Slot);
    }
    // A real click on line Row of the list.
    static void ClickLine(TMyListBox *List, int Row)
    {
        const QPoint at = List->visualRect(List->model()->index(Row, 0)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, List->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, List->viewport()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(List->viewport(), &release);
    }
};

} // namespace

TEST_F(FormLists, AClickedLineGetsItsButtonsAndItsAccountEditor)
{
    TMyTabSheet *page = Open("PLAN");
    ASSERT_NE(page, nullptr);
    TMyListBox *list = List(page);
    // The fill clicked the first line.
    EXPECT_EQ(Buttons(page), (std::map<int, std::string>{{2, "F2 Карточка"}, {13, "Enter"}}));
    EXPECT_EQ(WinToUtf8(dynamic_cast<qdm::FunctionButton *>(Button(page, 2))->Hint()),
              "R KARTA·50.1·");
    const std::vector<std::string> sent = SentSince(0);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[sent.size() - 2].rfind("E [SED '", 0), 0u);
    EXPECT_NE(sent[sent.size() - 2].find("'REGъ50.1     Касса рубли']"), std::string::npos);
    EXPECT_EQ(sent.back(),
              "E [pa 50.1]\r\nE\r\nE [n2 50.1]\r\nE\r\nE [ba 50.1]+[od 50.1]+[ok 50.1]");
    // A sub-account without postings: its editor and the New and Replace hints.
    QWidget *function = FindChildByName(page, "FunctionPanel");
    auto *n0 = qobject_cast<QLineEdit *>(FindChildByName(function, "EditN0"));
    auto *n1 = qobject_cast<QLineEdit *>(FindChildByName(function, "EditN1"));
    auto *n2 = qobject_cast<QLineEdit *>(FindChildByName(function, "EditN2"));
    ASSERT_TRUE(n0 && n1 && n2);
    EXPECT_EQ(n0->text(), QStringLiteral("50"));
    EXPECT_EQ(n1->text(), QStringLiteral("50.1"));
    EXPECT_EQ(n2->text(), WinToQString("Касса рубли"_w));
    EXPECT_TRUE(n0->isReadOnly());
    // Its caption is shown whole: the button leaves room for its margins.
    QToolButton *caption = nullptr;
    for (QToolButton *b : function->findChildren<QToolButton *>())
        if (QStringToWin(b->text()) == "Введите субсчет счета "_w)
            caption = b;
    ASSERT_NE(caption, nullptr);
    EXPECT_GE(caption->width(), caption->sizeHint().width());
    EXPECT_EQ(commands.SelectedAccount(), "50.1");
    EXPECT_EQ(QStringToWin(test::Named<QToolButton>(form, "NewButton")->toolTip()),
              NewAccountHint());
    EXPECT_EQ(WinToUtf8(QStringToWin(test::Named<QToolButton>(form, "ReplaceButton")->toolTip())),
              "Заменить счет\r\n 50.1\r\nна\r\n50·50.1·Касса рубли·");
    int changes = 0;
    QObject::connect(&interaction.Lists(), &FormListActions::AccountEditChanged,
                     [&](QWidget *edit) { changes += edit == n2; });
    n2->setText(QStringLiteral("x"));
    EXPECT_EQ(changes, 1);

    // The second line adds its row's error search; the editor goes.
    const std::size_t before = link.sent.size();
    ClickLine(list, 1);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(Buttons(page),
              (std::map<int, std::string>{
                  {2, "F2 Карточка"}, {13, "Enter"}, {20, "Найти ошибочную операцию ABCD-001"}}));
    EXPECT_EQ(Button(page, 20)->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(FindChildByName(function, "EditN0"), nullptr);
    EXPECT_EQ(commands.SelectedAccount(), AccountQueryFailedText()); // "OK" is no account answer
    EXPECT_EQ(SentSince(before).back().rfind("E [pa 51]", 0), 0u);
}

// The account editor limits what the user types, never what the server
// sent: a longer code or title stays whole for the rename.
TEST_F(FormLists, TheAccountEditorKeepsTheServersLongTexts)
{
    const std::string title(120, 'T');
    answers["R PLAN"] = "N:ENTER:E [n2 60.1234567]\r\n60.1234567 Поставщики\r\n"_w;
    fallback = [&](const LinkRequest &r) -> test::FakeReply {
        if (r.Request.rfind("E [pa 60.1234567]", 0) == 0)
            return "'600000000012'" + Sep + title + Sep + "0.00\r\n";
        return "OK";
    };
    TMyTabSheet *page = Open("PLAN");
    ASSERT_NE(page, nullptr);
    QWidget *function = FindChildByName(page, "FunctionPanel");
    auto *n0 = qobject_cast<QLineEdit *>(FindChildByName(function, "EditN0"));
    auto *n1 = qobject_cast<QLineEdit *>(FindChildByName(function, "EditN1"));
    auto *n2 = qobject_cast<QLineEdit *>(FindChildByName(function, "EditN2"));
    ASSERT_TRUE(n0 && n1 && n2);
    EXPECT_EQ(n0->text(), QStringLiteral("600000000012"));
    EXPECT_EQ(n1->text(), QStringLiteral("60.1234567"));
    EXPECT_EQ(n2->text(), QString(120, 'T'));
    EXPECT_EQ(WinToUtf8(QStringToWin(test::Named<QToolButton>(form, "ReplaceButton")->toolTip())),
              "Заменить счет\r\n 60.1234567\r\nна\r\n600000000012·60.1234567·" +
                  std::string(120, 'T') + "·");
    // Typing is still limited, to the longer of the limit and the server's text.
    auto type = [](QLineEdit *edit, const QString &text) {
        edit->clear();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
        return edit->text().size();
    };
    EXPECT_EQ(type(n1, QStringLiteral("12345678901")), 10); // the server's code was 10 long
    EXPECT_EQ(type(n2, QString(130, 'x')), 120);
}

TEST_F(FormLists, WithoutAChosenLineOrAPlainAccountWordNothingIsAsked)
{
    TMyTabSheet *page = Open("PLAN");
    TMyListBox *list = List(page);
    list->setCurrentRow(-1);
    std::size_t before = link.sent.size();
    emit dispatcher.FormListFilled(page->Index());
    EXPECT_TRUE(SentSince(before).empty());
    EXPECT_EQ(commands.SelectedAccount(), NotAnAccountText());
    // Buttons of the first row are still offered.
    EXPECT_EQ(Buttons(page).count(13), 1u);

    std::vector<FormPageLine> lines = pages.At(page->Index()).Lines;
    lines.push_back({"50]+[sa 50,0  подмена"_w, 0});
    pages.ShowLines(page->Index(), lines);
    list->setCurrentRow(list->count() - 1);
    before = link.sent.size();
    emit dispatcher.FormListFilled(page->Index());
    const std::vector<std::string> sent = SentSince(before);
    ASSERT_EQ(sent.size(), 1u); // the line notice only, no account query
    EXPECT_EQ(sent[0].rfind("E [SED", 0), 0u);
    EXPECT_EQ(commands.SelectedAccount(), NotAnAccountText());
}

TEST_F(FormLists, EnterOnAPlainListRunsItsCommandOnce)
{
    TMyTabSheet *page = Open("PLAN");
    TMyListBox *list = List(page);
    answers["E [n2 50.1]"] = "Касса рубли"_w;
    std::size_t before = link.sent.size();
    test::Press(form, list, Qt::Key_Return);
    test::RunUntil([] { return false; }, 50); // a deferred key would run now
    EXPECT_EQ(Count("E [n2 50.1]", before), 1);
    // The command showed its answer on another page: the list's page stays.
    EXPECT_TRUE(page->TabVisible());
    EXPECT_EQ(pages.CurrentCaption(), "Командная строка"_w);

    // A double click presses Enter on the page a moment later, once.
    pages.SetCurrent(page->Index());
    before = link.sent.size();
    emit list->DoubleClicked();
    EXPECT_EQ(Count("E [n2 50.1]", before), 0);
    EXPECT_TRUE(test::RunUntil([&] { return Count("E [n2 50.1]", before) == 1; }));
    test::RunUntil([] { return false; }, 50);
    EXPECT_EQ(Count("E [n2 50.1]", before), 1);
}

TEST_F(FormLists, ALookupFillsItsComboAndClosesOnlyItself)
{
    answers["R ANALIZ"] = "Q-A:"_w + D + "Счет"_w + D + "LOOK\r\n";
    answers["R LOOK"] = "50       Касса"_w + D + " остаток 1.00\r\n51       Банк\r\n"_w;
    TMyTabSheet *analysis = Open("ANALIZ");
    auto *combo = FindControlByClass<QComboBox>(FindChildByName(analysis, "QuestionsPanel"));
    ASSERT_NE(combo, nullptr);
    test::Press(form, combo, Qt::Key_Down);
    TMyTabSheet *lookup = Page("LOOK");
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(main.pages.ActiveSheet(), lookup);
    TMyListBox *list = List(lookup);
    EXPECT_EQ(list->SourceControl(), combo);

    answers[D + "R ANALIZ" + D + "51" + D] = "Анализ счета 51\r\n"_w;
    list->setCurrentRow(1);
    test::Press(form, list, Qt::Key_Return);
    EXPECT_EQ(combo->currentText(), WinToQString("51 Банк"_w));
    EXPECT_FALSE(lookup->TabVisible());
    // The page that opened the lookup stays open and asks with the choice.
    EXPECT_TRUE(analysis->TabVisible());
    EXPECT_EQ(main.pages.ActiveSheet(), analysis);
    // Leaving the lookup is the program's page change: the page is asked
    // again with the choice when the user sends the question with Enter.
    EXPECT_EQ(LastSent('R'), "R LOOK");
    test::Press(form, combo, Qt::Key_Return);
    EXPECT_EQ(LastSent('R'), "·R ANALIZ·51·");
    EXPECT_TRUE(S.EditorEntered());
}

TEST_F(FormLists, ALookupFillsTheEntryGridColumnItWasOpenedFor)
{
    TMultiline grid(&form);
    EntryGridModel rows;
    rows.SetGrid(
        test::GridWithLists({{"Счет [LOOK]"_w, D + "R LOOK"}, {"Товар [ТОВ]"_w, D + "R ТОВ"_w}},
                            2)); // data rows 1 and 2
    grid.setModel(&rows);
    answers["R LOOK"] = "50       Касса\r\n51       Банк\r\n"_w;
    auto choose = [&](int row) {
        dispatcher.SendAndProcess("R LOOK", 'R', "TabSheet", Asker::User, HeaderKind::Form);
        TMyListBox *list = List(Page("LOOK"));
        BindListBoxToEditor(&grid, list); // as the grid's lookup binds it
        EXPECT_EQ(list->SourceControl(), &grid);
        list->setCurrentRow(row);
        emit list->DoubleClicked();
        EXPECT_FALSE(Page("LOOK")->TabVisible());
    };
    auto cell = [&](int r, int c) { return WinToUtf8(grid.GridCell(c, r)); };
    // The marked column, every row.
    grid.SetMarkCol(1);
    grid.SetMarkRow(0);
    choose(0);
    EXPECT_EQ(cell(1, 1), "50 Касса");
    EXPECT_EQ(cell(2, 1), "50 Касса");
    // Opened for another column: the column this list serves, the last row.
    grid.SetMarkCol(2);
    grid.SetMarkRow(1);
    choose(1);
    EXPECT_EQ(grid.MarkCol(), 1);
    EXPECT_EQ(grid.MarkRow(), 2);
    EXPECT_EQ(cell(2, 1), "51 Банк");
    EXPECT_EQ(cell(1, 1), "50 Касса");
    // A column without a list takes nothing; the lookup still closes.
    grid.SetMarkCol(0);
    choose(0);
    EXPECT_EQ(cell(1, 0), "");
}

TEST_F(FormLists, FunctionButtonsHandTheirKeysToTheKeyMap)
{
    TMyTabSheet *page = Open("PLAN");
    answers["R KARTA" + D + "50.1" + D] = "Карточка 50.1\r\n"_w;
    Button(page, 2)->click();
    EXPECT_EQ(interaction.Keys().DeferredKey(), 113);
    EXPECT_TRUE(test::Named<QTimer>(interaction.Keys(), "FunctionButtonClickTimer")->isActive());
    EXPECT_TRUE(test::RunUntil([&] { return LastSent('R') == "R KARTA·50.1·"; }));
    EXPECT_EQ(main.pages.ActiveSheet(), Page("KARTA"));

    // With the trace button down a line whose command names a key runs it
    // at once; the key is kept as the selected stamp.
    commands[Command::TraceButton]->setChecked(true);
    answers["R OTHER"] = "N:F3:J O KEY=ABCD-002\r\nстрока\r\n"_w;
    Open("OTHER");
    EXPECT_EQ(commands.SelectedStamp(), "ABCD-002");
    EXPECT_EQ(interaction.Keys().DeferredKey(), 114);
    // The later year, then the first.
    EXPECT_TRUE(test::RunUntil([&] { return Count("J O KEY=ABCD-002") == 2; }));
}

TEST_F(FormLists, ListKeysCopySelectAndSearch)
{
    TMyTabSheet *page = Open("PLAN");
    TMyListBox *list = List(page);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    list->clearSelection();
    test::Press(form, list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    test::Press(form, list, Qt::Key_A, Qt::ControlModifier);
    test::Press(form, list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              WinToQString("50.1     Касса рубли\r\n51       Расчетный счет\r\n"_w));

    // Typing goes to the page's search field, which marks the lines.
    test::Press(form, list, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    auto *search = qobject_cast<QLineEdit *>(
        FindChildByName(FindChildByName(page, "FunctionPanel"), "SearchEdit"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(), QStringLiteral("5"));
    EXPECT_EQ(list->SelectedRows().size(), 2);

    // Ctrl+R asks for the page again.
    const std::size_t before = link.sent.size();
    test::Press(form, list, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(SentSince(before).front(), "·R PLAN");
}

// The first two controls of Page that the Tab key reaches, in the window's
// tab order: those the page is made with, before what an answer adds.
std::vector<std::string> TabOrderOn(QWidget *Page)
{
    std::vector<std::string> order;
    QWidget *start = Page->window();
    for (QWidget *w = start->nextInFocusChain(); w && w != start && order.size() < 2;
         w = w->nextInFocusChain())
        if (Page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            order.push_back(std::string(w->metaObject()->className()) + ' ' +
                            w->objectName().toStdString());
    return order;
}

int KeptLists()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<TMyListBox *>(w) != nullptr;
    return n;
}

// A form the user opens gets its list made while its answer is awaited (the
// fake link runs that work as the bridge does); a follow-up's page makes its
// own. Both pages end the same: the list on its page, in the tab order
// after the search field and before what the answer put on the page.
TEST_F(FormLists, AListMadeWhileTheAnswerWasAwaitedSitsOnItsPageLikeOneMadeWithIt)
{
    const int keptBefore = KeptLists(); // other windows' (none in a test of its own)
    TMyTabSheet *opened = Open("PLAN");
    EXPECT_EQ(KeptLists(), keptBefore);
    dispatcher.SendAndProcess("R LOOK", 'R', "TabSheet");
    TMyTabSheet *followed = Page("LOOK");
    ASSERT_TRUE(opened && followed);
    const std::vector<std::string> pageOwn = {"qdm::CaptionedEdit SearchEdit",
                                              "qdm::TMyListBox MyListBox"};
    for (TMyTabSheet *page : {opened, followed}) {
        EXPECT_EQ(TabOrderOn(page), pageOwn);
        TMyListBox *list = List(page);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->parentWidget(), page);
        EXPECT_FALSE(list->isWindow());
        EXPECT_TRUE(list->isVisibleTo(page));
    }

    // A form found again leaves the list made meanwhile to the next new one.
    Open("PLAN");
    EXPECT_EQ(KeptLists(), keptBefore + 1);
    TMyTabSheet *next = Open("KARTA");
    EXPECT_EQ(KeptLists(), keptBefore);
    EXPECT_EQ(TabOrderOn(next), pageOwn);
}
