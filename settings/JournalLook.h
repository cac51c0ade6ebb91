// The journal's look as the options window's "Вид журнала" chooses it: the
// two buttons' states in "qdm.ini" [Journal View]. (The column widths of each
// look are the journal's, journal/JournalColumnLayout.h.)
#pragma once

namespace qdm {

// Writes [Journal View] Traditional and Table ("1"/"0") to "qdm.ini".
bool SaveJournalView(bool Traditional, bool Table);

struct JournalView {
    bool Traditional = false;
    bool Table = false;
};
// The two states as "qdm.ini" holds them, each with its default.
JournalView LoadJournalView();

} // namespace qdm
