#include "journal/ui/OperationEditorWindow.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/ui/AccountCommandButtons.h"
#include "journal/ui/JournalForEditor.h"
#include "journal/ui/JournalWindows.h"
#include "journal/ui/OperationCommandButtons.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/ToolBarCommands.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "widgets/TMultiline.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

namespace qdm {

OperationEditorWindow::OperationEditorWindow(TForm1 &Form, AnswerDispatcher &Dispatcher,
                                             FormPages &Pages, JournalWindows &Journal,
                                             QObject *parent)
    : QObject(parent), m_form(Form), m_journalWindows(&Journal),
      m_sources(std::make_unique<JournalForEditor>(Form, Journal))
{
    Build(Dispatcher, Pages, Journal.Reloads(), *m_sources, *m_sources);
    JoinJournalWindows(Journal);
}

OperationEditorWindow::OperationEditorWindow(TForm1 &Form, AnswerDispatcher &Dispatcher,
                                             FormPages &Pages, JournalReloads &Reloads,
                                             OperationKinds &Kinds, JournalAccess &Journal,
                                             QObject *parent)
    : QObject(parent), m_form(Form)
{
    Build(Dispatcher, Pages, Reloads, Kinds, Journal);
}

OperationEditorWindow::~OperationEditorWindow()
{
    m_form.TreeView1()->removeEventFilter(this);
}

void OperationEditorWindow::Build(AnswerDispatcher &Dispatcher, FormPages &Pages,
                                  JournalReloads &Reloads, OperationKinds &Kinds,
                                  JournalAccess &Journal)
{
    m_editor =
        new OperationEditor(m_form.session(), m_form.link(), *m_form.PanelMultiline(), Kinds, this);
    m_editor->SetDispatcher(&Dispatcher);
    m_editor->SetPages(&Pages);
    m_editor->SetJournal(&Journal);
    m_operations = new OperationCommandButtons(*m_editor, Dispatcher, Reloads, this);
    m_accounts =
        new AccountCommandButtons(m_form.session(), m_form.link(), m_form, Dispatcher, this);
    m_commands = new ToolBarCommands(m_form.session(), m_form, *m_operations, *m_accounts, this);
    m_commands->Connect();
    connect(&m_form, &TForm1::RelayoutStarted, m_editor,
            &OperationEditor::LoadMultilineColumnWidths);
    // The splitter takes a new size only above 100 pixels and stays movable.
    m_form.OperSplitter()->setChildrenCollapsible(false);
    m_form.PanelMultiline()->setMinimumHeight(kMinEditorPanelHeight);
    connect(m_form.OperSplitter(), &QSplitter::splitterMoved, m_editor,
            [this](int, int) { m_editor->OperSplitterMoved(); });
    connect(&m_form, &TForm1::AccountEditChanged, m_accounts, &AccountCommandButtons::EditChange);
    connect(m_form.CollectGroupOperationCheckBox(), &QCheckBox::clicked, this,
            &OperationEditorWindow::CollectGroupOperationCheckBoxMouseUp);
    connect(m_form.ForceOneOperationCheckBox(), &QCheckBox::clicked, this,
            &OperationEditorWindow::ForceOneOperationCheckBoxMouseUp);
    connect(m_editor, &OperationEditor::Opened, this, &OperationEditorWindow::ChainPanelFocus);
    connect(&m_form, &TForm1::UserPagesForgotten, m_editor, &OperationEditor::ClearPanel);
}

// Tab goes from the tree of kinds through the editor's controls, in the
// order they are laid out, on to the journal.
void OperationEditorWindow::ChainPanelFocus()
{
    QWidget *previous = m_form.TreeView1();
    for (QObject *o : m_form.PanelMultiline()->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isHidden() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    QWidget::setTabOrder(previous, m_form.StringGrid1());
}

void OperationEditorWindow::JoinJournalWindows(JournalWindows &Journal)
{
    connect(&Journal.Actions(), &JournalActions::OperationChosen, m_editor,
            [this](const OperationNodeRef &Node, const std::vector<std::string> &Lines) {
                m_editor->OpenOperationEditor(Node.get(), Lines);
            });
    connect(m_editor, &OperationEditor::BranchButtonClicked, &Journal.Actions(),
            &JournalActions::JournalToolButtonClick);
    connect(m_form.TreeView1(), &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item, int) { OpenTreeItem(item); });
    m_form.TreeView1()->installEventFilter(this);
}

bool OperationEditorWindow::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == m_form.TreeView1() && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        // A kind chosen with the keyboard: the typing goes on in the grid.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            OpenTreeItem(m_form.TreeView1()->currentItem()))
            m_editor->Grid()->setFocus(Qt::TabFocusReason);
    }
    return false;
}

// The journal's lines on the kind of a node of `TreeView1`. On an empty
// journal (a first day, or a period without operations) there are none: the
// kind opens as a new operation of one empty row, dated today. A node with
// children is a group of kinds, which the click or Enter only opens or
// closes in the tree. True when the editor shows a grid.
bool OperationEditorWindow::OpenTreeItem(QTreeWidgetItem *Item)
{
    if (!m_journalWindows || !Item || Item->childCount() > 0)
        return false;
    const OperationNodeRef node = m_journalWindows->Tree().NodeOfItem(Item);
    std::vector<std::string> lines = m_sources->CollectJournalLines();
    const bool empty = lines.empty();
    if (empty)
        lines.emplace_back();
    m_editor->OpenOperationEditor(node.get(), lines);
    if (empty && m_editor->Grid())
        m_form.session().ShowStatus("Новая операция: заполните строку и нажмите F7 (Новое)."_w, 0);
    return m_editor->Grid() != nullptr;
}

void OperationEditorWindow::CollectGroupOperationCheckBoxMouseUp()
{
    const bool collect = m_form.CollectGroupOperationCheckBox()->isChecked();
    m_form.ForceOneOperationCheckBox()->setChecked(false);
    m_form.TraceButton()->setChecked(collect);
}

void OperationEditorWindow::ForceOneOperationCheckBoxMouseUp()
{
    m_form.CollectGroupOperationCheckBox()->setChecked(false);
}

} // namespace qdm
