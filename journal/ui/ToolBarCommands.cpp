#include "journal/ui/ToolBarCommands.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/ui/AccountCommandButtons.h"
#include "journal/ui/OperationCommandButtons.h"
#include "mainwindow/ui/TForm1.h"

#include <QApplication>
#include <QGuiApplication>
#include <QToolButton>

namespace qdm {

ToolBarCommands::ToolBarCommands(Session &S, TForm1 &Form, OperationCommandButtons &Operations,
                                 AccountCommandButtons &Accounts, QObject *parent)
    : QObject(parent), m_session(S), m_form(Form), m_operations(Operations), m_accounts(Accounts)
{
}

void ToolBarCommands::Connect()
{
    connect(m_form.NewButton(), &QToolButton::clicked, this, &ToolBarCommands::NewButtonClick);
    connect(m_form.ReplaceButton(), &QToolButton::clicked, this,
            &ToolBarCommands::ReplaceButtonClick);
    connect(m_form.DeleteButton(), &QToolButton::clicked, this,
            &ToolBarCommands::DeleteButtonClick);
    connect(m_form.InverseButton(), &QToolButton::clicked, this,
            &ToolBarCommands::InverseButtonClick);
}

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
    if (!m_form.NewButton()->isEnabled() || !Active)
        return;
    Run([&] {
        if (AccountCommandButtons::IsAccountEdit(Active))
            m_accounts.New(Active);
        else
            m_operations.New();
    });
}

void ToolBarCommands::ReplaceFor(QWidget *Active)
{
    if (!m_form.ReplaceButton()->isEnabled() || !Active)
        return;
    Run([&] {
        if (m_form.PanelMultiline()->isAncestorOf(Active))
            m_operations.Replace();
        else if (AccountCommandButtons::IsAccountEdit(Active))
            m_accounts.Replace(Active);
    });
}

void ToolBarCommands::DeleteWith(bool ShiftHeld)
{
    if (!m_form.DeleteButton()->isEnabled())
        return;
    Run([&] {
        if (ShiftHeld)
            m_accounts.Delete();
        else
            m_operations.Delete();
    });
}

void ToolBarCommands::NewButtonClick()
{
    NewFor(QApplication::focusWidget());
}

void ToolBarCommands::ReplaceButtonClick()
{
    ReplaceFor(QApplication::focusWidget());
}

void ToolBarCommands::DeleteButtonClick()
{
    DeleteWith(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}

void ToolBarCommands::InverseButtonClick()
{
    Run([&] { m_operations.Inverse(); });
}

} // namespace qdm
