// The journal's look ("Вид журнала" on the options window): traditional
// (one text column) or table (text, comment and three stamp columns). The
// choice is kept in "qdm.ini" [Journal View]; the column widths come from
// [TraditionalView] or [TableView] (never written by the program), each
// missing width from its default (settings/SettingsKeys.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qdm {

// The ten column widths of the journal grid in pixels, and its grid lines.
struct JournalColumnWidths {
    std::vector<int> Widths = std::vector<int>(10, 0);
    int GridLineWidth = 0;
};

// The pixel width of a sample text in the grid's font.
using SampleWidth = std::function<int(const std::string &Sample)>;

// Writes [Journal View] Traditional and Table ("1"/"0") to "qdm.ini".
bool SaveJournalView(bool Traditional, bool Table);

// The widths of the traditional look for a grid GridWidth pixels wide:
// columns 0 to 3 by their keys, column 4 the rest, columns 5 to 9 hidden;
// no grid lines.
JournalColumnWidths TraditionalColumnWidths(int GridWidth, const SampleWidth &Width);
// The widths of the table look: columns 0 to 3 and 7 to 9 by their keys,
// column 4 hidden, of the rest (the grid's width less those) three quarters
// to the text and one quarter to the comment; grid lines 1 pixel.
JournalColumnWidths TableColumnWidths(int GridWidth, const SampleWidth &Width);

} // namespace qdm
