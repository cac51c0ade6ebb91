// The journal and the tree of operation kinds on the main window: the tree
// (`OperationTreeView`), the journal grid (`JournalGrid`) and what the user
// does with them (`JournalActions`). `main()` makes one after the main
// window; tests make one beside their `TForm1`.
#pragma once

#include "journal/ui/JournalActions.h"
#include "journal/ui/JournalGrid.h"
#include "journal/ui/OperationTreeView.h"

namespace qdm {

class TForm1;

class JournalWindows {
public:
    explicit JournalWindows(TForm1 &Form)
        : m_tree(Form), m_grid(Form), m_actions(Form, m_tree, m_grid)
    {
    }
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
