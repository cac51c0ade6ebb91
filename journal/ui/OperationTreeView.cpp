/*
 * Builds the tree view over an OperationTreeModel, seen through the Pictures proxy that turns
 * image numbers into TreeIcon pictures. LoadOperationTree parses the server's answer and installs
 * the result. It then shows either the error, or the status and the opened root along with a width
 * request, and emits TreeLoaded in both cases. The view's indexes belong to the proxy, so NodeOf,
 * IndexOf and ShowExpanded map through it before touching the model. The methods that drive the
 * view check m_view, which turns null once its owner deletes it.
 */
#include "journal/ui/OperationTreeView.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/OperationTreeLoader.h"
#include "journal/OperationTreeModel.h"
#include "widgets/ScreenFonts.h"
#include "widgets/TreeIcons.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

namespace qdm {

namespace {

constexpr int kTreeStatusPanel = 3;

} // namespace

// The model's items with their pictures: the image number of each item as
// the picture of `TreeIcons`.
class OperationTreeView::Pictures : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &Index, int Role) const override
    {
        // Other roles pass through unchanged; an item without an image number gets no icon.
        if (Role != Qt::DecorationRole)
            return QIdentityProxyModel::data(Index, Role);
        const QVariant image = QIdentityProxyModel::data(Index, OperationTreeModel::ImageIndexRole);
        return image.isValid() ? QVariant(TreeIcon(image.toInt())) : QVariant();
    }
};

OperationTreeView::OperationTreeView(Session &S, QObject *parent)
    : QObject(parent), m_session(S), m_view(new QTreeView), m_model(new OperationTreeModel(this)),
      m_pictures(new Pictures(this))
{
    // The source is set before the view takes the proxy, so the view's first queries already reach
    // the model.
    m_pictures->setSourceModel(m_model);
    m_view->setObjectName(QStringLiteral("TreeView1"));
    m_view->setHeaderHidden(true);
    m_view->setIndentation(19);
    m_view->setModel(m_pictures);
}

// The view is deleted here only if no parent took it; if its owner already destroyed it, m_view
// reads null.
OperationTreeView::~OperationTreeView()
{
    // Placed on the main window, the window owns the tree.
    if (m_view && !m_view->parent())
        delete m_view;
}

QTreeView *OperationTreeView::View() const
{
    return m_view;
}

const std::shared_ptr<const OperationTree> &OperationTreeView::Tree() const
{
    return m_model->Tree();
}

void OperationTreeView::LoadOperationTree(const std::string &Answer)
{
    // Qualified so that the free parser is called and not this member of the same name.
    TreeLoadResult r = qdm::LoadOperationTree(Answer);
    LogTreeLoadWarnings(r);
    // The tree is replaced even when r.Ok is false, so whatever r.Tree holds becomes the present
    // tree. Earlier OperationNodeRef holders keep the old tree alive.
    m_model->SetTree(std::make_shared<const OperationTree>(std::move(r.Tree)));
    if (!r.Ok) {
        m_session.Dialogs().ShowError(r.ErrorText);
    } else {
        m_session.ShowStatus(r.StatusText, kTreeStatusPanel);
        if (m_view)
            m_view->expand(IndexOf(Tree()->Root()));
        WidenForHotKeys(r.LongestHotKey);
    }
    emit TreeLoaded();
}

void OperationTreeView::WidenForHotKeys(const std::string &Longest)
{
    if (!m_view || Longest.empty())
        return;
    // For example, a 150-pixel hot key text at indentation 19 asks for 150 + 19 + 120 = 289
    // pixels.
    emit WidthWanted(TextWidthForFont(m_view->font(), Longest) + m_view->indentation() + 120);
}

OperationNodeRef OperationTreeView::NodeOf(const QModelIndex &Index) const
{
    // An index of any other model, such as the source model itself, gives null instead of a wrong
    // mapping.
    if (Index.model() != m_pictures)
        return nullptr;
    return m_model->NodeOf(m_pictures->mapToSource(Index));
}

QModelIndex OperationTreeView::IndexOf(const OperationTreeNode *Node) const
{
    return m_pictures->mapFromSource(m_model->IndexOf(Node));
}

OperationNodeRef OperationTreeView::FindNodeByPath(const std::string &Path) const
{
    return NodeRefOf(Tree(), FindTreeNodeByPath(*Tree(), Path));
}

void OperationTreeView::ShowExpanded(const QModelIndex &Item, bool Expanded)
{
    if (Item.model() == m_pictures)
        m_model->SetExpanded(m_pictures->mapToSource(Item), Expanded);
}

void OperationTreeView::CollapseAndSelect(const OperationTreeNode *Node)
{
    if (!m_view)
        return;
    // Everything is collapsed first, so only Node's ancestors end up open. If Node is not in the
    // present tree, the view stays collapsed with the selection unchanged.
    m_view->collapseAll();
    const QModelIndex item = IndexOf(Node);
    if (!item.isValid())
        return;
    for (QModelIndex p = item.parent(); p.isValid(); p = p.parent())
        m_view->expand(p);
    m_view->setCurrentIndex(item);
    m_view->scrollTo(item);
}

} // namespace qdm
