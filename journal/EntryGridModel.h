// The operation editor's entry grid as a Qt item model: the one source of
// its rows, which the grid widget (`TMultiline`, "Mult") shows and edits.
//
// It holds an `EntryGrid` (journal/EntryGrid.h). Grid row 0, the headings,
// is the model's horizontal header; grid row r (from 1) is model row r − 1.
// Column 0 holds the row marks. Column 0 and the columns "Оператор" and
// "Уник.штамп" take no typing and never the cursor. A column's lookup list
// request is header data of `ListRequestRole` (the bytes of its Windows-1251
// text). Every change announces itself: a new operation resets the model,
// a cell's change is `dataChanged` (a heading's `headerDataChanged`), and
// the row commands announce the rows they add and the rows whose cells
// moved.
#pragma once

#include "journal/EntryGrid.h"

#include <QAbstractTableModel>
#include <string>

namespace qdm {

class EntryGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The role `TMultiline::ListRequestRole` reads.
    static constexpr int ListRequestRole = Qt::UserRole + 1;

    explicit EntryGridModel(QObject *parent = nullptr);

    const EntryGrid &Grid() const { return m_grid; }
    // Another operation: its columns and rows (the row dates made as long as
    // the rows).
    void SetGrid(EntryGrid Grid);
    // No operation: no columns and no rows.
    void Clear();

    // Grid coordinates (row 0 the headings); '' outside the grid.
    std::string Cell(int Column, int Row) const { return m_grid.Cell(Column, Row); }
    // A data cell (Row >= 1) or a heading (Row 0); nothing outside the grid.
    void SetCell(int Column, int Row, const std::string &Text);
    // The rows changed by Change (journal/EntryRows.h: double, append, mark,
    // restore, inverse); its result, the current grid row afterwards, is
    // returned. The columns stay.
    template <class Op> int ChangeRows(Op Change)
    {
        const int before = rowCount();
        const int current = Change(m_grid);
        RowsChanged(before);
        return current;
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // Announces rows added or taken away since there were Before, and the
    // cells of every row, which may have moved.
    void RowsChanged(int Before);
    void FitRowDates();

    EntryGrid m_grid;
};

} // namespace qdm
