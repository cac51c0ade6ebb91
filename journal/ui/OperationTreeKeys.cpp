#include "journal/ui/OperationTreeKeys.h"

#include "journal/ui/OperationTreeView.h"
#include "widgets/TreeIcons.h"

#include <QKeyEvent>
#include <QTreeWidget>

namespace qdm {
namespace {

constexpr int kOpenedImage = 3;
constexpr int kClosedImage = 0;

} // namespace

OperationTreeKeys::OperationTreeKeys(OperationTreeView &Tree, QObject *parent)
    : QObject(parent), m_tree(Tree)
{
    QTreeWidget *view = Tree.View();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers); // `TreeView1Editing`
    view->installEventFilter(this);
    connect(view, &QTreeWidget::itemExpanded, this, &OperationTreeKeys::TreeView1Expanded);
    connect(view, &QTreeWidget::itemCollapsed, this, &OperationTreeKeys::TreeView1Collapsed);
}

OperationTreeKeys::~OperationTreeKeys()
{
    if (QTreeWidget *view = m_tree.View())
        view->removeEventFilter(this);
}

bool OperationTreeKeys::eventFilter(QObject *, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress)
        TreeView1KeyDown(static_cast<QKeyEvent *>(Event)->key());
    return false;
}

void OperationTreeKeys::TreeView1KeyDown(int QtKey)
{
    if (QtKey != Qt::Key_Return && QtKey != Qt::Key_Enter)
        return;
    QTreeWidgetItem *item = m_tree.View()->currentItem();
    if (!item)
        return;
    item->setExpanded(!item->isExpanded());
}

void OperationTreeKeys::TreeView1Expanded(QTreeWidgetItem *Item)
{
    SetImage(Item, kOpenedImage);
}

void OperationTreeKeys::TreeView1Collapsed(QTreeWidgetItem *Item)
{
    SetImage(Item, kClosedImage);
}

// A deeper node keeps its image; the window is repainted after the change.
void OperationTreeKeys::SetImage(QTreeWidgetItem *Item, int Image)
{
    const OperationNodeRef node = m_tree.NodeOfItem(Item);
    if (!node || node->ImageIndex == kTreeImageDeeper)
        return;
    Item->setIcon(0, TreeIcon(Image));
    m_tree.View()->window()->update();
}

} // namespace qdm
