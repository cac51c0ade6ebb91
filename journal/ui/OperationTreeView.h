// The tree of operation kinds: `TreeView1` (placed on the main window's
// left pane) filled from the server's answer to "T"
// (`AnswerDispatcher::OperationTreeArrived`), and the model behind it (journal/OperationTree.h),
// which the journal, the editor and `FindTreeNodeByPath` read.
//
// Every load replaces the model and all items. An item carries the index of
// its node in the model's tree order, never a pointer; a node handed out is
// an `OperationNodeRef`, which keeps its tree alive. So nothing kept from
// one event to the next dangles after a reload.
#pragma once

#include "journal/OperationTree.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace qdm {

class Session;

class OperationTreeView : public QObject {
    Q_OBJECT
public:
    // Makes the tree `TreeView1`.
    explicit OperationTreeView(Session &S, QObject *parent = nullptr);
    ~OperationTreeView() override;

    QTreeWidget *View() const;

    // The present tree (empty before the first load); never null.
    const std::shared_ptr<const OperationTree> &Tree() const { return m_tree; }
    bool empty() const { return m_tree->empty(); }

    // The node of an item of `TreeView1`; null for an item of no load.
    OperationNodeRef NodeOfItem(const QTreeWidgetItem *Item) const;
    // The item that shows Node; null when Node is not of the present tree.
    QTreeWidgetItem *ItemOfNode(const OperationTreeNode *Node) const;
    // `FindTreeNodeByPath` on the present tree.
    OperationNodeRef FindNodeByPath(const std::string &Path) const;
    // Collapses every node, then selects Node's item (its parents opened).
    void CollapseAndSelect(const OperationTreeNode *Node);

public slots:
    // Fills `TreeView1` from the answer: the nodes with their images, the
    // hot keys under "Горячие клавиши"; when the whole text was read, the
    // status "Дерево загружено.", the root opened one level and the width
    // of the longest hot key wanted (`WidthWanted`); else the error is
    // shown. Lines left out are written to the log.
    void LoadOperationTree(const std::string &Answer);

signals:
    void TreeLoaded();
    // The tree wants its pane Width pixels wide (the main window widens the
    // left pane, never narrows it).
    void WidthWanted(int Width);

private:
    void Fill();
    void WidenForHotKeys(const std::string &Longest);

    Session &m_session;
    QPointer<QTreeWidget> m_view;
    std::shared_ptr<const OperationTree> m_tree;
    std::vector<const OperationTreeNode *> m_nodes; // tree order; an item's data indexes it
};

} // namespace qdm
