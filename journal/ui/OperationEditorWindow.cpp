#include "journal/ui/OperationEditorWindow.h"

#include "journal/ui/AccountCommandButtons.h"
#include "journal/ui/OperationCommandButtons.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/ToolBarCommands.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/TForm1.h"

#include <QSplitter>

namespace qdm {

OperationEditorWindow::OperationEditorWindow(TForm1 &Form, OperationKinds &Kinds,
                                             JournalAccess &Journal, QObject *parent)
    : QObject(parent)
{
    m_editor =
        new OperationEditor(Form.session(), Form.link(), *Form.PanelMultiline(), Kinds, this);
    m_editor->SetDispatcher(&Form.Dispatcher());
    m_editor->SetJournal(&Journal);
    m_operations = new OperationCommandButtons(*m_editor, Form.Dispatcher(), this);
    m_accounts = new AccountCommandButtons(Form.session(), Form.link(), Form, this);
    m_commands = new ToolBarCommands(Form.session(), Form, *m_operations, *m_accounts, this);
    m_commands->Connect();
    connect(&Form, &TForm1::LoadMultilineColumnWidths, m_editor,
            &OperationEditor::LoadMultilineColumnWidths);
    // The splitter takes a new size only above 100 pixels and stays movable.
    Form.OperSplitter()->setChildrenCollapsible(false);
    Form.PanelMultiline()->setMinimumHeight(kMinEditorPanelHeight);
    connect(Form.OperSplitter(), &QSplitter::splitterMoved, m_editor,
            [this](int, int) { m_editor->OperSplitterMoved(); });
}

} // namespace qdm
