// Rows of the journal that belong together: the group of operations around
// a row, the operation lines the editor is to take, a row by its key.
//
// A group stands between a row whose operation text (column 5) is "{" and a
// row whose text is "}"; the two brace rows are not members. Rows are
// indexed from 0 (the journal's row numbers are index + 1); -1 is "no row".
#pragma once

#include "journal/JournalRows.h"

#include <string>
#include <vector>

namespace qdm {

struct JournalBlock {
    int First = -1;
    int Last = -1;
};

// The members of the group around Current: upward from Current itself a "{"
// row opens the group (its first member is the row below it) and a "}" row
// means Current is in no group; downward from Current itself a "}" row
// closes it (its last member is the row above). A "{" row below Current
// opens another group, so the search stops there without a group (a group
// never runs over the next one's opening). Only when both marks are found is
// the group First..Last; otherwise both are Current. Current outside the
// rows gives {-1, -1}.
JournalBlock FindOperationBlock(const JournalRows &Rows, int Current);

// Which rows the editor takes, as the tool bar's two check boxes say.
struct JournalCollectMode {
    bool ForceOneOperation = false; // "Одна операция": the current row only
    bool CollectGroup = false;      // "Сбор группы": every row of the journal
};

// The operation lines (column 10) of the rows the editor is to show, in row
// order: the current row with "Одна операция" (it wins over "Сбор группы"),
// every row with "Сбор группы", else the group around the current row. Empty
// when Current is no row.
std::vector<std::string> CollectJournalLines(const JournalRows &Rows, int Current,
                                             JournalCollectMode Mode);

// The first row whose key (column 9) is exactly Stamp; -1 when none.
int FindRowByStamp(const JournalRows &Rows, const std::string &Stamp);

// The row autotrack opens: AutotrackRow (the 1-based number the summary
// noted) as an index, the last row when it lies beyond it, -1 for an empty
// journal.
int AutotrackIndex(const JournalRows &Rows, int AutotrackRow);

} // namespace qdm
