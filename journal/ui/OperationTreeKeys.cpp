/*
 * Gives the operation tree view its keyboard and expand handling. An event filter on the tree's
 * QTreeView toggles the current node on Return or Enter. The view's expanded and collapsed signals
 * pass the node to OperationTreeView::ShowExpanded so its image follows, then repaint the window.
 */
#include "journal/ui/OperationTreeKeys.h"

#include "journal/ui/OperationTreeView.h"

#include <QKeyEvent>
#include <QTreeView>

namespace qdm {

OperationTreeKeys::OperationTreeKeys(OperationTreeView &Tree, QObject *parent)
    : QObject(parent), m_tree(Tree)
{
    QTreeView *view = Tree.View();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers); // `TreeView1Editing`
    view->installEventFilter(this);
    connect(view, &QTreeView::expanded, this, &OperationTreeKeys::TreeView1Expanded);
    connect(view, &QTreeView::collapsed, this, &OperationTreeKeys::TreeView1Collapsed);
}

OperationTreeKeys::~OperationTreeKeys()
{
    // View() comes from a QPointer, so it reads null once the owning window has deleted the view;
    // then there is no filter to remove.
    if (QTreeView *view = m_tree.View())
        view->removeEventFilter(this);
}

bool OperationTreeKeys::eventFilter(QObject *, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress)
        TreeView1KeyDown(static_cast<QKeyEvent *>(Event)->key());
    // Returning false lets every event reach the view, so its own keys keep working after the
    // Enter toggle.
    return false;
}

void OperationTreeKeys::TreeView1KeyDown(int QtKey)
{
    if (QtKey != Qt::Key_Return && QtKey != Qt::Key_Enter)
        return;
    QTreeView *view = m_tree.View();
    const QModelIndex item = view->currentIndex();
    // With no current item, for example in an empty tree, Enter does nothing.
    if (item.isValid())
        view->setExpanded(item, !view->isExpanded(item));
}

// A deeper node keeps its image; the window is repainted after the change.
void OperationTreeKeys::TreeView1Expanded(const QModelIndex &Item)
{
    m_tree.ShowExpanded(Item, true);
    m_tree.View()->window()->update();
}

void OperationTreeKeys::TreeView1Collapsed(const QModelIndex &Item)
{
    m_tree.ShowExpanded(Item, false);
    m_tree.View()->window()->update();
}

} // namespace qdm
