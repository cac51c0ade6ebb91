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
// a CSV record: every "|" becomes ";", the "-" and "+" of the drawing go,
// and the line is trimmed; a line that becomes empty gives nullopt. Two
// things are kept that a plain clean-up would lose: a "-" or "+" beside a
// letter or a digit and not in a run of them (the sign of an amount, a
// hyphen), and a field between bars that holds ";" or a double quote,
// which is quoted so that it stays one field.
std::optional<std::string> CsvRecord(const std::string &Line);

// The file's bytes: every line ended by CR LF; DOS text in code page 866,
// Windows text as it is, CSV records with border and empty lines left out.
std::string SavedListContent(const std::vector<std::string> &Lines, SavedListFormat Format);

} // namespace qdm
