// The journal and the tree of operation kinds: the tree (`OperationTreeView`),
// the journal grid (`JournalGrid`) and what the user does with them
// (`JournalActions`), joined to the dispatcher's tree and journal answers.
// The program places the tree and the grid on the main window
// (`TForm1::PlaceOperationTree`, `PlaceJournal`); tests may leave them apart.
#pragma once

#include "journal/ui/JournalActions.h"
#include "journal/ui/JournalGrid.h"
#include "journal/ui/OperationTreeView.h"

namespace qdm {

class AnswerDispatcher;
class CommandActions;
class FormPages;
class RequestLink;
class Session;

class JournalWindows {
public:
    JournalWindows(Session &S, RequestLink &Link, CommandActions &Actions, FormPages &Pages,
                   AnswerDispatcher &Dispatcher);
    JournalWindows(const JournalWindows &) = delete;
    JournalWindows &operator=(const JournalWindows &) = delete;

    OperationTreeView &Tree() { return m_tree; }
    JournalGrid &Grid() { return m_grid; }
    JournalActions &Actions() { return m_actions; }

private:
    OperationTreeView m_tree;
    JournalGrid m_grid;
    JournalActions m_actions;
};

} // namespace qdm
