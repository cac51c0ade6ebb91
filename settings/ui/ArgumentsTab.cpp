/*
 * Lets the user edit per-form argument rows. The list shows forms from the registry, and a click
 * loads one form's rows from the user's ini into the grid; every cell edit marks the grid
 * modified. `LoadArgs` always calls `SaveArgs` first, so switching forms stores changed rows in
 * the file they came from. `m_filling` is raised around every programmatic change to the grid, so
 * the `itemChanged` and `currentCellChanged` handlers react only to the user. The grid's key
 * presses and both views' mouse moves go through `eventFilter`.
 */
#include "settings/ui/ArgumentsTab.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettingsFile.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>

namespace qdm {

namespace {

// Column 0 numbers the rows. Columns 1..6 hold an `ArgumentRow`'s fields in order, with column 5
// the Yes/No default.
constexpr int kColumns = 7;
constexpr int kDefaultColumn = 5;
constexpr int kRowHeight = 24;

// These captions are compared against cell text, so they are in Windows-1251, as `Cell` returns
// it.
std::string No()
{
    return "Нет"_w;
}
std::string Yes()
{
    return "Да"_w;
}

// These are the keys that `ArgsStringGridKeyDown` lets through after flipping a default cell, so
// the cursor can still leave the column.
bool IsNavigationKey(int Key)
{
    switch (Key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

ArgumentsTab::ArgumentsTab(Session &S, QWidget *parent) : QWidget(parent), m_session(S)
{
    setObjectName(QStringLiteral("TabSheet3"));
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    m_list = new QListWidget(splitter);
    m_list->setObjectName(QStringLiteral("FormNamesListBox"));
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    m_list->setFont(courier);
    m_grid = new QTableWidget(splitter);
    m_grid->setObjectName(QStringLiteral("ArgsStringGrid"));
    splitter->addWidget(m_list);
    splitter->addWidget(m_grid);
    splitter->setSizes({209, 360});
    auto *l = new QHBoxLayout(this);
    l->addWidget(splitter);
    SetupGrid();
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { FormNamesListBoxClick(m_list->row(item)); });
    // Mouse tracking lets moves reach `eventFilter` without a pressed button. Key presses are
    // caught on the grid itself.
    for (QWidget *w : {m_list->viewport(), m_grid->viewport()}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    m_grid->installEventFilter(this);
}

// Headings, widths by sample texts, one empty row.
void ArgumentsTab::SetupGrid()
{
    m_grid->setColumnCount(kColumns);
    const char *headings[kColumns] = {
        " ", "Shift+Fn", "Name", "Аргумент [F1]", "Аргумент [F2]", "Умолч.", "Комментарий"};
    const char *samples[kColumns] = {"999",           "Shift+FnA", "AAAAAAAAAAAAA", "AAAAAAAAAAAAA",
                                     "AAAAAAAAAAAAA", "Умолч.",    "AAAAAAAAAAAAA"};
    QStringList labels;
    for (const char *h : headings)
        labels << QString::fromUtf8(h);
    m_grid->setHorizontalHeaderLabels(labels);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    const QFontMetrics fm(m_grid->font());
    const QFontMetrics header(m_grid->horizontalHeader()->font());
    // Each column is as wide as the wider of its sample text and its heading, plus 16 pixels of
    // padding.
    for (int c = 0; c < kColumns; ++c)
        m_grid->setColumnWidth(c, std::max(fm.horizontalAdvance(QString::fromUtf8(samples[c])),
                                           header.horizontalAdvance(labels[c])) +
                                      16);
    // Cell edits fire `itemChanged`. Moving onto a default cell fires `currentCellChanged`, which
    // toggles the cell like a click.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling)
            ArgsStringGridSetEditText(item->row(), item->column());
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (!m_filling && column == kDefaultColumn)
            ArgsStringGridGetEditText(row, column);
    });
    ShowRows({});
}

void ArgumentsTab::SetCell(int Row, int Column, const std::string &Text)
{
    QTableWidgetItem *item = m_grid->item(Row, Column);
    if (!item) {
        item = new QTableWidgetItem;
        // The number and default columns cannot be edited in place; the default cell changes only
        // through the toggle code.
        if (Column == 0 || Column == kDefaultColumn)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(Row, Column, item);
    }
    item->setText(WinToQString(Text));
}

std::string ArgumentsTab::Cell(int Row, int Column) const
{
    const QTableWidgetItem *item = m_grid->item(Row, Column);
    return item ? QStringToWin(item->text()) : std::string();
}

void ArgumentsTab::AppendRow(const ArgumentRow &Row)
{
    const int r = m_grid->rowCount();
    m_grid->insertRow(r);
    // Row numbers are 1-based: the first row shows "1".
    SetCell(r, 0, std::to_string(r + 1));
    const std::string fields[] = {Row.Key, Row.Name, Row.Arg1, Row.Arg2, Row.Default, Row.Comment};
    for (int c = 1; c < kColumns; ++c)
        SetCell(r, c, fields[c - 1]);
}

// The rows; at least one.
void ArgumentsTab::ShowRows(const std::vector<ArgumentRow> &Rows)
{
    m_filling = true;
    m_grid->setRowCount(0);
    for (const ArgumentRow &row : Rows)
        AppendRow(row);
    // An empty form still gets one blank row to type into.
    if (Rows.empty())
        AppendRow(EmptyArgumentRow());
    m_filling = false;
}

std::vector<ArgumentRow> ArgumentsTab::Rows() const
{
    std::vector<ArgumentRow> rows;
    // Column 0 is not read back, because the row number follows from the position.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        rows.push_back({Cell(r, 1), Cell(r, 2), Cell(r, 3), Cell(r, 4), Cell(r, 5), Cell(r, 6)});
    return rows;
}

void ArgumentsTab::FormShow()
{
    m_entries = ArgumentFormListEntries(m_session);
    m_list->clear();
    for (const std::string &e : m_entries)
        m_list->addItem(WinToQString(e));
    if (m_entries.empty())
        return;
    // A remembered index past the end falls back to 0. If `FormEntryNear` finds no form, the
    // wanted row is still selected but nothing is loaded.
    const int wanted = m_tag <= static_cast<int>(m_entries.size()) - 1 ? m_tag : 0;
    const int entry = FormEntryNear(m_entries, wanted);
    m_list->setCurrentRow(entry < 0 ? wanted : entry);
    if (entry >= 0)
        LoadArgs(FormNameOfEntry(m_entries[static_cast<std::size_t>(entry)]));
}

// A separator line stands for the form above it (or, at the top, below it).
void ArgumentsTab::FormNamesListBoxClick(int Index)
{
    const int entry = FormEntryNear(m_entries, Index);
    if (entry < 0)
        return;
    m_list->setCurrentRow(entry);
    LoadArgs(FormNameOfEntry(m_entries[static_cast<std::size_t>(entry)]));
    m_tag = entry;
}

bool ArgumentsTab::SaveArgs()
{
    // Nothing loaded, or nothing changed, counts as success, so `LoadArgs` can always call this.
    if (m_loadedForm.empty() || !m_modified)
        return true;
    if (!SaveArguments(m_loadedPath, m_loadedForm, Rows()))
        return false;
    m_modified = false;
    return true;
}

void ArgumentsTab::LoadArgs(const std::string &FormName)
{
    // A failed save only shows a warning; the load below still replaces the grid.
    if (!SaveArgs())
        m_session.Dialogs().ShowWarning("Аргументы формы "_w + m_loadedForm +
                                        " не удалось сохранить в файле "_w +
                                        Utf8ToWin(m_loadedPath));
    // The path is fixed at load time, so the later save writes to the file these rows came from.
    m_loadedPath = UserIniPath(m_session);
    m_loadedForm = FormName;
    ShowRows(LoadArguments(m_loadedPath, FormName));
    m_modified = false;
    // The entry whose text up to the first space matches FormName, compared upper-case, is
    // selected and remembered in `m_tag`.
    const std::string wanted = UpperCaseWin(FormName);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::string &e = m_entries[i];
        if (UpperCaseWin(e.substr(0, e.find(' '))) == wanted) {
            m_list->setCurrentRow(static_cast<int>(i));
            m_tag = static_cast<int>(i);
            break;
        }
    }
}

// A cell the user changed: typing into the last row adds a new one, then the
// column's rules.
void ArgumentsTab::ArgsStringGridSetEditText(int Row, int Column)
{
    std::string text = Cell(Row, Column);
    m_filling = true;
    // Typing into the last row appends a blank one, until the grid holds `keys::MaxArgumentRows`
    // rows.
    if (Row == m_grid->rowCount() - 1 && !text.empty() &&
        m_grid->rowCount() < keys::MaxArgumentRows)
        AppendRow(EmptyArgumentRow());
    const CheckedArgumentCell checked = CheckArgumentCell(Column, text);
    // The cell is rewritten only when the column's check changed the text. A cut text also beeps.
    if (checked.Text != text)
        SetCell(Row, Column, checked.Text);
    m_filling = false;
    if (checked.Cut)
        QApplication::beep();
    m_modified = true;
}

// Entering a default cell: "Нет" becomes "Да" (every other row "Нет", the
// cursor to row 1, column 1); "Да" becomes "Нет".
void ArgumentsTab::ArgsStringGridGetEditText(int Row, int Column)
{
    const std::string text = Cell(Row, Column);
    m_filling = true;
    // Choosing "Да" clears every other row's default, so at most one row is the default. The
    // cursor then moves to the first row's key column, so that coming back to the default column
    // fires the toggle again.
    if (text == No()) {
        for (int r = 0; r < m_grid->rowCount(); ++r)
            SetCell(r, kDefaultColumn, r == Row ? Yes() : No());
        m_grid->setCurrentCell(0, 1);
        m_modified = true;
    } else if (text == Yes()) {
        SetCell(Row, Column, No());
        m_modified = true;
    }
    m_filling = false;
}

// A key on the grid: in the default column any key flips the cell; in the
// key column F1..F12 writes "Shift-F1".."Shift-F12". True when the key is
// used up.
bool ArgumentsTab::ArgsStringGridKeyDown(int Key)
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    // With no current cell, the key goes on to the grid unchanged.
    if (row < 0)
        return false;
    if (column == kDefaultColumn) {
        m_filling = true;
        SetCell(row, column, Cell(row, column) == No() ? Yes() : No());
        m_filling = false;
        m_modified = true;
        // A key that moves the cursor still moves it; any other key has
        // done its work.
        return !IsNavigationKey(Key);
    }
    if (column == 1 && Key >= Qt::Key_F1 && Key <= Qt::Key_F12) {
        // F1..F12 map to 1..12 for the text; F5 gives 5.
        const std::string text = ShiftFunctionKeyText(Key - Qt::Key_F1 + 1);
        // When a cell editor is open in the grid, the text goes into the editor, which then
        // commits it to the cell.
        if (auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            editor && m_grid->isAncestorOf(editor))
            editor->setText(WinToQString(text)); // the open editor commits it
        else
            SetCell(row, column, text);
        m_modified = true;
        return true;
    }
    return false;
}

bool ArgumentsTab::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseMove) {
        // The control under the mouse becomes the active control (an open
        // cell editor keeps the focus).
        QAbstractItemView *view = watched == m_grid->viewport()
                                      ? static_cast<QAbstractItemView *>(m_grid)
                                      : static_cast<QAbstractItemView *>(m_list);
        // The grid counts as editing when focus sits on one of its children other than the grid
        // itself, that is, an open editor.
        const bool editing = m_grid->isAncestorOf(QApplication::focusWidget()) &&
                             QApplication::focusWidget() != m_grid;
        if (!view->hasFocus() && !editing)
            view->setFocus(Qt::MouseFocusReason);
    } else if (e->type() == QEvent::KeyPress && watched == m_grid) {
        // Returning true swallows the key press; false lets the grid handle it.
        return ArgsStringGridKeyDown(static_cast<QKeyEvent *>(e)->key());
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace qdm
