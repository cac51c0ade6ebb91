// The argument buttons of a form as the user defines them on the options
// window's tab "Аргументы", and their record in the per-user file.
//
// Section: the form's name + " Arguments". Keys "1", "2", ... without gaps
// (the reader stops at the first missing or empty key, and takes at most
// `keys::MaxArgumentRows`). Value: one line in code page 866 with six fields
// at fixed positions, each filled with blanks to its width: 1-9 the key,
// 10-21 the name, 22-33 argument F1, 34-45 argument F2, 46-48 the default,
// 49-298 the comment; blanks after the last field are not stored. A line
// that begins with a blank (no key) is stored between double quotes, so that
// its fields keep their places when the file is read back.
//
// Texts are Windows-1251.
#pragma once

#include <string>
#include <vector>

namespace qdm {

class Session;

// Widths of the fields of a line and the longest texts the grid takes.
inline constexpr int ArgKeyWidth = 9;
inline constexpr int ArgNameWidth = 12;
inline constexpr int ArgValueWidth = 12;
inline constexpr int ArgDefaultWidth = 3;
inline constexpr int ArgCommentWidth = 250;

// One row of the grid: columns 1 to 6.
struct ArgumentRow {
    std::string Key;     // "Shift-F1" .. "Shift-F12", or ''
    std::string Name;    // the button's caption
    std::string Arg1;    // argument [F1]
    std::string Arg2;    // argument [F2]
    std::string Default; // "Да" for the button pressed by default, else "Нет"
    std::string Comment;
    bool operator==(const ArgumentRow &) const = default;
};

// A fresh row: every field '', the default "Нет".
ArgumentRow EmptyArgumentRow();

// The stored line of Row (fields cut to their widths, line breaks as blanks,
// trailing blanks removed), and a row read back from such a line.
std::string ComposeArgumentLine(const ArgumentRow &Row);
ArgumentRow ParseArgumentLine(const std::string &Line);
// True when the row's line holds at most 3 characters once trimmed (nothing
// but its default): such a row is not stored.
bool IsEmptyArgumentRow(const ArgumentRow &Row);

// Stores the rows of FormName: the rows that are not empty, numbered 1, 2,
// ... without gaps, at most `keys::MaxArgumentRows` of them; every other
// numbered key of the section is deleted, so no earlier row comes back.
// False when IniPath or FormName is '' or a write failed.
bool SaveArguments(const std::string &IniPath, const std::string &FormName,
                   const std::vector<ArgumentRow> &Rows);
// The stored rows of FormName, in order (none when there is no section).
// Reading leaves the options window's grid alone: the argument buttons of a
// form page are built from this.
std::vector<ArgumentRow> LoadArguments(const std::string &IniPath, const std::string &FormName);

// The entries of the tab's form list from `FormsRegistry` rows 3 on (up to
// the first row without a name): Name padded to 8, " * ", Caption. The
// groups "ФОPМЫ", "ИСТОPИИ", "ОБЩИЕ" and "FIRST" are left out; "PROTO" is a
// separator line of blanks.
std::vector<std::string> ArgumentFormListEntries(const Session &S);
// The form name of an entry: its text before the first "*", trimmed ('' for
// a separator line).
std::string FormNameOfEntry(const std::string &Entry);
// The entry to use for a click on entry Index: Index itself when it names a
// form, else the nearest entry above it that does, else the nearest below;
// -1 when no entry names a form.
int FormEntryNear(const std::vector<std::string> &Entries, int Index);

// The rules of a cell the user changed, for columns 1 to 6: the text made
// valid for its column (a key without "Shift" is cleared; a name or an
// argument is cut to 12 characters, a comment to 250), and whether it had
// to be cut (the program beeps).
struct CheckedArgumentCell {
    std::string Text;
    bool Cut = false;
};
CheckedArgumentCell CheckArgumentCell(int Column, std::string Text);
// The key of function key N (1..12): "Shift-F" + N.
std::string ShiftFunctionKeyText(int N);

} // namespace qdm
