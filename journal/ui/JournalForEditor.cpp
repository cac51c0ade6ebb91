/*
 * Connects the operation editor's view of the kinds tree and the journal to the journal windows
 * and command actions. Each method forwards to them.
 */
#include "journal/ui/JournalForEditor.h"

#include "journal/ui/JournalWindows.h"
#include "widgets/CommandActions.h"

#include <QAction>
#include <QTreeView>

namespace qdm {

JournalForEditor::JournalForEditor(JournalWindows &Windows, CommandActions &Actions)
    : m_windows(Windows), m_actions(Actions)
{
}

const OperationTree *JournalForEditor::Tree() const
{
    // Gives null when the tree model holds no tree.
    return m_windows.Tree().Tree().get();
}

void JournalForEditor::SelectKind(const std::vector<std::string> &KindPath)
{
    const OperationTree *tree = Tree();
    // Without a tree the node is null. The current item changes only if the lookup gives a valid
    // index.
    const OperationTreeNode *node = tree ? FindNodeByTexts(*tree, KindPath) : nullptr;
    const QModelIndex item = m_windows.Tree().IndexOf(node);
    if (item.isValid())
        m_windows.Tree().View()->setCurrentIndex(item);
}

std::vector<std::string> JournalForEditor::CollectJournalLines() const
{
    return m_windows.Actions().CollectJournalLines();
}

void JournalForEditor::ReleaseTraceButton()
{
    // Unchecks the trace button's action.
    m_actions[Command::TraceButton]->setChecked(false);
}

} // namespace qdm
