// The journal and the tree of operation kinds: the tree (`OperationTreeView`),
// the journal grid (`JournalGrid`), what the user does with them
// (`JournalActions`) and when the journal is asked for again
// (`JournalReloads`), joined to the dispatcher's tree and journal answers.
// The program places the tree and the grid on the main window
// (`TForm1::PlaceOperationTree`, `PlaceJournal`); tests may leave them apart.
#pragma once

#include "journal/JournalReloads.h"
#include "journal/ui/JournalActions.h"
#include "journal/ui/JournalGrid.h"
#include "journal/ui/OperationTreeView.h"

namespace qdm {

class AnswerDispatcher;
class CommandActions;
class RequestLink;
class Session;

class JournalWindows {
public:
    JournalWindows(Session &S, RequestLink &Link, CommandActions &Actions,
                   AnswerDispatcher &Dispatcher);
    JournalWindows(const JournalWindows &) = delete;
    JournalWindows &operator=(const JournalWindows &) = delete;

    OperationTreeView &Tree() { return m_tree; }
    JournalGrid &Grid() { return m_grid; }
    JournalActions &Actions() { return m_actions; }
    JournalReloads &Reloads() { return m_reloads; }

private:
    OperationTreeView m_tree;
    JournalGrid m_grid;
    JournalActions m_actions;
    JournalReloads m_reloads;
};

} // namespace qdm
