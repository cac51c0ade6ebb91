// The multi-line operation entry grid: the marked cell that a lookup list
// fills and the node of the tree of operation kinds it edits.
//
// Grid coordinates (`GridCell`, `MarkRow`, `MarkCol`) count as the
// operation editor does: row 0 is the heading row (the horizontal header),
// data rows start at 1 (the table's row 0); column 0 holds the row marks.
// `MarkRow` 0 marks the whole column `MarkCol`.
#pragma once

#include <QTableWidget>
#include <string>

class QTreeWidgetItem;

namespace qdm {

class TMultiline : public QTableWidget {
    Q_OBJECT
public:
    explicit TMultiline(QWidget *parent = nullptr);
    ~TMultiline() override;

    int MarkRow() const { return m_markRow; }
    void SetMarkRow(int v);
    int MarkCol() const { return m_markCol; }
    void SetMarkCol(int v);
    QTreeWidgetItem *Node() const { return m_node; }
    void SetNode(QTreeWidgetItem *node);

    // Data rows + 1 (the heading row).
    int GridRowCount() const { return rowCount() + 1; }
    // Windows-1251 text of a cell; row 0 is the column's heading. '' outside
    // the grid.
    std::string GridCell(int Col, int Row) const;
    // Sets a data cell (Row >= 1) or a heading (Row 0); nothing outside the
    // grid.
    void SetGridCell(int Col, int Row, const std::string &Text);
    // The request of the column's lookup list ("·R ..."), '' for a column
    // without one: a form list checks it before it fills the column.
    std::string ColumnListRequest(int Col) const;
    void SetColumnListRequest(int Col, const std::string &Request);

signals:
    // The grid is about to go, while it is still whole: what watches its
    // viewports lets go of them here, since the base classes' destructors
    // still send them events.
    void Destroying();

private:
    int m_markRow = 0;
    int m_markCol = 0;
    QTreeWidgetItem *m_node = nullptr;
};

} // namespace qdm
