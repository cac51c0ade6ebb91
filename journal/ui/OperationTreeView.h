// The tree of operation kinds: the tree view `TreeView1` (placed on the
// main window's left pane) over the model of the tree
// (journal/OperationTreeModel.h), filled from the server's answer to "T"
// (`AnswerDispatcher::OperationTreeArrived`). The journal, the editor and
// `FindTreeNodeByPath` read the model's tree.
//
// Every load replaces the model's tree. A node handed out is an
// `OperationNodeRef`, which keeps its tree alive; so nothing kept from one
// event to the next dangles after a reload. The view's indexes are those of
// a proxy that adds the pictures of `TreeIcons`; `NodeOf` and `IndexOf`
// speak the view's indexes.
#pragma once

#include "journal/OperationTree.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

class QModelIndex;
class QTreeView;

namespace qdm {

class OperationTreeModel;
class Session;

class OperationTreeView : public QObject {
    Q_OBJECT
public:
    // Makes the tree `TreeView1`.
    explicit OperationTreeView(Session &S, QObject *parent = nullptr);
    ~OperationTreeView() override;

    QTreeView *View() const;
    OperationTreeModel &Model() const { return *m_model; }

    // The present tree (empty before the first load); never null.
    const std::shared_ptr<const OperationTree> &Tree() const;
    bool empty() const { return Tree()->empty(); }

    // The node of an item of the view; null for none.
    OperationNodeRef NodeOf(const QModelIndex &Index) const;
    // The view's item of Node; invalid when Node is not of the present tree.
    QModelIndex IndexOf(const OperationTreeNode *Node) const;
    // `FindTreeNodeByPath` on the present tree.
    OperationNodeRef FindNodeByPath(const std::string &Path) const;
    // Collapses every node, then selects Node's item (its parents opened).
    void CollapseAndSelect(const OperationTreeNode *Node);
    // The view opened (Expanded) or closed Item: its image follows
    // (`OperationTreeModel::SetExpanded`).
    void ShowExpanded(const QModelIndex &Item, bool Expanded);

public slots:
    // Fills the model from the answer: the nodes with their images, the hot
    // keys under "Горячие клавиши"; when the whole text was read, the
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
    void WidenForHotKeys(const std::string &Longest);

    Session &m_session;
    QPointer<QTreeView> m_view;
    OperationTreeModel *m_model;
    class Pictures;
    Pictures *m_pictures;
};

} // namespace qdm
