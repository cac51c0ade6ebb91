// The tool bar's New, Replace, Delete and Inverse buttons: each click is
// handed to the operation or the account command by where the focus is
// (an account editor's edit: the account; otherwise the operation editor),
// and Delete by whether Shift is held at that moment.
//
// A command that sends requests cannot be started again while its own
// requests are running: the link's waits and the questions inside a command
// let events through, so a second click (or F7) would otherwise start a
// second registration in the middle of the first.
//
// Joins: the buttons' clicks are connected here (`Connect`); the key map
// runs F7 as New's click, Shift+F7 as `ReplaceButtonClick` and F8 as
// Delete's click.
#pragma once

#include <QObject>

class QWidget;

namespace qdm {

class AccountCommandButtons;
class OperationCommandButtons;
class Session;
class TForm1;

class ToolBarCommands : public QObject {
    Q_OBJECT
public:
    ToolBarCommands(Session &S, TForm1 &Form, OperationCommandButtons &Operations,
                    AccountCommandButtons &Accounts, QObject *parent = nullptr);

    // Connects the main window's NewButton, ReplaceButton, DeleteButton and
    // InverseButton to the handlers below.
    void Connect();
    bool Running() const { return m_running; }

    // With the control that has the focus (null: none) and the Shift state
    // given: the handlers' work, for callers that know them.
    void NewFor(QWidget *Active);
    void ReplaceFor(QWidget *Active);
    void DeleteWith(bool ShiftHeld);

public slots:
    void NewButtonClick();
    void ReplaceButtonClick();
    void DeleteButtonClick();
    void InverseButtonClick();

private:
    // Runs Work unless a command is running; says so then.
    template <class F> void Run(F Work);

    Session &m_session;
    TForm1 &m_form;
    OperationCommandButtons &m_operations;
    AccountCommandButtons &m_accounts;
    bool m_running = false;
};

} // namespace qdm
