#include "journal/ui/JournalForEditor.h"

#include "journal/ui/JournalWindows.h"
#include "mainwindow/ui/TForm1.h"
#include "widgets/CommandActions.h"

#include <QAction>
#include <QTreeWidget>

namespace qdm {

JournalForEditor::JournalForEditor(TForm1 &Form, JournalWindows &Windows)
    : m_form(Form), m_windows(Windows)
{
}

const OperationTree *JournalForEditor::Tree() const
{
    return m_windows.Tree().Tree().get();
}

void JournalForEditor::SelectKind(const std::vector<std::string> &KindPath)
{
    const OperationTree *tree = Tree();
    const OperationTreeNode *node = tree ? FindNodeByTexts(*tree, KindPath) : nullptr;
    if (QTreeWidgetItem *item = m_windows.Tree().ItemOfNode(node))
        m_form.TreeView1()->setCurrentItem(item);
}

std::vector<std::string> JournalForEditor::CollectJournalLines() const
{
    return m_windows.Actions().CollectJournalLines();
}

void JournalForEditor::ReleaseTraceButton()
{
    m_form.Actions()[Command::TraceButton]->setChecked(false);
}

} // namespace qdm
