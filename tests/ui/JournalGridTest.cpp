#include "JournalFixture.h"
#include "NamedControls.h"
#include "journal/JournalModel.h"
#include "journal/ui/JournalDelegate.h"
#include "journal/ui/WrappedCellText.h"
#include "platform/ProfileFile.h"
#include "widgets/PageTabs.h"
#include "widgets/ScreenFonts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

using namespace qdm;
using qdm::test::Wire;

namespace {

class Journal : public test::JournalFixture {
protected:
    std::string Status(int panel) const
    {
        return QStringToWin(test::StatusPanel(form, static_cast<size_t>(panel))->text());
    }
    std::string Heading(int column) const
    {
        return QStringToWin(Grid()->model()->headerData(column, Qt::Horizontal).toString());
    }
    std::string ManyLines(int n) const
    {
        std::string text = "Журнал\r\n";
        for (int i = 0; i < n; ++i)
            text += Wire(test::kCashLine) + "\r\n";
        return text;
    }
    int Width(int column) const
    {
        return Grid()->isColumnHidden(column) ? 0 : Grid()->columnWidth(column);
    }
};

} // namespace

TEST_F(Journal, LoadsTheRowsTitlesTheColumnsAndCountsTheOperations)
{
    LoadJournal(JournalText({test::kCashLine, test::kStockLine, test::kPayLine}));
    ASSERT_EQ(Grid()->model()->rowCount(), 3);
    EXPECT_EQ(WinToUtf8(Status(1)), "Кол-во операций: 3");
    EXPECT_TRUE(Grid()->isColumnHidden(kJournalLine));
    EXPECT_EQ(Grid()->model()->index(1, kJournalLine).data().toString(),
              WinToQString(Wire(test::kStockLine)));
    EXPECT_EQ(WinToUtf8(Heading(kJournalNumber)), "№");
    EXPECT_EQ(WinToUtf8(Heading(kJournalKey)), "Штамп");
    EXPECT_EQ(Rows().KeyAt(2), "ABAA-003");
    EXPECT_TRUE(dialogs.shown().empty());
    // The first row is current when no row holds the current operation, and
    // its summary heads the operation columns.
    EXPECT_EQ(journal.Grid().CurrentRow(), 0);
    EXPECT_EQ(WinToUtf8(Heading(kJournalBlock)),
              "Операция ABAA-001 внесена 05/03 в 10:10.10 оператор REG");
    EXPECT_EQ(journal.Grid().AutotrackRow(), 1);
}

TEST_F(Journal, TheRowOfTheCurrentOperationBecomesCurrent)
{
    // The load shows the operation it is handed current; the journal page's
    // is the one handed to every load of the program.
    const std::string three = JournalText({test::kCashLine, test::kStockLine, test::kPayLine});
    journal.Grid().LoadJournal(three, LinkOutcome::Answered, "ABAA-003");
    EXPECT_EQ(journal.Grid().CurrentRow(), 2);
    journal.Grid().LoadJournal(three, LinkOutcome::Answered, "ZZZZ-999");
    EXPECT_EQ(journal.Grid().CurrentRow(), 2); // the row the user was on
    journal.Grid().LoadJournal(three, LinkOutcome::Answered, "");
    EXPECT_EQ(journal.Grid().CurrentRow(), 0);

    main.pageModel.SetCurrentOperationKey("ABAA-002");
    LoadJournal(three);
    EXPECT_EQ(journal.Grid().CurrentRow(), 1);
    EXPECT_EQ(journal.Grid().AutotrackRow(), 2);
    EXPECT_EQ(Heading(kJournalText), Rows().Summary(1));
    // A shorter journal removes the rows left over.
    LoadJournal(JournalText({test::kPayLine}));
    EXPECT_EQ(Grid()->model()->rowCount(), 1);
    EXPECT_EQ(journal.Grid().CurrentRow(), 0);
}

// Lines too short to read are no error; lines the parser refuses (more than
// 27 levels) are reported once for the whole load, whatever their number.
TEST_F(Journal, BadLinesAreReportedOncePerLoad)
{
    std::string text = JournalText({test::kCashLine});
    for (int i = 0; i < 300; ++i)
        text += "O A\r\n";
    LoadJournal(text + Wire(test::kPayLine));
    EXPECT_EQ(Grid()->model()->rowCount(), 302);
    EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(dialogs.shownTextsUtf8());
    // The unread rows have no key: none of them repeats the operation before.
    EXPECT_EQ(Rows().KeyAt(1), "");

    std::string deep = "O PD=0 DC=1 MC=2 5·Касса";
    for (int i = 0; i < 30; ++i)
        deep += "·L";
    deep += "···к·REG·0102030405·ABAA-020";
    text = JournalText({test::kCashLine});
    for (int i = 0; i < 300; ++i)
        text += Wire(deep) + "\r\n";
    LoadJournal(text + Wire(test::kPayLine));
    EXPECT_EQ(Grid()->model()->rowCount(), 302);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    EXPECT_NE(WinToUtf8(dialogs.shown()[0].text).find("300"), std::string::npos);
}

TEST_F(Journal, TooManyLinesAreCutWithOneWarning)
{
    LoadJournal(ManyLines(kMaxJournalRows + 1));
    EXPECT_EQ(Grid()->model()->rowCount(), kMaxJournalRows);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Warning);
    EXPECT_EQ(WinToUtf8(dialogs.shown()[0].text),
              "Превышено максимальное количество строк журнала.(25000)");
}

// A journal request that failed or that the server refused leaves the
// journal on the screen and says why, instead of emptying it.
TEST_F(Journal, AFailedReloadKeepsTheRowsAndSaysWhy)
{
    LoadJournal(JournalText({test::kCashLine, test::kStockLine}));
    dialogs.clear();
    LoadJournal("Error#7 - Нет связи с сервером"_w, LinkOutcome::NoConnection);
    EXPECT_EQ(Grid()->model()->rowCount(), 2);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(WinToUtf8(dialogs.shown()[0].text).find("Error#7"), std::string::npos);

    dialogs.clear();
    LoadJournal("E-13: Неверный запрос журнала\r\n"_w, LinkOutcome::ServerError);
    EXPECT_EQ(Grid()->model()->rowCount(), 2);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const std::string shown = WinToUtf8(dialogs.shown()[0].text);
    EXPECT_NE(shown.find("следующая команда породила ошибку"), std::string::npos) << shown;
    EXPECT_NE(shown.find("E-13"), std::string::npos);
}

// Row heights come from the delegate for the rows in view only; rows out of
// view keep the default height until they are scrolled to, and painting
// changes no height.
TEST_F(Journal, OnlyTheRowsInViewAreMeasured)
{
    LoadJournal(ManyLines(5000));
    QTableView *v = Grid();
    const int standard = v->verticalHeader()->defaultSectionSize();
    const int tall =
        journal.Grid().Delegate().HeightFor(v->model()->index(0, kJournalBlock), v->font());
    ASSERT_GT(tall, standard);
    EXPECT_EQ(v->rowHeight(0), tall);
    int measured = 0;
    for (int r = 0; r < 5000; ++r)
        measured += v->rowHeight(r) != standard;
    EXPECT_GT(measured, 0);
    EXPECT_LT(measured, 60);
    EXPECT_EQ(v->rowHeight(4999), standard);

    v->grab();
    EXPECT_EQ(v->rowHeight(4999), standard);
    v->scrollToBottom();
    EXPECT_TRUE(RunUntil([&] { return v->rowHeight(4999) == tall; }, 1000));
    // ... and shows it.
    EXPECT_LE(v->rowViewportPosition(4999) + tall, v->viewport()->height());
    EXPECT_EQ(v->rowHeight(2500), standard);
}

// The row of the operation just registered is shown after the reload, even
// when the rows above it grow as they are measured.
TEST_F(Journal, TheCurrentOperationStaysInViewWhileTheRowsAboveItGrow)
{
    std::string text = "Журнал\r\n";
    for (int i = 0; i < 400; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "ABAB-%03d", i);
        std::string line = Wire(test::kCashLine);
        text += line.replace(line.size() - 8, 8, key) + "\r\n";
    }
    main.pageModel.SetCurrentOperationKey("ABAB-300");
    LoadJournal(text);
    QTableView *v = Grid();
    ASSERT_EQ(journal.Grid().CurrentRow(), 300);
    auto inView = [&] {
        const int top = v->rowViewportPosition(300);
        return top >= 0 && top + v->rowHeight(300) <= v->viewport()->height();
    };
    const int tall =
        journal.Grid().Delegate().HeightFor(v->model()->index(300, kJournalBlock), v->font());
    EXPECT_TRUE(RunUntil([&] { return v->rowHeight(300) == tall && inView(); }, 1000));
    // ... and stays there once the heights are settled.
    QApplication::processEvents();
    EXPECT_TRUE(inView()) << "row at " << v->rowViewportPosition(300);
}

// After every jump, reload and width change, each row in view is exactly as
// tall as its text needs (no row left short or at the height of an earlier
// load). A traditional row is twice a line high, and each of its three
// blocks (the operation, the comment, the operator line) adds its lines and
// 5 pixels, an empty comment its one line; then 5 pixels more.
TEST_F(Journal, RowsInViewAreAsTallAsTheirTextAfterJumpsAndReloads)
{
    QTableView *v = Grid();
    form.show();
    const int line = QFontMetrics(v->font()).height();
    auto visibleRowsFit = [&] {
        for (int r = std::max(0, v->rowAt(0)); r < v->model()->rowCount(); ++r) {
            int wanted = 0;
            for (int c = 0; c < kJournalShownColumns; ++c)
                if (!v->isColumnHidden(c))
                    wanted = std::max(wanted, journal.Grid().Delegate().HeightFor(
                                                  v->model()->index(r, c), v->font()));
            if (v->rowHeight(r) != wanted + (v->showGrid() ? 1 : 0))
                return false;
            if (v->rowViewportPosition(r) + v->rowHeight(r) >= v->viewport()->height())
                break;
        }
        return true;
    };
    auto press = [&](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(v, &e);
    };
    LoadJournal(ManyLines(300));
    EXPECT_TRUE(RunUntil(visibleRowsFit, 1000));
    // One line of text, one of comment, one of operator and key.
    EXPECT_EQ(v->rowHeight(0), 2 * line + 3 * (line + 5) + 5);

    press(Qt::Key_End);
    EXPECT_TRUE(RunUntil(visibleRowsFit, 1000));
    EXPECT_EQ(journal.Grid().CurrentRow(), 299);
    EXPECT_LE(v->rowViewportPosition(299) + v->rowHeight(299), v->viewport()->height());

    // A narrower text column and another journal (as a filter released).
    form.resize(form.width() - 200, form.height());
    LoadJournal(JournalText({test::kCashLine, test::kStockLine, test::kPayLine}));
    EXPECT_TRUE(RunUntil(visibleRowsFit, 1000));
    // Without a comment: its line stays.
    ASSERT_TRUE(Rows()[2].Comment().empty());
    EXPECT_EQ(v->rowHeight(2), 2 * line + 3 * (line + 5) + 5);
    press(Qt::Key_Home);
    EXPECT_TRUE(RunUntil(visibleRowsFit, 1000));
}

// A cell's lines break by characters: each line but the last is done with
// the character that makes it reach the room between the margins, wherever
// that falls in a word; the last holds the rest, empty when nothing is left.
TEST_F(Journal, CellLinesBreakByCharacters)
{
    const QString text = QString::fromUtf8("Склад получатель Основной Поступление товара 41 60.2");
    const QFontMetrics metrics(Grid()->font());
    for (int width : {120, 160, 200, 260, 400}) {
        const QStringList lines = WrapCellText(text, metrics, width);
        EXPECT_EQ(lines.join(QString()), text) << width;
        const int room = width - 2 * kCellMargin;
        for (qsizetype n = 0; n + 1 < lines.size(); ++n) {
            int w = 0;
            for (const QChar c : lines[n])
                w += metrics.horizontalAdvance(c);
            EXPECT_GE(w, room) << width << ": " << lines[n].toStdString();
            EXPECT_LT(w - metrics.horizontalAdvance(lines[n].back()), room) << width;
        }
    }
    EXPECT_GT(WrapCellText(text, metrics, 120).size(), 2);
    EXPECT_EQ(WrapCellText(QString(), metrics, 120), QStringList{QString()});
    // One block: its lines and 5 pixels.
    EXPECT_EQ(BlockHeight(QString(), metrics, 120), metrics.height() + 5);
    EXPECT_EQ(BlockHeight(text, metrics, 120),
              int(WrapCellText(text, metrics, 120).size()) * metrics.height() + 5);
}

// The field mark has no picture: the journal shows the fields without it.
TEST_F(Journal, TheFieldMarkIsNotShown)
{
    LoadJournal(JournalText({test::kCashLine}));
    const QString shown =
        Grid()->model()->index(0, kJournalBlock).data(JournalModel::ShownTextRole).toString();
    EXPECT_FALSE(shown.contains(QChar(0x7F)));
    EXPECT_TRUE(shown.contains(QString::fromUtf8("наличных 50 51"))) << shown.toStdString();
}

TEST_F(Journal, TheTwoLooksSetTheirColumns)
{
    LoadJournal(JournalText({test::kCashLine, test::kStockLine}));
    QTableView *v = Grid();
    journal.Grid().ApplyJournalView(false, true);
    EXPECT_TRUE(v->showGrid());
    EXPECT_EQ(Width(kJournalBlock), 0);
    EXPECT_EQ(Width(kJournalPosition), 18);
    EXPECT_EQ(Width(kJournalOperator), TextWidthForFont(v->font(), " SUPERVISOR "));
    EXPECT_EQ(Width(kJournalKey), TextWidthForFont(v->font(), " AAAA-999 "));
    EXPECT_GE(Width(kJournalComment), TextWidthForFont(v->font(), Wire("накладная")));
    int others = 0;
    for (int c : {0, 1, 2, 3, 6, 7, 8, 9})
        others += Width(c);
    EXPECT_EQ(Width(kJournalText), v->width() - others - 30);
    // The table look's rows are as tall as their operation text.
    // (and one pixel for the grid line).
    EXPECT_EQ(v->rowHeight(0),
              journal.Grid().Delegate().HeightFor(v->model()->index(0, kJournalText), v->font()) +
                  1);

    journal.Grid().ApplyJournalView(true, false);
    EXPECT_FALSE(v->showGrid());
    for (int c : {kJournalNumber, kJournalText, kJournalComment, kJournalOperator,
                  kJournalTimeStamp, kJournalKey})
        EXPECT_EQ(Width(c), 0) << "column " << c;
    EXPECT_EQ(Width(kJournalBlock), v->width() - Width(kJournalPosition) - Width(kJournalDate) -
                                        Width(kJournalAmount) - 30);
    // The widths a user stored win over the samples.
    ProfileFile ini(QdmIniPath());
    ASSERT_TRUE(ini.WriteInteger("TableView", "jcStamp1", 111));
    journal.Grid().ApplyJournalView(false, true);
    EXPECT_EQ(Width(kJournalOperator), 111);
    // The text column follows the grid's width.
    form.resize(900, 700);
    QApplication::processEvents();
    others = 0;
    for (int c : {0, 1, 2, 3, 6, 7, 8, 9})
        others += Width(c);
    EXPECT_EQ(Width(kJournalText), std::max(30, v->width() - others - 30));
}

// In the table look a row is as tall as the operation text's lines in the
// cell as it is painted, a pixel narrower than the column (the grid line):
// also at a width where that pixel takes another line.
TEST_F(Journal, TableRowsFitTheTextAsThePaintedCellBreaksIt)
{
    LoadJournal(JournalText({test::kStockLine}));
    journal.Grid().ApplyJournalView(false, true);
    QTableView *v = Grid();
    const QFontMetrics metrics(v->font());
    const QString text =
        v->model()->index(0, kJournalText).data(JournalModel::ShownTextRole).toString();
    auto linesAt = [&](int w) { return int(WrapCellText(text, metrics, w).size()); };
    // The window made as wide as puts the text column at a width where the
    // grid line's pixel takes another line (the column takes what the
    // grid leaves).
    int width = v->columnWidth(kJournalText);
    for (int tries = 0; tries < 8 && linesAt(width) == linesAt(width - 1); ++tries) {
        int target = width;
        while (target > 40 && linesAt(target) == linesAt(target - 1))
            --target;
        form.resize(form.width() + target - width, form.height());
        QApplication::processEvents();
        width = v->columnWidth(kJournalText);
    }
    ASSERT_NE(linesAt(width), linesAt(width - 1)) << width;
    const int lines = linesAt(width - 1);
    EXPECT_TRUE(RunUntil([&] { return v->rowHeight(0) == lines * metrics.height() + 11; }, 1000))
        << v->rowHeight(0) << " for " << lines << " lines";
    EXPECT_EQ(v->visualRect(v->model()->index(0, kJournalText)).width(), width - 1);
}

// The amount column fits the widest amount of the whole journal from the
// start, though the rows far out of view are not read; a long word that
// shows no amount (a zero) does not widen it.
TEST_F(Journal, TheAmountColumnFitsTheWidestAmountOutOfView)
{
    QTableView *v = Grid();
    auto journalWith = [&](const char *farAmount) {
        std::string text = ManyLines(3000);
        std::string line = Wire(test::kCashLine);
        line.replace(line.find("100.00"), 6, farAmount);
        return text + line + "\r\n" + ManyLines(10).substr(text.find("\r\n") + 2);
    };
    LoadJournal(journalWith("0000000000000000.00"));
    const int usual = Width(kJournalAmount);
    EXPECT_LT(usual, TextWidthForFont(v->font(), "0000000000000000.00"));
    LoadJournal(journalWith("123456789012345.50"));
    EXPECT_EQ(Width(kJournalAmount),
              std::max(usual, TextWidthForFont(v->font(), "123456789012345.50") + 20));
    EXPECT_EQ(v->rowHeight(3000), v->verticalHeader()->defaultSectionSize()) << "not measured";
}

// In the table look the comment column grows to the widest comment of every
// row placed, also of rows never shown, the operation column taking what is
// left; it does not shrink for a journal of shorter comments.
TEST_F(Journal, TheTableLooksCommentColumnGrowsToEveryComment)
{
    QTableView *v = Grid();
    const std::string longComment = Wire("комментарий к операции, который не помещается в столбец");
    std::string text = ManyLines(400);
    std::string line = Wire(test::kCashLine);
    line.replace(line.find(Wire("снято")), Wire("снято").size(), longComment);
    text += line + "\r\n";
    LoadJournal(text);
    journal.Grid().ApplyJournalView(false, true);
    const int wide = TextWidthForFont(v->font(), longComment);
    EXPECT_EQ(Width(kJournalComment), wide);
    EXPECT_EQ(v->rowHeight(400), v->verticalHeader()->defaultSectionSize()) << "not measured";
    int others = 0;
    for (int c : {0, 1, 2, 3, 6, 7, 8, 9})
        others += Width(c);
    EXPECT_EQ(Width(kJournalText), std::max(30, v->width() - others - 30));
    LoadJournal(ManyLines(10));
    EXPECT_EQ(Width(kJournalComment), wide);
}

TEST_F(Journal, AClickNotesTheRowsKeyAndTheDeleteButtonsHint)
{
    LoadJournal(JournalText({test::kCashLine, test::kStockLine, test::kPayLine}));
    commands.ChooseAccount("50");
    ClickRow(2);
    EXPECT_EQ(journal.Grid().CurrentRow(), 2);
    EXPECT_EQ(commands.SelectedStamp(), "ABAA-003");
    EXPECT_EQ(QStringToWin(test::Named<QToolButton>(form, "DeleteButton")->toolTip()),
              "50\r\nABAA-003");
    EXPECT_EQ(journal.Grid().AutotrackRow(), 3);
    EXPECT_EQ(Heading(kJournalBlock), Rows().Summary(2));
}

// A turn of the mouse wheel over the journal first takes the current row as
// a click does.
TEST_F(Journal, TheMouseWheelClicksTheCurrentRowFirst)
{
    LoadJournal(JournalText({test::kCashLine, test::kStockLine, test::kPayLine}));
    journal.Grid().SetCurrentRow(1);
    commands.ChooseStamp({});
    QWidget *viewport = Grid()->viewport();
    const QPointF at(10, 10);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_EQ(commands.SelectedStamp(), Rows().KeyAt(1));
    EXPECT_EQ(journal.Grid().AutotrackRow(), 2);
}

// An empty journal has no row to click: no key is taken, least of all the
// heading "Штамп".
TEST_F(Journal, AClickOnAnEmptyJournalTakesNoKey)
{
    LoadJournal("Операций нет\r\n"_w);
    commands.ChooseStamp("ABAA-001");
    journal.Grid().StringGrid1Click();
    EXPECT_EQ(commands.SelectedStamp(), "");
    EXPECT_EQ(journal.Grid().AutotrackRow(), 1);
    EXPECT_EQ(WinToUtf8(Heading(kJournalBlock)), "Хоз. операция");
}

TEST_F(Journal, SelectingARowByItsKey)
{
    LoadJournal(JournalText({test::kCashLine, test::kStockLine, test::kPayLine}));
    EXPECT_TRUE(journal.Grid().SelectJournalRowByStamp("ABAA-003"));
    EXPECT_EQ(journal.Grid().CurrentRow(), 2);
    EXPECT_FALSE(journal.Grid().SelectJournalRowByStamp("ZZZZ-001"));
    EXPECT_EQ(journal.Grid().CurrentRow(), 2);
}

// The grid's look of the current row, the date column and the amounts, as
// painted (the traditional look).
TEST_F(Journal, PaintsTheCurrentRowNavyAndTheAmountsGreen)
{
    LoadJournal(JournalText({test::kCashLine, test::kStockLine}));
    QTableView *v = Grid();
    const QImage shot = v->viewport()->grab().toImage();
    const QRect selectedDate = v->visualRect(v->model()->index(0, kJournalDate));
    EXPECT_EQ(shot.pixelColor(selectedDate.topLeft() + QPoint(1, selectedDate.height() - 3)),
              QColor(0, 0, 128));
    const QRect otherDate = v->visualRect(v->model()->index(1, kJournalDate));
    EXPECT_EQ(shot.pixelColor(otherDate.topLeft() + QPoint(1, otherDate.height() - 3)),
              QColor(255, 255, 255));
    const QRect amount = v->visualRect(v->model()->index(1, kJournalAmount));
    bool green = false;
    for (int x = amount.left(); x <= amount.right(); ++x)
        for (int y = amount.top(); y < amount.top() + 20; ++y)
            green = green || shot.pixelColor(x, y) == QColor(0, 128, 0);
    EXPECT_TRUE(green);
    EXPECT_GT(journal.Grid().Delegate().PaintCount(), 0);
}

// The date is painted whole in its column in both looks: painted with room
// to spare, nothing of it lies beyond the column's width.
TEST_F(Journal, TheDateFitsItsColumnInBothLooks)
{
    LoadJournal(JournalText({test::kCashLine, test::kStockLine}));
    QTableView *v = Grid();
    const QModelIndex date = v->model()->index(1, kJournalDate); // not the current row
    for (const bool table : {false, true}) {
        SCOPED_TRACE(table ? "table look" : "traditional look");
        journal.Grid().ApplyJournalView(!table, table);
        const int painted = Width(kJournalDate) - (v->showGrid() ? 1 : 0);
        const int height = v->rowHeight(1);
        QImage wide(painted + 40, height, QImage::Format_RGB32);
        wide.fill(Qt::magenta);
        QStyleOptionViewItem option;
        option.initFrom(v->viewport());
        option.font = v->font();
        option.rect = QRect(0, 0, wide.width(), height);
        {
            QPainter p(&wide);
            journal.Grid().Delegate().paint(&p, option, date);
        }
        const QColor fill = wide.pixelColor(wide.width() - 1, 0);
        int inked = 0;
        for (int x = 0; x < painted; ++x)
            for (int y = 0; y < height; ++y)
                inked += wide.pixelColor(x, y) != fill;
        EXPECT_GT(inked, 0) << "the date is painted";
        for (int x = painted; x < wide.width(); ++x)
            for (int y = 0; y < height; ++y)
                ASSERT_EQ(wide.pixelColor(x, y), fill) << "ink at x " << x << " of " << painted;
    }
}

TEST_F(Journal, TheJournalButtonShowsAndRefreshesTheJournalOnce)
{
    test::Named<PageTabs>(form, "PageControl1")->addTab(new QWidget, "Другая");
    test::Named<PageTabs>(form, "PageControl1")->setCurrentIndex(1);
    link.sent.clear();
    Answer("J O MC=1,12 1,31 ALL", JournalText({test::kCashLine}));
    test::Named<QToolButton>(form, "SpeedButton1")->click();
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentIndex(), 0);
    EXPECT_EQ(SentRequests(), std::vector<std::string>{"J O MC=1,12 1,31 ALL"});
    EXPECT_EQ(Grid()->model()->rowCount(), 1);
}
