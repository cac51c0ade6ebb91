// Box-drawn tables of code page 866 reports to HTML tables, for the
// spreadsheet export.
//
// Every closed frame (a top-left corner whose walk right, down, left and up
// comes back to it) becomes a TABLE; every other line passes as
// preformatted text. A cell is a rectangle of text inside the frame; its
// column and row spans come from the boundaries of all cells of the table,
// so a header over two columns spans them however the rows below are
// ruled. Below the header's rule, in a band of several unruled lines that
// holds a column of numbers each line is a row of its own, so that an
// amount stays beside its name.
//
// The work is linear in the size of the text: no fixed grid, no line limit;
// a cell keeps only its place (a few words) while its table is converted.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qdm {

// The whole conversion of a report (code page 866, lines ending CR LF).
std::string TextToHtml(const std::string &Text);
// The same in steps: Stop is asked every few thousand lines or cells and
// ends the conversion (nullopt) when it says true.
std::optional<std::string> TextToHtml(const std::string &Text, const std::function<bool()> &Stop);

} // namespace qdm
