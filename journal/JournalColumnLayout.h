// The widths of the journal's columns: those a look sets when it is chosen
// (read from "qdm.ini", [TraditionalView] or [TableView]), and the width the
// text column takes from the grid's spare width on every relayout.
//
// Widths are pixels; a text's width is measured by the caller in the grid's
// font (`Measure`). 0 hides a column.
#pragma once

#include "journal/JournalModel.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace qdm {

class ProfileFile;

// A width for each shown column; nullopt leaves the column as it is.
using JournalColumnWidths = std::array<std::optional<int>, kJournalShownColumns>;

using TextMeasure = std::function<int(const std::string &)>;

// The widths a look sets, with the grid GridWidth pixels wide. Each width is
// read from its key in the look's section; a missing key gives the width of
// its sample text, its fixed number or the rest of the grid. Traditional:
// 0, 1, 2, 3 and 4 (the rest), 5 to 9 hidden. Table: 0 to 3, 4 hidden, 7 to
// 9, 5 (three quarters of the rest) and 6 (a quarter of it).
JournalColumnWidths JournalViewWidths(JournalLook Look, int GridWidth, const ProfileFile &Ini,
                                      const TextMeasure &Measure);

// The width of the column that shows the operation (4 in the traditional
// look, 5 in the table look) when the grid is GridWidth pixels wide and the
// other columns have the widths Current: the rest less 30 pixels, but at
// least kMinTextColumnWidth so that the operations stay readable.
inline constexpr int kMinTextColumnWidth = 30;
int FittedTextColumnWidth(JournalLook Look, int GridWidth,
                          const std::array<int, kJournalShownColumns> &Current);

} // namespace qdm
