/*
 * Fills the client-forms tree from a `ClientFormsNode` hierarchy and opens a form when its node is
 * double-clicked. `AddNodes` walks the hierarchy one directory at a time and stores each form's
 * file path on its item under `kFileRole`. `ClientFormFileOfNode` reads that path back, so the
 * root, a directory or no item gives an empty string. A double-click turns the path into a request
 * and sends it through the dispatcher with kind 'G', or shows the failure in a dialog.
 */
#include "mainwindow/ui/ClientFormsCatalogue.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ClientForms.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "widgets/TreeIcons.h"

#include <QTreeWidget>

namespace qdm {

namespace {

constexpr int kFileRole = Qt::UserRole;

// Adds one item under Parent for each child. A form node gets its path and the form icon and has
// no children of its own; any other node gets icon 0 and is filled in turn, so the tree is as deep
// as Node.
void AddNodes(QTreeWidgetItem *Parent, const ClientFormsNode &Node)
{
    for (const ClientFormsNode &child : Node.Children) {
        auto *item = new QTreeWidgetItem(Parent, QStringList(WinToQString(child.Text)));
        if (child.IsForm()) {
            item->setData(0, kFileRole,
                          QString::fromUtf8(child.FilePath.data(),
                                            static_cast<qsizetype>(child.FilePath.size())));
            item->setIcon(0, TreeIcon(kImageFormNode));
        } else {
            item->setIcon(0, TreeIcon(0));
            AddNodes(item, child);
        }
    }
}

} // namespace

std::string ClientFormFileOfNode(const QTreeWidgetItem *Node)
{
    return Node ? Node->data(0, kFileRole).toString().toUtf8().toStdString() : std::string();
}

void TForm1::ShowClientForms(const ClientFormsNode &Root)
{
    ResetClientForms();
    QTreeWidgetItem *root = m_ClientFormsTreeView->topLevelItem(0);
    AddNodes(root, Root);
    // Sorting runs once, after every node is in place.
    m_ClientFormsTreeView->sortItems(0, Qt::AscendingOrder);
    root->setExpanded(true);
}

void TForm1::ClientFormsTreeViewDblClick()
{
    const std::string file = ClientFormFileOfNode(m_ClientFormsTreeView->currentItem());
    // The root, a directory or no current item gives no file, so a double-click there opens
    // nothing.
    if (file.empty())
        return;
    const ClientFormOpening form = ClientFormOpenRequest(file);
    if (form.Failure)
        m_session.Dialogs().Show(*form.Failure);
    else
        m_dispatcher.SendAndProcess(form.Request, 'G', "TabSheet", Asker::User);
}

} // namespace qdm
