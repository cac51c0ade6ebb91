// The operation editor on the main window: the editor on `PanelMultiline`,
// the tool bar's commands on operations and accounts, the splitter above the
// journal, joined to the main window's dispatcher and signals.
//
// The program makes it over the journal's windows (`JournalWindows`): then
// an operation the journal chooses (autotrack, the journal jump) opens in
// the editor, a click or Enter on a node of `TreeView1` opens the journal's
// lines on that kind, the breadcrumb buttons apply the journal's filter,
// opening a lookup list releases the trace button, and the check boxes
// "Сбор группы" and "Одна операция" exclude each other. Tests make it over
// the two interfaces journal/OperationKinds.h and journal/JournalAccess.h.
#pragma once

#include <QObject>
#include <memory>

class QTreeWidgetItem;

namespace qdm {

class AccountCommandButtons;
class AnswerDispatcher;
class FormPages;
class JournalAccess;
class JournalReloads;
class JournalWindows;
class JournalForEditor;
class OperationCommandButtons;
class OperationEditor;
class OperationKinds;
class TForm1;
class ToolBarCommands;

class OperationEditorWindow : public QObject {
    Q_OBJECT
public:
    // Requests and answers go through Dispatcher, lookup lists show on
    // Pages; the journal is reloaded after a write of unknown result by the
    // journal's `JournalReloads`.
    OperationEditorWindow(TForm1 &Form, AnswerDispatcher &Dispatcher, FormPages &Pages,
                          JournalWindows &Journal, QObject *parent = nullptr);
    OperationEditorWindow(TForm1 &Form, AnswerDispatcher &Dispatcher, FormPages &Pages,
                          JournalReloads &Reloads, OperationKinds &Kinds, JournalAccess &Journal,
                          QObject *parent = nullptr);
    ~OperationEditorWindow() override;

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
    void Build(AnswerDispatcher &Dispatcher, FormPages &Pages, JournalReloads &Reloads,
               OperationKinds &Kinds, JournalAccess &Journal);
    void JoinJournalWindows(JournalWindows &Journal);
    bool OpenTreeItem(QTreeWidgetItem *Item);
    void ChainPanelFocus();

    TForm1 &m_form;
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
