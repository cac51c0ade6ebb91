/*
 * Installs a delegate and an event filter on a TMultiline grid, so that cell painting,
 * right-button marking, button releases and hovering over the grid and its heading row are handled
 * here. Row commands come from a pop-up menu whose actions are also added to the grid. The
 * delegate remembers the last editor it created. Every row command first commits that editor
 * through `CommitOpenEdit`, then lets the model change its rows, then puts the cursor back. A view
 * row r is row r + 1 for `MarkRow` and `GridCell`, whose row 0 is the heading cell that
 * `IsReadOnlyEntryColumn` reads.
 */
#include "journal/ui/EntryGridEvents.h"

#include "core/Win1251.h"
#include "journal/EntryCellLook.h"
#include "journal/EntryGridModel.h"
#include "journal/EntryRows.h"
#include "widgets/TMultiline.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace qdm {

namespace {

// `RgbOf` splits the ColorRef into channels. The resulting QColor is opaque.
QColor ColourOf(ColorRef c)
{
    const Rgb v = RgbOf(c);
    return QColor(v.r, v.g, v.b);
}

// The resize handles of the heading row: a release there is "between two
// headings".
constexpr int kHeaderHandle = 3;

} // namespace

// Parented to the grid, so the grid's destruction frees the delegate.
EntryGridDelegate::EntryGridDelegate(TMultiline &Grid) : QStyledItemDelegate(&Grid), m_grid(Grid)
{
}

void EntryGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    // Row is shifted by one to match `GridCell` and `MarkRow`, whose row 0 is the headings.
    // `GridCell(0, Row)` carries the row's mark.
    EntryCellState cell;
    cell.Column = index.column();
    cell.Row = index.row() + 1;
    cell.ReadOnlyColumn = IsReadOnlyEntryColumn(m_grid.GridCell(cell.Column, 0));
    cell.MarkCol = m_grid.MarkCol();
    cell.MarkRow = m_grid.MarkRow();
    cell.RowMark = m_grid.GridCell(0, cell.Row);
    // A cell that only has the focus also counts as selected for the look.
    cell.Selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    const EntryCellLook look = LookOfEntryCell(cell);
    painter->save();
    // Column 0 is drawn in the button colour like a heading, unless the look supplies its own
    // fill.
    const QColor own = cell.Column == 0 ? option.palette.color(QPalette::Button)
                                        : option.palette.color(QPalette::Base);
    painter->fillRect(option.rect, look.Fill ? ColourOf(*look.Fill) : own);
    QFont font = option.font;
    font.setBold(look.Bold);
    font.setStrikeOut(look.StrikeOut);
    painter->setFont(font);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect area = option.rect.adjusted(2, 1, -1, 0);
    // No mnemonic flag: "&" is drawn as itself.
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    // The text fill covers only the text's bounding box, clipped to the cell, so a long text's
    // fill does not spill into the next cell.
    if (look.TextFill)
        painter->fillRect(painter->boundingRect(area, flags, text).intersected(option.rect),
                          ColourOf(*look.TextFill));
    painter->setPen(ColourOf(look.Text));
    painter->drawText(area, flags, text);
    // The keyboard's cell is marked also when it is empty (the look above
    // marks only a text).
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    }
    // Restoring here means the next cell starts from the painter's unchanged font, pen and brush.
    painter->restore();
}

QWidget *EntryGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    // `createEditor` is const, so `m_editor` is mutable. Being a QPointer, it turns null once the
    // view deletes the editor.
    m_editor = QStyledItemDelegate::createEditor(parent, option, index);
    return m_editor;
}

void EntryGridDelegate::CommitOpenEditor()
{
    if (!m_editor)
        return;
    // The pointer is cleared before the signals go out, so a second call, even one made while they
    // are handled, finds nothing to commit twice.
    QWidget *editor = m_editor;
    m_editor = nullptr;
    // The commit comes before the close, so the typed text reaches the model before the view
    // discards the editor.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

EntryGridEvents::EntryGridEvents(EntryGridModel &Rows, TMultiline &Grid)
    : QObject(&Grid), m_rows(Rows), m_grid(Grid)
{
    m_delegate = new EntryGridDelegate(Grid);
    Grid.setItemDelegate(m_delegate);
    // Mouse tracking lets moves without a pressed button reach the filter, which updates the
    // column hint.
    Grid.setMouseTracking(true);
    Grid.viewport()->installEventFilter(this);
    // The heading row's viewport is filtered too, for presses and releases on the headings.
    Grid.horizontalHeader()->viewport()->installEventFilter(this);
    // The filter asks the grid about its header: it must be gone before the
    // grid's base classes take the viewports down.
    connect(&Grid, &TMultiline::Destroying, this, [this] {
        m_grid.viewport()->removeEventFilter(this);
        m_grid.horizontalHeader()->viewport()->removeEventFilter(this);
    });
    // A heading click no longer selects the column; the filter handles presses there.
    Grid.horizontalHeader()->setSectionsClickable(false);
    Grid.setSelectionMode(QAbstractItemView::SingleSelection);
    Grid.setContextMenuPolicy(Qt::CustomContextMenu);
    BuildMenu();
    connect(&Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(m_grid.viewport()->mapToGlobal(p)); });
    // Only pointers are compared here: the grid may be going when its
    // focus leaves it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *Now) {
        // `focusChanged` fires for every widget in the application; only focus landing on the grid
        // itself counts.
        if (Now == &m_grid)
            EnterFirstEditableCell();
    });
}

// A grid reached without a current cell (by Tab, or after it was built)
// starts on the first cell the user may type into, so that the keys work
// at once.
void EntryGridEvents::EnterFirstEditableCell()
{
    // Nothing happens when a cell is already current or the grid has no rows.
    if (m_grid.currentIndex().isValid() || m_grid.rowCount() == 0)
        return;
    // The search starts at column 1, so column 0 never becomes current. Example: if column 1 is
    // read-only and column 2 is not, the cursor goes to (0, 2).
    for (int c = 1; c < m_grid.columnCount(); ++c)
        if (!IsReadOnlyEntryColumn(m_grid.GridCell(c, 0))) {
            m_grid.setCurrentCell(0, c);
            return;
        }
}

void EntryGridEvents::BuildMenu()
{
    m_menu = new QMenu(&m_grid);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu *insert = m_menu->addMenu(WinToQString("Вставить"_w));
    insert->setObjectName(QStringLiteral("IncertLine1"));
    AddAction(insert, "Выше"_w, QKeySequence(Qt::SHIFT | Qt::Key_Insert),
              &EntryGridEvents::Before1Click)
        ->setObjectName(QStringLiteral("Before1"));
    AddAction(insert, "В конец"_w, QKeySequence(Qt::Key_Insert),
              &EntryGridEvents::AttheBottom1Click)
        ->setObjectName(QStringLiteral("AttheBottom1"));
    AddAction(m_menu, "Пометить на удаление"_w, QKeySequence(Qt::CTRL | Qt::Key_D),
              &EntryGridEvents::DeleteLine1Click)
        ->setObjectName(QStringLiteral("DeleteLine1"));
    // The empty key sequence gives "Восстановить" no shortcut.
    AddAction(m_menu, "Восстановить"_w, QKeySequence(), &EntryGridEvents::N17Click)
        ->setObjectName(QStringLiteral("N17"));
}

QAction *EntryGridEvents::AddAction(QMenu *Menu, const std::string &Caption,
                                    const QKeySequence &Key, void (EntryGridEvents::*Handler)())
{
    QAction *a = Menu->addAction(WinToQString(Caption));
    a->setShortcut(Key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to the grid is what makes its shortcut active outside the open menu. The
    // context WidgetWithChildrenShortcut includes a cell editor inside the grid.
    m_grid.addAction(a);
    connect(a, &QAction::triggered, this, Handler);
    return a;
}

void EntryGridEvents::CommitOpenEdit()
{
    m_delegate->CommitOpenEditor();
}

// The filter only observes: it always returns false, so the grid and its heading still get every
// event.
bool EntryGridEvents::eventFilter(QObject *Watched, QEvent *Event)
{
    const bool header = Watched == m_grid.horizontalHeader()->viewport();
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *m = static_cast<QMouseEvent *>(Event);
        // Only right-button presses mark a cell. Other presses go to the view untouched.
        if (m->button() != Qt::RightButton)
            break;
        if (!header) {
            MultilineMouseDown(m->position().toPoint());
        } else if (const int c = ColumnAt(m->position().toPoint().x(), true); c >= 0) {
            m_grid.SetMarkCol(c);
            m_grid.SetMarkRow(0);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // Releases of any button, on either viewport, are handled.
        MultilineMouseUp(static_cast<QMouseEvent *>(Event)->position().toPoint(), header);
        break;
    case QEvent::MouseMove:
        if (!header)
            MultilineMouseMove(static_cast<QMouseEvent *>(Event)->position().toPoint());
        break;
    default:
        break;
    }
    return false;
}

// In the heading row, a point within `kHeaderHandle` pixels of a column's edge counts as no
// column. Example: a column spanning 100 to 180 gives -1 at X = 102 or X = 177, and the column at
// X = 150.
int EntryGridEvents::ColumnAt(int X, bool InHeader) const
{
    const int c = m_grid.columnAt(X);
    if (c < 0 || !InHeader)
        return c;
    const int left = m_grid.columnViewportPosition(c);
    const int right = left + m_grid.columnWidth(c);
    return X - left <= kHeaderHandle || right - X <= kHeaderHandle ? -1 : c;
}

void EntryGridEvents::MultilineMouseDown(const QPoint &Pos)
{
    const int c = ColumnAt(Pos.x(), false);
    const int r = m_grid.rowAt(Pos.y());
    if (c < 0 || r < 0)
        return;
    m_grid.SetMarkCol(c);
    // The marked row is the view row plus one.
    m_grid.SetMarkRow(r + 1);
    const bool mayTake = c > 0 && !IsReadOnlyEntryColumn(m_grid.GridCell(c, 0));
    // A read-only column, or column 0, still moves the current row, but keeps the current column
    // (0 when there is none). Example: a press on read-only column 3 of view row 4, with column 2
    // current, marks (3, 5) and makes (4, 2) current.
    m_grid.setCurrentCell(r, mayTake ? c : std::max(0, m_grid.currentColumn()));
}

void EntryGridEvents::MultilineMouseMove(const QPoint &Pos)
{
    // The tooltip is cleared first, so a column without a record shows no hint.
    m_grid.viewport()->setToolTip(QString());
    const int c = ColumnAt(Pos.x(), false);
    const auto &columns = m_rows.Grid().Columns;
    // The bounds check covers a grid with more columns than the model's column list.
    if (c >= 0 && static_cast<size_t>(c) < columns.size() && columns[static_cast<size_t>(c)].Record)
        m_grid.viewport()->setToolTip(
            WinToQString(columns[static_cast<size_t>(c)].Record->Questions));
}

void EntryGridEvents::MultilineMouseUp(const QPoint &Pos, bool InHeader)
{
    // Emitted on every release; whether a width really changed is left to the receiver.
    emit ColumnWidthsMayHaveChanged();
    // A release on a resize handle, or outside any column, marks column 0. In the heading row, r
    // is -1, so the mark row is 0.
    const int c = std::max(0, ColumnAt(Pos.x(), InHeader));
    const int r = InHeader ? -1 : m_grid.rowAt(Pos.y());
    m_grid.SetMarkCol(c);
    m_grid.SetMarkRow(r + 1);
    const auto &columns = m_rows.Grid().Columns;
    // A lookup is asked for only when the column's record has a non-empty `ListRequest`.
    if (static_cast<size_t>(c) < columns.size() && columns[static_cast<size_t>(c)].Record &&
        !columns[static_cast<size_t>(c)].Record->ListRequest.empty())
        emit LookupWanted(c);
    // The repaint shows the new mark at once.
    m_grid.viewport()->update();
}

template <class Op> void EntryGridEvents::ChangeRows(Op op)
{
    // The typed text is committed first, so the row operation works on what the user sees.
    CommitOpenEdit();
    int column = m_grid.currentColumn();
    // Column 0 or a read-only column is replaced by column 1 for the cursor after the change.
    if (column < 1 || IsReadOnlyEntryColumn(m_grid.GridCell(column, 0)))
        column = 1;
    // With no current row, currentRow is -1, so the operation gets row 0.
    const int row = m_grid.currentRow() + 1;
    const int current = m_rows.ChangeRows([&](EntryGrid &g) { return op(g, row); });
    // The model returns the new current row counted from 1. Below 1, the cursor is left alone.
    // Example: returning 4 with column 2 kept puts the cursor on view row 3, column 2, clamped to
    // the grid's last column as it now stands.
    if (current >= 1)
        m_grid.setCurrentCell(current - 1, std::min(column, m_grid.columnCount() - 1));
}

void EntryGridEvents::Before1Click()
{
    ChangeRows([](EntryGrid &g, int r) { return DoubleRow(g, r); });
}

void EntryGridEvents::AttheBottom1Click()
{
    // Appending ignores the current row.
    ChangeRows([](EntryGrid &g, int) { return AppendRow(g); });
}

void EntryGridEvents::DeleteLine1Click()
{
    ChangeRows([](EntryGrid &g, int r) { return MarkRowForDeletion(g, r); });
}

void EntryGridEvents::N17Click()
{
    ChangeRows([](EntryGrid &g, int r) { return RestoreRow(g, r); });
}

} // namespace qdm
