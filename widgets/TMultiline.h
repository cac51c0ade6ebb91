// The multi-line operation entry grid: the marked cell that a lookup list
// fills and the node of the tree of operation kinds it edits.
#pragma once

#include <QTableWidget>

class QTreeWidgetItem;

namespace qdm {

class TMultiline : public QTableWidget {
    Q_OBJECT
public:
    explicit TMultiline(QWidget *parent = nullptr);

    int MarkRow() const { return m_markRow; }
    void SetMarkRow(int v);
    int MarkCol() const { return m_markCol; }
    void SetMarkCol(int v);
    QTreeWidgetItem *Node() const { return m_node; }
    void SetNode(QTreeWidgetItem *node);

private:
    int m_markRow = 0;
    int m_markCol = 0;
    QTreeWidgetItem *m_node = nullptr;
};

} // namespace qdm
