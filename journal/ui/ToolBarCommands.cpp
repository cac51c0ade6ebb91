/*
 * Routes the tool bar's New, Replace, Delete and Inverse commands, connecting each command's
 * action to a slot. The New, Replace and Delete slots read the focused widget or the Shift state
 * and pass it on. The handlers return at once when their action is disabled, and otherwise hand
 * the work to Run. Run keeps m_running set while a command works, so a command triggered meanwhile
 * only beeps a status message.
 */
#include "journal/ui/ToolBarCommands.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/ui/AccountCommandButtons.h"
#include "journal/ui/AccountEditor.h"
#include "journal/ui/OperationCommandButtons.h"
#include "widgets/CommandActions.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

namespace qdm {

ToolBarCommands::ToolBarCommands(Session &S, CommandActions &Actions, QWidget &EditorPanel,
                                 OperationCommandButtons &Operations,
                                 AccountCommandButtons &Accounts, QObject *parent)
    : QObject(parent), m_session(S), m_actions(Actions), m_editorPanel(EditorPanel),
      m_operations(Operations), m_accounts(Accounts)
{
    connect(m_actions[Command::NewButton], &QAction::triggered, this,
            &ToolBarCommands::NewButtonClick);
    connect(m_actions[Command::ReplaceButton], &QAction::triggered, this,
            &ToolBarCommands::ReplaceButtonClick);
    connect(m_actions[Command::DeleteButton], &QAction::triggered, this,
            &ToolBarCommands::DeleteButtonClick);
    connect(m_actions[Command::InverseButton], &QAction::triggered, this,
            &ToolBarCommands::InverseButtonClick);
}

// The commands act on what the user works in: the Part's "active control".
QWidget *ToolBarCommands::ActiveControl()
{
    return QApplication::focusWidget();
}

// Done's destructor clears the flag when Work returns or throws, so a failing command does not
// leave the buttons refusing every later click.
template <class F> void ToolBarCommands::Run(F Work)
{
    if (m_running) {
        m_session.StatusMessageBeep("Команда еще выполняется."_w);
        return;
    }
    m_running = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_running};
    Work();
}

void ToolBarCommands::NewFor(QWidget *Active)
{
    if (!m_actions[Command::NewButton]->isEnabled() || !Active)
        return;
    // Focus inside an account editor makes an account; any other focused control, the operation
    // editor's included, makes an operation.
    Run([&] {
        if (const AccountEditor *account = AccountEditor::Of(Active))
            m_accounts.New(*account);
        else
            m_operations.New();
    });
}

void ToolBarCommands::ReplaceFor(QWidget *Active)
{
    if (!m_actions[Command::ReplaceButton]->isEnabled() || !Active)
        return;
    Run([&] {
        // The operation editor's panel is tested first. Focus in neither place does nothing,
        // though the running flag is still set and cleared.
        if (m_editorPanel.isAncestorOf(Active))
            m_operations.Replace();
        else if (const AccountEditor *account = AccountEditor::Of(Active))
            m_accounts.Replace(*account);
    });
}

void ToolBarCommands::DeleteWith(bool ShiftHeld)
{
    if (!m_actions[Command::DeleteButton]->isEnabled())
        return;
    Run([&] {
        // Focus plays no part here; only Shift picks the account command over the operation
        // command.
        if (ShiftHeld)
            m_accounts.Delete();
        else
            m_operations.Delete();
    });
}

void ToolBarCommands::NewButtonClick()
{
    NewFor(ActiveControl());
}

void ToolBarCommands::ReplaceButtonClick()
{
    ReplaceFor(ActiveControl());
}

void ToolBarCommands::DeleteButtonClick()
{
    // The modifiers are read from the keyboard at this moment, since a triggered action carries no
    // key state of its own.
    DeleteWith(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}

void ToolBarCommands::InverseButtonClick()
{
    // Inverse is not gated on its action being enabled or on focus; it only goes through Run's
    // guard.
    Run([&] { m_operations.Inverse(); });
}

} // namespace qdm
