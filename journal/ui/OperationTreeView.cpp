#include "journal/ui/OperationTreeView.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/OperationTreeLoader.h"
#include "widgets/ScreenFonts.h"
#include "widgets/TreeIcons.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

namespace qdm {

namespace {

constexpr int kNodeIndexRole = Qt::UserRole + 1;
constexpr int kTreeStatusPanel = 3;

} // namespace

OperationTreeView::OperationTreeView(Session &S, QObject *parent)
    : QObject(parent), m_session(S), m_view(new QTreeWidget),
      m_tree(std::make_shared<const OperationTree>())
{
    m_view->setObjectName(QStringLiteral("TreeView1"));
    m_view->setHeaderHidden(true);
    m_view->setIndentation(19);
}

OperationTreeView::~OperationTreeView()
{
    // Placed on the main window, the window owns the tree.
    if (m_view && !m_view->parent())
        delete m_view;
}

QTreeWidget *OperationTreeView::View() const
{
    return m_view;
}

void OperationTreeView::LoadOperationTree(const std::string &Answer)
{
    TreeLoadResult r = qdm::LoadOperationTree(Answer);
    LogTreeLoadWarnings(r);
    m_tree = std::make_shared<const OperationTree>(std::move(r.Tree));
    Fill();
    if (!r.Ok) {
        m_session.Dialogs().ShowError(r.ErrorText);
    } else {
        m_session.ShowStatus(r.StatusText, kTreeStatusPanel);
        if (m_view && m_view->topLevelItemCount() > 0)
            m_view->topLevelItem(0)->setExpanded(true);
        WidenForHotKeys(r.LongestHotKey);
    }
    emit TreeLoaded();
}

// Every item anew from the model; an item keeps its node's index.
void OperationTreeView::Fill()
{
    m_nodes.clear();
    if (!m_view)
        return;
    m_view->clear();
    std::function<void(const OperationTreeNode &, QTreeWidgetItem *)> add =
        [&](const OperationTreeNode &node, QTreeWidgetItem *item) {
            item->setText(0, WinToQString(node.Text));
            item->setIcon(0, TreeIcon(node.ImageIndex));
            item->setData(0, kNodeIndexRole, static_cast<int>(m_nodes.size()));
            m_nodes.push_back(&node);
            for (const auto &child : node.Children)
                add(*child, new QTreeWidgetItem(item));
        };
    for (const auto &top : m_tree->TopLevel())
        add(*top, new QTreeWidgetItem(m_view));
}

void OperationTreeView::WidenForHotKeys(const std::string &Longest)
{
    if (!m_view || Longest.empty())
        return;
    emit WidthWanted(TextWidthForFont(m_view->font(), Longest) + m_view->indentation() + 120);
}

OperationNodeRef OperationTreeView::NodeOfItem(const QTreeWidgetItem *Item) const
{
    if (!Item || !m_view || Item->treeWidget() != m_view)
        return nullptr;
    const QVariant v = Item->data(0, kNodeIndexRole);
    if (!v.isValid())
        return nullptr;
    const int index = v.toInt();
    if (index < 0 || index >= static_cast<int>(m_nodes.size()))
        return nullptr;
    return NodeRefOf(m_tree, m_nodes[static_cast<size_t>(index)]);
}

QTreeWidgetItem *OperationTreeView::ItemOfNode(const OperationTreeNode *Node) const
{
    if (!Node || !m_view)
        return nullptr;
    for (QTreeWidgetItemIterator it(m_view); *it; ++it) {
        const QVariant v = (*it)->data(0, kNodeIndexRole);
        const int index = v.isValid() ? v.toInt() : -1;
        if (index >= 0 && index < static_cast<int>(m_nodes.size()) &&
            m_nodes[static_cast<size_t>(index)] == Node)
            return *it;
    }
    return nullptr;
}

OperationNodeRef OperationTreeView::FindNodeByPath(const std::string &Path) const
{
    return NodeRefOf(m_tree, FindTreeNodeByPath(*m_tree, Path));
}

void OperationTreeView::CollapseAndSelect(const OperationTreeNode *Node)
{
    if (!m_view)
        return;
    m_view->collapseAll();
    QTreeWidgetItem *item = ItemOfNode(Node);
    if (!item)
        return;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    m_view->setCurrentItem(item);
    m_view->scrollToItem(item);
}

} // namespace qdm
