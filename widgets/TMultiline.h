// The multi-line operation entry grid: a table view over the model that
// holds its rows (the operation editor's `EntryGridModel`), with the marked
// cell that a lookup list fills.
//
// Grid coordinates (`GridCell`, `MarkRow`, `MarkCol`) count as the
// operation editor does: row 0 is the heading row (the model's horizontal
// header), data rows start at 1 (the model's row 0); column 0 holds the row
// marks. `MarkRow` 0 marks the whole column `MarkCol`.
#pragma once

#include <QTableView>
#include <string>

namespace qdm {

class TMultiline : public QTableView {
    Q_OBJECT
public:
    // The header data role of a column's lookup list request (the bytes of
    // its Windows-1251 text): the model gives it.
    static constexpr int ListRequestRole = Qt::UserRole + 1;

    explicit TMultiline(QWidget *parent = nullptr);
    ~TMultiline() override;

    int MarkRow() const { return m_markRow; }
    void SetMarkRow(int v);
    int MarkCol() const { return m_markCol; }
    void SetMarkCol(int v);

    // The model's rows (the data rows) and columns; 0 without a model.
    int rowCount() const;
    int columnCount() const;
    // The current cell in the model's rows; -1 without one.
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);

    // Data rows + 1 (the heading row).
    int GridRowCount() const { return rowCount() + 1; }
    // Windows-1251 text of a cell; row 0 is the column's heading. '' outside
    // the grid.
    std::string GridCell(int Col, int Row) const;
    // Sets a data cell (Row >= 1) or a heading (Row 0) in the model; nothing
    // outside the grid.
    void SetGridCell(int Col, int Row, const std::string &Text);
    // The request of the column's lookup list ("·R ..."), '' for a column
    // without one: a form list checks it before it fills the column.
    std::string ColumnListRequest(int Col) const;

signals:
    // The grid is about to go, while it is still whole: what watches its
    // viewports lets go of them here, since the base classes' destructors
    // still send them events.
    void Destroying();

private:
    int m_markRow = 0;
    int m_markCol = 0;
};

} // namespace qdm
