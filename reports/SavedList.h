// The lines of a form page saved to a file, in the form the save dialog's
// filter names: DOS text, Windows text or CSV.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qdm {

// The save dialog's filters, in the order of its filter list (1-based, as
// the dialog counts them).
enum class SavedListFormat { DosText = 1, WindowsText = 2, Csv = 3 };

// "DOS Text (txt, rpt)|*.txt;*.rpt|Windows Text  (wtx)|*.wtx|Comma
// separated values (csv)|*.csv".
extern const char *const kSavedListFilter;

// One shown line (Windows-1251, box drawing already made "|", "-", "+") as
// a CSV record separated by ";": the frame's outer bars dropped, each field
// trimmed and quoted when it holds ";" or a double quote. A border line
// (only "|", "-", "+", "=" and blanks) gives nullopt; a minus sign or a
// hyphen inside text stays.
std::optional<std::string> CsvRecord(const std::string &Line);

// The file's bytes: every line ended by CR LF; DOS text in code page 866,
// Windows text as it is, CSV records with border and empty lines left out.
std::string SavedListContent(const std::vector<std::string> &Lines, SavedListFormat Format);

} // namespace qdm
