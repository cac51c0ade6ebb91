// The tree of operation kinds (journal/OperationTree.h) as a Qt item model,
// for the tree view `TreeView1`: one item per node, the two top-level nodes
// (the plan and "Горячие клавиши") at the root, in the tree's order.
//
// An item shows its node's text and image (`ImageIndexRole`: the number of
// the picture in `TreeIcons`; the model has no Qt Gui types). A node the
// view opens shows the image of an open group (3) and, closed again, that of
// a closed one (0); a deeper node (1) keeps its own (`SetExpanded`). A new
// tree resets the model; an image changed is announced as `dataChanged`.
//
// An item's internal pointer is its node, which lives as long as the tree
// the model holds: a node handed out is an `OperationNodeRef`, which keeps
// that tree alive after a reload.
#pragma once

#include "journal/OperationTree.h"

#include <QAbstractItemModel>
#include <memory>
#include <unordered_map>

namespace qdm {

class OperationTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int ImageIndexRole = Qt::UserRole + 1;

    explicit OperationTreeModel(QObject *parent = nullptr);

    // The present tree (empty before the first load); never null.
    const std::shared_ptr<const OperationTree> &Tree() const { return m_tree; }
    void SetTree(std::shared_ptr<const OperationTree> Tree);

    // The node of an item; null for none.
    OperationNodeRef NodeOf(const QModelIndex &Index) const;
    // The item of a node of the present tree; invalid for any other.
    QModelIndex IndexOf(const OperationTreeNode *Node) const;
    // The view opened (Expanded) or closed the item.
    void SetExpanded(const QModelIndex &Index, bool Expanded);
    // The image the item shows.
    int ImageOf(const QModelIndex &Index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;

private:
    static const OperationTreeNode *Node(const QModelIndex &Index);
    const std::vector<std::unique_ptr<OperationTreeNode>> &
    ChildrenOf(const OperationTreeNode *Node) const;
    int RowOf(const OperationTreeNode *Node) const;

    std::shared_ptr<const OperationTree> m_tree;
    // The images the view's opening and closing gave, by node.
    std::unordered_map<const OperationTreeNode *, int> m_images;
};

} // namespace qdm
