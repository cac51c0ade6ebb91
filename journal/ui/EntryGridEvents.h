// The entry grid's behaviour: painting its cells, the cells that can take
// the cursor, the marked cell and the lookup list a click opens, the
// column hints, the saved column widths and the pop-up menu that doubles,
// appends, marks and restores rows.
//
// Made by the operation editor for each grid it builds and owned by that
// grid (journal/ui/OperationEditor.h), over the rows the grid shows; what
// needs more than the grid (the saved widths, the lookup's form page) it
// announces to the editor. The menu's actions are the grid's own, so their
// shortcuts (Shift+Insert, Insert, Ctrl+D) work while the grid or a cell
// being edited has the focus.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStyledItemDelegate>

class QAction;
class QMenu;

namespace qdm {

class EntryGridModel;
class TMultiline;

// Paints a cell from `LookOfEntryCell` (journal/EntryCellLook.h): the text
// at the cell's top left, on one line, "&" drawn as itself. Keeps the cell
// editor it opened, so that a command can take what is being typed.
class EntryGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit EntryGridDelegate(TMultiline &Grid);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    // Writes an open cell editor's text into its cell and closes it.
    void CommitOpenEditor();

private:
    TMultiline &m_grid;
    mutable QPointer<QWidget> m_editor;
};

class EntryGridEvents : public QObject {
    Q_OBJECT
public:
    EntryGridEvents(EntryGridModel &Rows, TMultiline &Grid);

    TMultiline &Grid() const { return m_grid; }
    QMenu *PopupMenu1() const { return m_menu; }
    // Writes an open cell editor's text into the grid.
    void CommitOpenEdit();

    // Right button pressed at a point of the grid's viewport: the cell under
    // it becomes the marked one (and current, when it may).
    void MultilineMouseDown(const QPoint &Pos);
    // Any button released at a point of the viewport (InHeader: of the
    // heading row): the widths announced, the cell marked, its lookup list
    // asked for.
    void MultilineMouseUp(const QPoint &Pos, bool InHeader);
    void MultilineMouseMove(const QPoint &Pos);

public slots:
    void Before1Click();      // "Выше"
    void AttheBottom1Click(); // "В конец"
    void DeleteLine1Click();  // "Пометить на удаление"
    void N17Click();          // "Восстановить"

signals:
    // A button was released over the grid or its heading: a column may have
    // been dragged to another width.
    void ColumnWidthsMayHaveChanged();
    // The marked cell's column has a lookup list: its form page is wanted.
    void LookupWanted(int Column);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void EnterFirstEditableCell();
    void BuildMenu();
    QAction *AddAction(QMenu *Menu, const std::string &Caption, const QKeySequence &Key,
                       void (EntryGridEvents::*Handler)());
    int ColumnAt(int X, bool InHeader) const;
    template <class Op> void ChangeRows(Op op);

    EntryGridModel &m_rows;
    TMultiline &m_grid;
    EntryGridDelegate *m_delegate = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace qdm
