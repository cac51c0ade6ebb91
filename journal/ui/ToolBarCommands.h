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
// Joins: the commands `NewButton`, `ReplaceButton`, `DeleteButton` and
// `InverseButton` (widgets/CommandActions.h) run the handlers below,
// whether the tool bar or the key map (F7, Shift+F7, F8) triggered them.
#pragma once

#include <QObject>

class QWidget;

namespace qdm {

class AccountCommandButtons;
class CommandActions;
class OperationCommandButtons;
class Session;

class ToolBarCommands : public QObject {
    Q_OBJECT
public:
    // EditorPanel: the operation editor's panel (`PanelMultiline`); a
    // control inside it is the operation editor's.
    ToolBarCommands(Session &S, CommandActions &Actions, QWidget &EditorPanel,
                    OperationCommandButtons &Operations, AccountCommandButtons &Accounts,
                    QObject *parent = nullptr);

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
    // The control that has the keyboard (null: none): an account editor's
    // edit, a control of the operation editor, or something else.
    static QWidget *ActiveControl();

    Session &m_session;
    CommandActions &m_actions;
    QWidget &m_editorPanel;
    OperationCommandButtons &m_operations;
    AccountCommandButtons &m_accounts;
    bool m_running = false;
};

} // namespace qdm
