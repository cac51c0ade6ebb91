/*
 * Serves the shared operation tree to Qt's view. An index's internal pointer is the node itself:
 * `index` hands out the children of the node behind the parent index, or the top-level nodes for
 * the invisible root, and `parent` walks back through the node's `Parent` and finds its row by
 * scanning the siblings. `SetTree` swaps the whole tree inside a model reset. The images set by
 * opening and closing live in `m_images` and take precedence over the node's own `ImageIndex`.
 */
#include "journal/OperationTreeModel.h"

#include "core/Win1251.h"

#include <utility>

namespace qdm {

namespace {

constexpr int kOpenedImage = 3;
constexpr int kClosedImage = 0;

} // namespace

// Starting with an empty tree keeps `m_tree` non-null, so `ChildrenOf` can dereference it
// unchecked.
OperationTreeModel::OperationTreeModel(QObject *parent)
    : QAbstractItemModel(parent), m_tree(std::make_shared<const OperationTree>())
{
}

void OperationTreeModel::SetTree(std::shared_ptr<const OperationTree> Tree)
{
    beginResetModel();
    // A null argument becomes an empty tree, keeping `m_tree` non-null.
    m_tree = Tree ? std::move(Tree) : std::make_shared<const OperationTree>();
    // The overrides are keyed by node addresses of the old tree, which a new tree's nodes could
    // reuse once the old one is freed.
    m_images.clear();
    endResetModel();
}

const OperationTreeNode *OperationTreeModel::Node(const QModelIndex &Index)
{
    // An invalid index is the view's invisible root, read as null; `ChildrenOf` then gives the top
    // level.
    return Index.isValid() ? static_cast<const OperationTreeNode *>(Index.internalPointer())
                           : nullptr;
}

const std::vector<std::unique_ptr<OperationTreeNode>> &
OperationTreeModel::ChildrenOf(const OperationTreeNode *Node) const
{
    return Node ? Node->Children : m_tree->TopLevel();
}

int OperationTreeModel::RowOf(const OperationTreeNode *Node) const
{
    // Top-level nodes have a null `Parent`, so their siblings are the tree's top level: the
    // "Горячие клавиши" node gives row 1. The result is -1 when the node is not among its parent's
    // children.
    const auto &siblings = ChildrenOf(Node->Parent);
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == Node)
            return static_cast<int>(i);
    return -1;
}

OperationNodeRef OperationTreeModel::NodeOf(const QModelIndex &Index) const
{
    // An index of another model carries a foreign pointer and gives null. The reference shares
    // ownership of `m_tree`, so the node outlives a later `SetTree`.
    return Index.model() == this ? NodeRefOf(m_tree, Node(Index)) : nullptr;
}

QModelIndex OperationTreeModel::IndexOf(const OperationTreeNode *Node) const
{
    if (!Node)
        return {};
    // Only a node of the present tree: walk up to one of its top-level nodes.
    const OperationTreeNode *top = Node;
    while (top->Parent)
        top = top->Parent;
    bool ours = false;
    // A node still held from an older tree through an `OperationNodeRef` matches none of these and
    // gets an invalid index.
    for (const auto &n : m_tree->TopLevel())
        ours = ours || n.get() == top;
    if (!ours)
        return {};
    const int row = RowOf(Node);
    // `createIndex` takes a non-const pointer; it is read back only as const through `Node`.
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<OperationTreeNode *>(Node));
}

int OperationTreeModel::ImageOf(const QModelIndex &Index) const
{
    const OperationTreeNode *node = Node(Index);
    if (!node)
        return -1;
    const auto changed = m_images.find(node);
    return changed != m_images.end() ? changed->second : node->ImageIndex;
}

void OperationTreeModel::SetExpanded(const QModelIndex &Index, bool Expanded)
{
    const OperationTreeNode *node = Node(Index);
    // Only non-deeper nodes switch images: a level-one node (0) opened shows 3 and closed shows 0.
    // Deeper nodes (1) keep theirs.
    if (!node || node->ImageIndex == kTreeImageDeeper)
        return;
    const int image = Expanded ? kOpenedImage : kClosedImage;
    // The root already shows 3, so opening it changes nothing and sends no signal.
    if (ImageOf(Index) == image)
        return;
    m_images[node] = image;
    emit dataChanged(Index, Index, {ImageIndexRole});
}

QModelIndex OperationTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const auto &children = ChildrenOf(Node(parent));
    // There is a single column; any other column or an out-of-range row gives an invalid index.
    if (column != 0 || row < 0 || row >= static_cast<int>(children.size()))
        return {};
    return createIndex(row, 0, children[static_cast<std::size_t>(row)].get());
}

QModelIndex OperationTreeModel::parent(const QModelIndex &index) const
{
    const OperationTreeNode *node = Node(index);
    // `IndexOf(nullptr)` is invalid, so top-level items report the invisible root as their parent.
    return node ? IndexOf(node->Parent) : QModelIndex();
}

int OperationTreeModel::rowCount(const QModelIndex &parent) const
{
    // Following the Qt convention, only column 0 items have children.
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(ChildrenOf(Node(parent)).size());
}

int OperationTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool OperationTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant OperationTreeModel::data(const QModelIndex &index, int role) const
{
    const OperationTreeNode *node = Node(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole)
        return WinToQString(node->Text);
    if (role == ImageIndexRole)
        return ImageOf(index);
    return {};
}

} // namespace qdm
