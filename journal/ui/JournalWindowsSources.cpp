/*
 * Answers the main window's questions about the journal: the loaded operation tree, selecting a
 * kind by its path of texts, the journal's lines, and releasing the trace button.
 */
#include "journal/ui/JournalWindowsSources.h"

#include "journal/ui/JournalWindows.h"
#include "mainwindow/ui/TForm1.h"

#include <QToolButton>
#include <QTreeWidget>

namespace qdm {

JournalWindowsSources::JournalWindowsSources(TForm1 &Form, JournalWindows &Windows)
    : m_form(Form), m_windows(Windows)
{
}

const OperationTree *JournalWindowsSources::Tree() const
{
    return m_windows.Tree().Tree().get();
}

void JournalWindowsSources::SelectKind(const std::vector<std::string> &KindPath)
{
    const OperationTree *tree = Tree();
    // With no tree the node is null; the form's selection changes only when the tree view has an
    // item for the node.
    const OperationTreeNode *node = tree ? FindNodeByTexts(*tree, KindPath) : nullptr;
    if (QTreeWidgetItem *item = m_windows.Tree().ItemOfNode(node))
        m_form.TreeView1()->setCurrentItem(item);
}

std::vector<std::string> JournalWindowsSources::CollectJournalLines() const
{
    return m_windows.Actions().CollectJournalLines();
}

void JournalWindowsSources::ReleaseTraceButton()
{
    m_form.TraceButton()->setChecked(false);
}

} // namespace qdm
