// The journal and the tree of operation kinds on the main window: the tree
// (`OperationTreeView`), the journal grid (`JournalGrid`), what the user
// does with them (`JournalActions`) and when the journal is asked for again
// (`JournalReloads`). The program makes one after the main window; tests
// make one beside their `TForm1`. The dispatcher brings the answers.
#pragma once

#include "journal/JournalReloads.h"
#include "journal/ui/JournalActions.h"
#include "journal/ui/JournalGrid.h"
#include "journal/ui/OperationTreeView.h"

namespace qdm {

class AnswerDispatcher;
class TForm1;

class JournalWindows {
public:
    JournalWindows(TForm1 &Form, AnswerDispatcher &Dispatcher)
        : m_tree(Form, Dispatcher), m_grid(Form, Dispatcher),
          m_actions(Form, Dispatcher, m_tree, m_grid), m_reloads(Dispatcher)
    {
    }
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
