// Long account names in the entry grid: with the option "Длинные названия
// счетов" on, the editor asks the server, in one request, for the long name
// of every field cell of the operation it opens, and shows the names in
// place of the bare codes.
//
// A cell keeps its code unless the answer's line for it is a name that
// begins with that code (the code, then a blank or nothing): the composition
// sends the first word of a cell, so a name that does not begin with the
// code, an error line or a missing line must never replace the code.
#pragma once

#include "journal/EntryGrid.h"

#include <string>
#include <utility>
#include <vector>

namespace qdm {

// At most this many cells are asked for in one build; further cells keep
// their codes.
inline constexpr size_t kMaxLongNameCells = 1000;

// "E [na " + code + "]" + CRLF for each (column, grid row) cell, the code
// being the first word of the cell. '' when there are no cells.
std::string LongNamesRequest(const EntryGrid &Grid, const std::vector<std::pair<int, int>> &Cells);

// Puts the answer's lines, apostrophes removed and trimmed, into the cells
// in order, each only when it is no error line and begins with the cell's
// code. Returns how many cells got a name.
int ApplyLongNames(EntryGrid &Grid, const std::vector<std::pair<int, int>> &Cells,
                   const std::string &Answer);

} // namespace qdm
