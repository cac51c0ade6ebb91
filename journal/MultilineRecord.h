// The multi-line record: a fixed-width block that tells the server the
// editor's date and the values entered left of the current cell, so that a
// lookup list opened from the entry grid can be narrowed.
//
// The window layer calls `BuildMultilineRecord` only for a grid on the
// editor panel, stores `Text` as the form arguments of the lookup request,
// and sets the login state's year, month and day texts to the returned ones
// (they follow the editor's date from then on).
#pragma once

#include "journal/EntryGrid.h"

#include <chrono>
#include <string>

namespace qdm {

struct MultilineRecordResult {
    // "MODOKEY   " + mm + dd + "------", then a key-and-value pair of 20
    // characters per recorded column left of the current one.
    std::string Text;
    std::string ReportYearText; // the date's year
    std::string MonthText;      // two digits
    std::string DayText;        // two digits
};

// CurrentColumn and CurrentRow are grid coordinates (row 0 is the heading).
MultilineRecordResult BuildMultilineRecord(const EntryGrid &Grid, int CurrentColumn, int CurrentRow,
                                           std::chrono::year_month_day Date);

// The key (its text between "[" and "]", else its first 10 characters) and
// the value (its first 10 characters, trimmed), each filled with blanks to
// 10 characters; a bracketed key longer than 10 is not cut. '' when Key is
// ''.
std::string FormatKeyValue10(const std::string &Key, const std::string &Value);

} // namespace qdm
