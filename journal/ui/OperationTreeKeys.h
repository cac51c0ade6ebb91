// The tree of operation kinds' own handlers (`TreeView1`): Enter opens or
// closes the selected node; an opened node shows the image of the root (3),
// a closed one that of the first level (0), and a deeper node (1) keeps its
// image; labels are never edited. (A click or Enter on a node also opens the
// editor on it: journal/ui/OperationEditorWindow.h.) `main()` makes one after
// the journal's windows.
#pragma once

#include <QObject>

class QTreeWidgetItem;

namespace qdm {

class OperationTreeView;

class OperationTreeKeys : public QObject {
    Q_OBJECT
public:
    explicit OperationTreeKeys(OperationTreeView &Tree, QObject *parent = nullptr);
    ~OperationTreeKeys() override;

    void TreeView1KeyDown(int QtKey);
    void TreeView1Expanded(QTreeWidgetItem *Item);
    void TreeView1Collapsed(QTreeWidgetItem *Item);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void SetImage(QTreeWidgetItem *Item, int Image);

    OperationTreeView &m_tree;
};

} // namespace qdm
