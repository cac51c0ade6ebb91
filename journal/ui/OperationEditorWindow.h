// The operation editor on the main window: the editor on `PanelMultiline`,
// the tool bar's commands on operations and accounts, the splitter above the
// journal, joined to the main window's dispatcher and signals.
//
// It needs the tree of operation kinds and the journal as the interfaces of
// journal/OperationKinds.h and journal/JournalAccess.h; until the tree's and
// the journal's windows provide them, `StandInJournal`
// (journal/ui/StandInJournal.h) does.
#pragma once

#include <QObject>

namespace qdm {

class AccountCommandButtons;
class JournalAccess;
class OperationCommandButtons;
class OperationEditor;
class OperationKinds;
class TForm1;
class ToolBarCommands;

class OperationEditorWindow : public QObject {
    Q_OBJECT
public:
    OperationEditorWindow(TForm1 &Form, OperationKinds &Kinds, JournalAccess &Journal,
                          QObject *parent = nullptr);

    OperationEditor &Editor() const { return *m_editor; }
    OperationCommandButtons &Operations() const { return *m_operations; }
    AccountCommandButtons &Accounts() const { return *m_accounts; }
    ToolBarCommands &Commands() const { return *m_commands; }

private:
    OperationEditor *m_editor = nullptr;
    OperationCommandButtons *m_operations = nullptr;
    AccountCommandButtons *m_accounts = nullptr;
    ToolBarCommands *m_commands = nullptr;
};

// The editor panel's share of the splitter is accepted only above this
// many pixels.
inline constexpr int kMinEditorPanelHeight = 101;

} // namespace qdm
