// The operation editor's window: its panel `PanelMultiline` (which the
// program places above the journal, `TForm1::PlaceEditor`) with the editor
// on it, and the tool bar's commands on operations and accounts, joined to
// the dispatcher, the form pages and the commands' actions.
//
// The program makes it over the journal's windows (`JournalWindows`): then
// an operation the journal chooses (autotrack, the journal jump) opens in
// the editor, a click or Enter on a node of `TreeView1` opens the journal's
// lines on that kind, the breadcrumb buttons apply the journal's filter,
// opening a lookup list releases the trace button, Tab goes from the tree
// through the editor's controls to the journal, and the check boxes "Сбор
// группы" and "Одна операция" exclude each other. Tests make it over the two
// interfaces journal/OperationKinds.h and journal/JournalAccess.h.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QModelIndex;
class QWidget;

namespace qdm {

class AccountCommandButtons;
class AnswerDispatcher;
class CommandActions;
class JournalAccess;
class JournalReloads;
class JournalWindows;
class JournalForEditor;
class OperationCommandButtons;
class OperationEditor;
class OperationKinds;
class RequestLink;
class Session;
class ToolBarCommands;

// What the editor's window works with: the session, the link, the commands'
// actions, and the dispatcher its lookup lists and commands reach.
struct EditorServices {
    Session &S;
    RequestLink &Link;
    CommandActions &Actions;
    AnswerDispatcher &Dispatcher;
};

class OperationEditorWindow : public QObject {
    Q_OBJECT
public:
    // The journal is reloaded after a write of unknown result by the
    // journal's `JournalReloads` (Reloads for the second form).
    OperationEditorWindow(const EditorServices &Services, JournalWindows &Journal,
                          QObject *parent = nullptr);
    OperationEditorWindow(const EditorServices &Services, JournalReloads &Reloads,
                          OperationKinds &Kinds, JournalAccess &Journal, QObject *parent = nullptr);
    ~OperationEditorWindow() override;

    // `PanelMultiline`; owned by the window it is placed on, else by this.
    QWidget *Panel() const { return m_panel; }
    OperationEditor &Editor() const { return *m_editor; }
    OperationCommandButtons &Operations() const { return *m_operations; }
    AccountCommandButtons &Accounts() const { return *m_accounts; }
    ToolBarCommands &Commands() const { return *m_commands; }

public slots:
    // "Сбор группы": "Одна операция" unchecked, the trace button down exactly
    // when "Сбор группы" is checked. "Одна операция": "Сбор группы"
    // unchecked.
    void CollectGroupOperationCheckBoxMouseUp();
    void ForceOneOperationCheckBoxMouseUp();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Build(const EditorServices &Services, JournalReloads &Reloads, OperationKinds &Kinds,
               JournalAccess &Journal);
    void JoinJournalWindows(JournalWindows &Journal);
    bool OpenTreeItem(const QModelIndex &Item);
    void ChainPanelFocus();

    CommandActions &m_actions;
    QPointer<QWidget> m_panel;
    JournalWindows *m_journalWindows = nullptr;
    std::unique_ptr<JournalForEditor> m_sources;
    OperationEditor *m_editor = nullptr;
    OperationCommandButtons *m_operations = nullptr;
    AccountCommandButtons *m_accounts = nullptr;
    ToolBarCommands *m_commands = nullptr;
};

// The editor panel's share of the splitter is accepted only above this
// many pixels.
inline constexpr int kMinEditorPanelHeight = 101;

} // namespace qdm
