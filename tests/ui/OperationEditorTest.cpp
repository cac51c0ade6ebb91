// The operation editor panel and its entry grid: what opening an operation
// builds, the date and position, the breadcrumbs, the column widths, the
// painting, the menu and the lookup lists.
#include "EditorFixture.h"
#include "NamedControls.h"
#include "journal/EntryCellLook.h"
#include "journal/ui/EntryGridEvents.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "platform/ProfileFile.h"
#include "settings/UserSettingsFile.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlState.h"
#include "widgets/PageTabs.h"
#include "widgets/TMyListBox.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>

using namespace qdm;
using namespace qdm::test;

namespace {

class OperationEditorTest : public EditorFixture {};

// A wire line whose fields the first test traces: PD=1 ends as position 1, DC=12 MC=11 as the
// picker date 12 November 2026, "ab&D&Acd" as the comment "ab\ncd", and the last field as the text
// of grid column 6.
const char *kGoods = "O PD=1 DC=12 MC=11 35000·Склад··Склад получатель·Основной·Поступление "
                     "товара·^41·^60···ab&D&Acd·IVANOV·1211143005·ABAA-003";

// Returns the objectName of each widget ChildWidgets gives for the panel, in that order, so a test
// can assert the order in which opening created them; an unnamed widget yields an empty string.
std::vector<std::string> Names(const QWidget *panel)
{
    std::vector<std::string> names;
    for (QWidget *w : ChildWidgets(panel))
        names.push_back(w->objectName().toStdString());
    return names;
}

} // namespace

TEST_F(OperationEditorTest, OpeningBuildsTheControlsInTheirOrder)
{
    // The form is shown before opening so that isVisible and the breadcrumb geometry reflect a
    // real layout; in a hidden form Qt reports every child as not visible.
    form.show();
    Open({Wire(kGoods)});
    QWidget *panel = test::Named<QWidget>(form, "PanelMultiline");
    const std::vector<std::string> names = Names(panel);
    // The count is exact, but only indices 0, 1, 2, 6 and 7 are named, so the three middle
    // controls may change name but not number; on failure the whole list is printed.
    ASSERT_EQ(names.size(), 8u) << ::testing::PrintToString(names);
    EXPECT_EQ(names[0], "PositioninADay");
    EXPECT_EQ(names[1], "OperDateTimePicker");
    EXPECT_EQ(names[2], "ButtonBranch0");
    EXPECT_EQ(names[6], "Mult");
    EXPECT_EQ(names[7], "CommentField");
    EXPECT_EQ(editor().State().Position, 1); // the button's `Tag`
    EXPECT_EQ(editor().DatePicker()->date(), QDate(2026, 11, 12));
    EXPECT_EQ(editor().CommentField()->toPlainText(), QStringLiteral("ab\ncd"));
    // Breadcrumbs: the filter, then each level; a question level is hidden.
    const std::vector<QToolButton *> branches = editor().BranchButtons();
    // Four buttons: the filter button plus one per path level, which matches the three levels
    // KindPath reports below.
    ASSERT_EQ(branches.size(), 4u);
    EXPECT_EQ(WinToUtf8(QStringToWin(branches[0]->text())), "Фильтр");
    EXPECT_EQ(WinToUtf8(QStringToWin(branches[1]->text())), "Склад");
    EXPECT_TRUE(branches[1]->isVisible());
    EXPECT_FALSE(branches[2]->isVisible()); // "Склад получатель" asks a question
    // The button after the hidden one starts at the right edge of the last visible one, so the
    // layout skips the hidden width.
    EXPECT_EQ(branches[3]->x(), branches[1]->x() + branches[1]->width()); // and leaves no gap
    EXPECT_EQ(WinToUtf8(QStringToWin(branches[3]->toolTip())),
              "Фильтрация по ·Склад·Склад получатель·Поступление товара·");
    EXPECT_EQ(editor().KindPath().size(), 3u);
    // The grid: one row per line, the read-only columns never current.
    ASSERT_EQ(grid().rowCount(), 1);
    // Cell takes a column and then a row counted from 1, so Cell(6, 1) and model index (0, 6) name
    // the same cell.
    EXPECT_EQ(Cell(2, 1), "Основной");
    EXPECT_EQ(Cell(6, 1), "ABAA-003");
    // Columns 5 and 6 lose ItemIsEnabled, which is what keeps them from becoming the current cell,
    // while column 3 stays editable.
    EXPECT_EQ(grid().model()->index(0, 6).flags() & Qt::ItemIsEnabled, Qt::NoItemFlags);
    EXPECT_EQ(grid().model()->index(0, 5).flags() & Qt::ItemIsEnabled, Qt::NoItemFlags);
    EXPECT_NE(grid().model()->index(0, 3).flags() & Qt::ItemIsEditable, Qt::NoItemFlags);
    // The leading separator is part of the string ColumnListRequest returns.
    EXPECT_EQ(WinToUtf8(grid().ColumnListRequest(3)), "·R ДЕБЕТ");
    // Widths measured bold leave the window's own font as it was.
    EXPECT_FALSE(form.font().bold());
    EXPECT_TRUE(editor().DatePicker()->font().bold());
    EXPECT_EQ(test::Named<QToolButton>(form, "NewButton")->isEnabled(), true);
}

// Entering the date picker or the comment field tells the journal that the
// user types in the editor (the journal then leaves the keyboard alone).
TEST_F(OperationEditorTest, TheDateAndCommentMarkTheEditorAsEntered)
{
    Open({IncomeLine()});
    for (QWidget *w : {static_cast<QWidget *>(editor().DatePicker()),
                       static_cast<QWidget *>(editor().CommentField())}) {
        // The flag is reset before each widget so that each one must set it on its own.
        S.NoteListEntered();
        // A FocusIn event sent straight to the widget is enough; the form need not be shown and
        // real focus is never moved.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &in);
        EXPECT_TRUE(S.EditorEntered()) << w->objectName().toStdString();
    }
}

TEST_F(OperationEditorTest, GuardsBeepAndKeepTheOpenEditor)
{
    Open({IncomeLine()});
    // An editor must be open first, or "keeps the open editor" below could not fail.
    ASSERT_NE(editor().Grid(), nullptr);
    std::vector<std::string> status;
    QObject::connect(&S, &Session::StatusPosted,
                     [&](const std::string &t, int) { status.push_back(t); });
    const OperationTree &tree = *kinds.Tree();
    // The tree root is refused as a kind.
    editor().OpenOperationEditor(tree.Root(), {IncomeLine()}); // a top-level node
    editor().OpenOperationEditor(nullptr, {IncomeLine()});
    S.TreeEnabled = false;
    Open({IncomeLine()});
    // Each of the three refused calls posts exactly one "Beep" and nothing else.
    EXPECT_EQ(status, (std::vector<std::string>{"Beep", "Beep", "Beep"}));
    EXPECT_NE(editor().Grid(), nullptr);
    // No lines: the panel stays empty.
    S.TreeEnabled = true;
    // With the tree enabled and a valid kind but an empty list of lines, the previous editor is
    // gone and no grid remains.
    editor().OpenOperationEditor(FindNodeByTexts(tree, {"Касса"_w, "Приход наличных"_w}), {});
    EXPECT_EQ(editor().Grid(), nullptr);
}

TEST_F(OperationEditorTest, AHotKeyEntryOpensTheKindItNames)
{
    const OperationTree &tree = *kinds.Tree();
    ASSERT_NE(tree.HotKeys(), nullptr);
    ASSERT_FALSE(tree.HotKeys()->Children.empty());
    // The hot-key node resolves to the kind path it names, not to a path through the hot-key
    // branch.
    editor().OpenOperationEditor(tree.HotKeys()->Children.front().get(), {IncomeLine()});
    EXPECT_EQ(editor().KindPath(), (std::vector<std::string>{"Касса"_w, "Приход наличных"_w}));
}

TEST_F(OperationEditorTest, AnImpossibleDateIsClampedWithAStatusAndTheOldEditorIsReplaced)
{
    std::vector<std::string> status;
    QObject::connect(&S, &Session::StatusPosted,
                     [&](const std::string &t, int) { status.push_back(WinToUtf8(t)); });
    // 31 February does not exist; 2026 is not a leap year, so the date becomes 28.02.2026 and the
    // status names that date.
    Open({IncomeLine("1", "ABAA-001", "REG", "DC=31 MC=2")});
    EXPECT_EQ(editor().DatePicker()->date(), QDate(2026, 2, 28));
    ASSERT_FALSE(status.empty());
    EXPECT_NE(status.back().find("28.02.2026"), std::string::npos) << status.back();
    // A date outside the posting interval is clamped and told, not silently.
    S.FirstYear = S.SecondYear = 2025;
    status.clear();
    Open({IncomeLine()});
    EXPECT_EQ(editor().DatePicker()->date(), QDate(2025, 12, 31));
    ASSERT_FALSE(status.empty());
    EXPECT_NE(status.back().find("05.03.2026"), std::string::npos) << status.back();
}

TEST_F(OperationEditorTest, ThePickerEndsOnThirtiethNovemberInTheYearChange)
{
    // For the same first and second year the range is the whole year; for two different years it
    // runs from 1 January of the first to 30 November of the second.
    EXPECT_EQ(OperationDateRange(2026, 2026), std::pair(QDate(2026, 1, 1), QDate(2026, 12, 31)));
    EXPECT_EQ(OperationDateRange(2025, 2026), std::pair(QDate(2025, 1, 1), QDate(2026, 11, 30)));
    S.FirstYear = 2025;
    S.ReportYear = 2025;
    Open({IncomeLine()});
    EXPECT_EQ(editor().DatePicker()->maximumDate(), QDate(2026, 11, 30));
    // The reporting year is the first year: the panel is light blue.
    EXPECT_TRUE(editor().OldYearPanel());
    EXPECT_EQ(test::Named<QWidget>(form, "PanelMultiline")->palette().color(QPalette::Window),
              QColor(166, 202, 240));
}

TEST_F(OperationEditorTest, ThePositionButtonCycles)
{
    Open({Wire("O PD=-1 DC=05 MC=03 1·Касса·Приход наличных·^50·^51···")});
    QToolButton *b = editor().PositionButton();
    std::vector<int> tags{editor().State().Position};
    // Three clicks from -1 trace the cycle -1, 0, 1 and back to -1.
    for (int i = 0; i < 3; ++i) {
        b->click();
        tags.push_back(editor().State().Position);
    }
    EXPECT_EQ(tags, (std::vector<int>{-1, 0, 1, -1}));
    // ButtonClick with the grid as sender takes its error path, which shows one box with that
    // exact text.
    editor().ButtonClick(editor().Grid());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Ошибка!\r\nInvalid Sender type\r\n"}));
}

TEST_F(OperationEditorTest, AnAmpersandShowsAsItselfOnButtonsAndInCells)
{
    // A minimal plan whose branch text holds an ampersand replaces the fixture's tree.
    kinds.Load(Wire("План|>A&B|>>Вид|>>>#$|>>>#СЧЕТ·1·|"));
    Open({Wire("O PD=0 DC=1 MC=2 5·A&B·Вид·^X&Y···")});
    // Qt reads a single "&" in button text as a mnemonic, so the button holds "&&" to show one
    // literal ampersand.
    EXPECT_EQ(editor().BranchButtons()[1]->text(), QStringLiteral("A&&B"));
    // The filter source keeps the raw node text with its single "&".
    EXPECT_EQ(editor().FilterSource(editor().BranchButtons()[1]).Buttons[1].NodeText, "A&B");
    EXPECT_EQ(Cell(2, 1), "X&Y");
    // The cell is painted with its "&": wider ink than the same cell without it.
    auto ink = [this](const QString &text) {
        grid().model()->setData(grid().model()->index(0, 2), text);
        grid().setColumnWidth(2, 200);
        QImage image(200, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 200, 30);
        option.font = grid().font();
        option.palette = grid().palette();
        grid().itemDelegate()->paint(&p, option, grid().model()->index(0, 2));
        p.end();
        int right = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    right = std::max(right, x);
        return right;
    };
    // Three pixels of margin keep a rounding difference of a pixel or two from counting as a wider
    // drawing.
    EXPECT_GT(ink(QStringLiteral("X&Y")), ink(QStringLiteral("XY")) + 3);
}

TEST(EntryCellLook, CreamRowsSilverColumnsMarksAndDeletion)
{
    // Each case gives the cell state, the expected fill (nullopt means no fill), text colour, bold
    // and strike-out.
    struct Case {
        const char *name;
        EntryCellState cell;
        std::optional<ColorRef> fill;
        ColorRef text;
        bool bold, strike;
    };
    const Case cases[] = {
        {"odd row", {2, 1, false, 0, 9, "1", false}, std::nullopt, kColorBlack, false, false},
        {"even row", {2, 2, false, 0, 9, "2", false}, kColorCream, kColorBlack, false, false},
        {"column 0", {0, 2, false, 5, 9, "2", false}, std::nullopt, kColorBlack, false, false},
        {"read-only", {5, 1, true, 0, 9, "1", false}, kColorSilver, kColorBlack, false, false},
        {"marked cell", {3, 1, false, 3, 1, "1", false}, std::nullopt, kColorGreen, true, false},
        {"marked column", {3, 4, false, 3, 0, "4", false}, kColorCream, kColorGreen, true, false},
        {"selected", {3, 1, false, 0, 9, "1", true}, std::nullopt, kColorWhite, true, false},
        {"deleted", {3, 1, false, 0, 9, "X", false}, std::nullopt, kColorRed, false, true},
        {"deleted mark", {0, 1, false, 0, 9, "X", false}, std::nullopt, kColorRed, false, false},
    };
    // SCOPED_TRACE labels every failure with the case name, since one loop checks all of them.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const EntryCellLook look = LookOfEntryCell(c.cell);
        EXPECT_EQ(look.Fill, c.fill);
        EXPECT_EQ(look.Text, c.text);
        EXPECT_EQ(look.Bold, c.bold);
        EXPECT_EQ(look.StrikeOut, c.strike);
    }
}

TEST_F(OperationEditorTest, ColumnWidthsAreSavedPerKindAndNeverBelowThirty)
{
    Open({IncomeLine()});
    // The settings section is the two path texts of the kind joined by "ъ".
    const std::string section = "Кассаъ"_w + "Приход наличных"_w;
    // No saved widths: the list columns share the free width, at least 30.
    for (int c = 1; c < grid().columnCount(); ++c)
        EXPECT_GE(grid().columnWidth(c), 30) << c;
    grid().setColumnWidth(2, 77);
    // Any mouse release saves every column's width.
    auto *events = grid().findChild<EntryGridEvents *>();
    ASSERT_NE(events, nullptr);
    // The release point lies outside every cell, and the widths are still saved.
    events->MultilineMouseUp(QPoint(-5, -5), false);
    // Width 77 set on column 2 reads back under the key "ДЕБЕТ".
    EXPECT_EQ(ReadUserInteger(S, section, "ДЕБЕТ"_w, 0), 77);
    // Widths of zero or below read back as 30; a missing key as 125.
    WriteUserInteger(S, section, "ДЕБЕТ"_w, 0);
    WriteUserInteger(S, section, "КРЕДИТ"_w, -20);
    ProfileFile(UserIniPath(S)).DeleteKey(section, "Сумма"_w);
    editor().LoadMultilineColumnWidths();
    EXPECT_EQ(grid().columnWidth(2), 30);
    EXPECT_EQ(grid().columnWidth(3), 30);
    EXPECT_EQ(grid().columnWidth(1), 125);
}

TEST_F(OperationEditorTest, TheMenuCopiesRowsWithoutKeyOrOperator)
{
    Open({IncomeLine("100.00", "ABAA-001", "IVANOV"), IncomeLine("200.00", "ABAA-002")});
    auto *events = grid().findChild<EntryGridEvents *>();
    grid().setCurrentCell(1, 2);
    // Model row 1 is current; afterwards the row keeps its key, a third row shares its column 1
    // but has empty columns 4 and 5, and the current row stays at model row 1.
    events->Before1Click(); // "Выше" doubles row 2
    ASSERT_EQ(grid().rowCount(), 3);
    EXPECT_EQ(Cell(5, 2), "ABAA-002");
    EXPECT_EQ(Cell(5, 3), "");
    EXPECT_EQ(Cell(4, 3), "");
    EXPECT_EQ(Cell(1, 3), Cell(1, 2));
    EXPECT_EQ(grid().currentRow(), 1);
    // The appended row gets "N" in column 0, no key, and becomes current at model row 3.
    events->AttheBottom1Click(); // "В конец"
    ASSERT_EQ(grid().rowCount(), 4);
    EXPECT_EQ(Cell(0, 4), "N");
    EXPECT_EQ(Cell(5, 4), "");
    EXPECT_EQ(grid().currentRow(), 3);
    // Model row 3 is the row shown as Cell row 4.
    grid().setCurrentCell(0 + 3, 3);
    events->DeleteLine1Click();
    EXPECT_EQ(Cell(0, 4), "X");
    // The mark set by deleting, "X", changes to "R".
    events->N17Click();
    EXPECT_EQ(Cell(0, 4), "R");
    // The actions are the grid's, with their shortcuts.
    QStringList shortcuts;
    // The actions are added to the grid itself, so their shortcuts belong to it.
    for (QAction *a : grid().actions())
        shortcuts << a->shortcut().toString();
    EXPECT_TRUE(shortcuts.contains(QStringLiteral("Ins")));
    EXPECT_TRUE(shortcuts.contains(QStringLiteral("Shift+Ins")));
    EXPECT_TRUE(shortcuts.contains(QStringLiteral("Ctrl+D")));
}

TEST_F(OperationEditorTest, ARightClickMarksTheCellAndMakesItCurrentWhenItMay)
{
    form.show();
    Open({IncomeLine(), IncomeLine("7", "ABAA-002")});
    auto *events = grid().findChild<EntryGridEvents *>();
    const QRect cell = grid().visualRect(grid().model()->index(1, 2));
    // MarkRow counts from 1 while currentRow counts from 0, so both name the second row.
    events->MultilineMouseDown(cell.center());
    EXPECT_EQ(grid().MarkCol(), 2);
    EXPECT_EQ(grid().MarkRow(), 2);
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_EQ(grid().currentColumn(), 2);
    // On a read-only column: marked, the current column stays.
    events->MultilineMouseDown(grid().visualRect(grid().model()->index(0, 5)).center());
    EXPECT_EQ(grid().MarkCol(), 5);
    EXPECT_EQ(grid().currentColumn(), 2);
}

TEST_F(OperationEditorTest, ALookupOpensTheColumnsListWithTheMultilineRecord)
{
    form.show();
    // A canned reply for any request that begins with "R ".
    answers["R "] = {Wire("Счета|50 Касса|51 Расчетный счет|")};
    Open({IncomeLine()});
    auto *events = grid().findChild<EntryGridEvents *>();
    grid().setCurrentCell(0, 3); // the current cell is right of "ДЕБЕТ"
    // A release on the column 2 cell, not on the heading, starts the lookup and releases the
    // journal.
    events->MultilineMouseUp(grid().visualRect(grid().model()->index(0, 2)).center(), false);
    EXPECT_TRUE(journal.released);
    const auto r = Sent('R');
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(WinToUtf8(r[0].request), "R ДЕБЕТ");
    EXPECT_EQ(r[0].context, "F");
    // FormArgs holds a fixed 20-byte head, then the column name and the cell value, each padded to
    // 10 bytes.
    EXPECT_EQ(S.FormArgs.substr(0, 20), "MODOKEY   0305------");
    EXPECT_EQ(WinToUtf8(S.FormArgs.substr(20)), "ДЕБЕТ     50        ");
    // The page's list fills the grid.
    QWidget *page = test::Named<PageTabs>(form, "PageControl1")->currentWidget();
    auto *list = FindControlByClass<TMyListBox>(page);
    ASSERT_NE(list, nullptr);
    // The list placed on the current page is tied to the grid as its source control.
    EXPECT_EQ(list->SourceControl(), &grid());
    // A click on the heading marks the whole column.
    events->MultilineMouseUp(QPoint(grid().horizontalHeader()->sectionViewportPosition(3) + 10, 5),
                             true);
    EXPECT_EQ(grid().MarkCol(), 3);
    EXPECT_EQ(grid().MarkRow(), 0);
}

TEST_F(OperationEditorTest, ThePanelStaysMovableInItsSplitter)
{
    form.show();
    Open({IncomeLine()});
    QWidget *panel = test::Named<QWidget>(form, "PanelMultiline");
    EXPECT_EQ(panel->maximumHeight(), QWIDGETSIZE_MAX);
    QSplitter *splitter = test::Named<QSplitter>(form, "OperSplitter");
    const int total = splitter->sizes()[0] + splitter->sizes()[1];
    splitter->setSizes({320, total - 320});
    EXPECT_EQ(splitter->sizes()[0], 320);
    // After the move the grid fills the panel's contents height minus 75 pixels.
    editor().OperSplitterMoved();
    EXPECT_EQ(grid().height(), panel->contentsRect().height() - 75);
    EXPECT_EQ(splitter->sizes()[0], 320); // the controls fit: nothing grows
    // A main window relayout leaves the panel's maximum height unlimited.
    form.RelayoutMainWindow();            // the main window's relayout fixes nothing either
    EXPECT_EQ(panel->maximumHeight(), QWIDGETSIZE_MAX);
    splitter->setSizes({200, total - 200});
    EXPECT_EQ(splitter->sizes()[0], 200);
    // Below 101 pixels the splitter does not go.
    splitter->setSizes({40, total - 40});
    EXPECT_GE(splitter->sizes()[0], kMinEditorPanelHeight);
}

TEST_F(OperationEditorTest, LongNamesReplaceACodeOnlyWithANameThatBeginsWithIt)
{
    S.Regimes.LongAccountNames = true;
    // Three canned replies: two "OK" and then one holding a quoted long name and an error line.
    answers["E "] = {FakeReply("OK"), FakeReply("OK"),
                     Utf8ToWin("'50 Касса'\r\nE-12: счет 51 отсутствует\r\n")};
    Open({IncomeLine()});
    // Column 2 takes "50 Касса" because it begins with the code 50; column 3 keeps "51" because
    // its reply was an error line.
    EXPECT_EQ(Cell(2, 1), "50 Касса");
    EXPECT_EQ(Cell(3, 1), "51");
    // Composing sends the code, the first word of the cell.
    const ComposedOperation c =
        ComposeOperationText(*kinds.Tree(), editor().State(), editor().CurrentGrid());
    ASSERT_EQ(c.Status, ComposeStatus::Composed) << WinToUtf8(c.Message);
    // The literal is split because a hex escape consumes every following hex digit, so "\x7F50"
    // would become one escape.
    EXPECT_NE(c.Text.find("\x7F"
                          "50\xB7\x7F"
                          "51"),
              std::string::npos)
        << WinToUtf8(c.Text);
}

// The names are asked in one request even when no cell holds a field value.
TEST_F(OperationEditorTest, LongNamesAreAskedAlsoWithoutFieldValues)
{
    S.Regimes.LongAccountNames = true;
    // Clearing the sent list first means only requests from this opening are counted.
    link.sent.clear();
    editor().OpenOperation(
        {Wire("O PD=0 DC=05 MC=03 100.00·Касса·Приход наличных···Взнос·REG·0503101010·ABAA-001")});
    ASSERT_NE(editor().Grid(), nullptr);
    EXPECT_EQ(Cell(2, 1), "");
    int empty = 0;
    for (const auto &sent : link.sent)
        empty += sent.kind == 'E' && sent.request.empty();
    // Exactly one "E" request with an empty body is sent, even though no cell holds a value.
    EXPECT_EQ(empty, 1);
}

// What the editor shows composes back into the lines it was opened from:
// the position, the date, a question's answer, the rows of a group and the
// comment with its line break.
TEST_F(OperationEditorTest, TheEditorComposesWhatItShows)
{
    Open({Wire("O PD=-1 DC=12 MC=11 35000·Склад··Склад получатель·Основной·Поступление "
               "товара·^41·^60···0123456789012345678901234·IVANOV·1211143005·ABAA-003"),
          Wire("O PD=-1 DC=12 MC=11 5·Склад··Склад получатель·Дальний·Поступление "
               "товара·^41·^62···ab&D&Acd·IVANOV·1211143005·ABAA-003")});
    // The first comment is 25 digits and the second "ab&D&Acd", and the field shows them joined,
    // with the line break.
    EXPECT_EQ(editor().CommentField()->toPlainText(),
              QStringLiteral("0123456789012345678901234ab\ncd"));
    const ComposedOperation c =
        ComposeOperationText(*kinds.Tree(), editor().State(), editor().CurrentGrid());
    ASSERT_EQ(c.Status, ComposeStatus::Composed) << WinToUtf8(c.Message);
    // Two lines compose as an opening "{" line carrying the count 2, each line with its amount
    // padded by spaces, and a closing "}" line with 0.00.
    EXPECT_EQ(WinToUtf8(c.Text),
              WinToUtf8(Wire("O PD=-1 DC=12 MC=11 2 ·{····|"
                             "O PD=-1 DC=12 MC=11  35000 ·Склад··Склад получатель·Основной·"
                             "Поступление товара·^41·^60···0123456789012345678901234·|"
                             "O PD=-1 DC=12 MC=11  5 ·Склад··Склад получатель·Дальний·"
                             "Поступление товара·^41·^62···ab&D&Acd·|"
                             "O PD=-1 DC=12 MC=11 0.00 ·}····|")));
    // The position button and the date picker are read as they are now.
    editor().PositionButton()->click();
    editor().DatePicker()->setDate(QDate(2026, 11, 30));
    const ComposedOperation moved =
        ComposeOperationText(*kinds.Tree(), editor().State(), editor().CurrentGrid());
    // The first 20 bytes show PD=0 and DC=30, so composing reads the button and the picker at that
    // moment, not the values from opening.
    EXPECT_EQ(WinToUtf8(moved.Text.substr(0, 20)), "O PD=0 DC=30 MC=11 2");
}
