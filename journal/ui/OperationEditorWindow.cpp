#include "journal/ui/OperationEditorWindow.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/ui/AccountCommandButtons.h"
#include "journal/ui/JournalForEditor.h"
#include "journal/ui/JournalWindows.h"
#include "journal/ui/OperationCommandButtons.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/ToolBarCommands.h"
#include "widgets/CommandActions.h"
#include "widgets/TMultiline.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QTableView>
#include <QTreeView>

namespace qdm {

OperationEditorWindow::OperationEditorWindow(const EditorServices &Services,
                                             JournalWindows &Journal, QObject *parent)
    : QObject(parent), m_actions(Services.Actions), m_journalWindows(&Journal),
      m_sources(std::make_unique<JournalForEditor>(Journal, Services.Actions))
{
    Build(Services, Journal.Reloads(), *m_sources, *m_sources);
    JoinJournalWindows(Journal);
}

OperationEditorWindow::OperationEditorWindow(const EditorServices &Services,
                                             JournalReloads &Reloads, OperationKinds &Kinds,
                                             JournalAccess &Journal, QObject *parent)
    : QObject(parent), m_actions(Services.Actions)
{
    Build(Services, Reloads, Kinds, Journal);
}

OperationEditorWindow::~OperationEditorWindow()
{
    if (m_journalWindows)
        m_journalWindows->Tree().View()->removeEventFilter(this);
    // Placed on the main window, the window owns the panel.
    if (m_panel && !m_panel->parent())
        delete m_panel;
}

void OperationEditorWindow::Build(const EditorServices &Services, JournalReloads &Reloads,
                                  OperationKinds &Kinds, JournalAccess &Journal)
{
    m_panel = new QWidget;
    m_panel->setObjectName(QStringLiteral("PanelMultiline"));
    m_panel->setMinimumHeight(kMinEditorPanelHeight);
    m_editor = new OperationEditor(Services.S, Services.Link, *m_panel, Kinds, this);
    m_editor->SetDispatcher(&Services.Dispatcher);
    m_editor->SetJournal(&Journal);
    m_operations = new OperationCommandButtons(*m_editor, Services.Dispatcher, Reloads, this);
    m_accounts = new AccountCommandButtons(Services.S, Services.Link, Services.Actions,
                                           Services.Dispatcher, this);
    m_commands = new ToolBarCommands(Services.S, Services.Actions, *m_panel, *m_operations,
                                     *m_accounts, this);
    connect(m_actions[Command::CollectGroupOperationCheckBox], &QAction::triggered, this,
            &OperationEditorWindow::CollectGroupOperationCheckBoxMouseUp);
    connect(m_actions[Command::ForceOneOperationCheckBox], &QAction::triggered, this,
            &OperationEditorWindow::ForceOneOperationCheckBoxMouseUp);
    connect(m_editor, &OperationEditor::Opened, this, &OperationEditorWindow::ChainPanelFocus);
}

// Tab goes from the tree of kinds through the editor's controls, in the
// order they are laid out, on to the journal.
void OperationEditorWindow::ChainPanelFocus()
{
    QWidget *previous = m_journalWindows ? m_journalWindows->Tree().View() : nullptr;
    for (QObject *o : m_panel->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isHidden() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    if (previous && m_journalWindows)
        QWidget::setTabOrder(previous, m_journalWindows->Grid().View());
}

void OperationEditorWindow::JoinJournalWindows(JournalWindows &Journal)
{
    connect(&Journal.Actions(), &JournalActions::OperationChosen, m_editor,
            [this](const OperationNodeRef &Node, const std::vector<std::string> &Lines) {
                m_editor->OpenOperationEditor(Node.get(), Lines);
            });
    connect(m_editor, &OperationEditor::BranchButtonClicked, &Journal.Actions(),
            &JournalActions::JournalToolButtonClick);
    QTreeView *tree = Journal.Tree().View();
    // A kind chosen with the mouse: what the user types next goes into the
    // grid, not into the tree's keyboard search, where it would be lost.
    connect(tree, &QTreeView::clicked, this, [this](const QModelIndex &Item) {
        if (OpenTreeItem(Item))
            m_editor->Grid()->setFocus(Qt::MouseFocusReason);
    });
    tree->installEventFilter(this);
}

bool OperationEditorWindow::eventFilter(QObject *Watched, QEvent *Event)
{
    QTreeView *tree = m_journalWindows ? m_journalWindows->Tree().View() : nullptr;
    if (tree && Watched == tree && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        // A kind chosen with the keyboard: the typing goes on in the grid.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && OpenTreeItem(tree->currentIndex()))
            m_editor->Grid()->setFocus(Qt::TabFocusReason);
    }
    return false;
}

// The journal's lines on the kind of a node of `TreeView1`. On an empty
// journal (a first day, or a period without operations) there are none: the
// kind opens as a new operation of one empty row, dated today. A node with
// children is a group of kinds, which the click or Enter only opens or
// closes in the tree. True when the editor shows a grid.
bool OperationEditorWindow::OpenTreeItem(const QModelIndex &Item)
{
    if (!m_journalWindows || !Item.isValid() || Item.model()->hasChildren(Item))
        return false;
    const OperationNodeRef node = m_journalWindows->Tree().NodeOf(Item);
    std::vector<std::string> lines = m_sources->CollectJournalLines();
    const bool empty = lines.empty();
    if (empty)
        lines.emplace_back();
    m_editor->OpenOperationEditor(node.get(), lines);
    if (empty && m_editor->Grid())
        m_editor->session().ShowStatus("Новая операция: заполните строку и нажмите F7 (Новое)."_w,
                                       0);
    return m_editor->Grid() != nullptr;
}

void OperationEditorWindow::CollectGroupOperationCheckBoxMouseUp()
{
    const bool collect = m_actions[Command::CollectGroupOperationCheckBox]->isChecked();
    m_actions[Command::ForceOneOperationCheckBox]->setChecked(false);
    m_actions[Command::TraceButton]->setChecked(collect);
}

void OperationEditorWindow::ForceOneOperationCheckBoxMouseUp()
{
    m_actions[Command::CollectGroupOperationCheckBox]->setChecked(false);
}

} // namespace qdm
