/*
 * Converts the argument buttons of a form between grid rows and fixed-width lines stored under
 * numbered keys of the form's section in the per-user file, and supplies the form list and cell
 * checks of the options tab. ComposeArgumentLine pads each field to its width and joins them, and
 * ParseArgumentLine cuts a line back at the same offsets, so the two must keep one field order and
 * one set of widths. SaveArguments drops empty rows, numbers the rest from 1, converts each line
 * to code page 866 and deletes higher leftover keys. LoadArguments reads keys 1, 2, ... until the
 * first missing one and undoes the quoting and code page.
 */
#include "settings/FunctionKeyArguments.h"

#include "core/CodePages.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"

#include <algorithm>
#include <utility>

namespace qdm {

namespace {

constexpr int kOem = 255; // the charset code of `WinToDos`

// Text cut to Width and filled with blanks to it; line breaks become blanks.
std::string Field(std::string Text, int Width)
{
    // Line breaks become blanks so the composed line stays one value of the file; resize both cuts
    // and pads, e.g. "F1" at width 9 becomes "F1" followed by 7 blanks.
    std::replace_if(
        Text.begin(), Text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    Text.resize(static_cast<std::size_t>(Width), ' ');
    return Text;
}

// The trimmed field of Width characters at From (0-based) of Line.
std::string FieldAt(const std::string &Line, std::size_t From, int Width)
{
    // Composed lines lose their trailing blanks, so a short line leaves its later fields '' here
    // instead of failing in substr.
    if (From >= Line.size())
        return {};
    return TrimCopy(Line.substr(From, static_cast<std::size_t>(Width)));
}

bool IsNumber(const std::string &S)
{
    // Fewer than 9 digits keeps std::stoi within int range (at most 99999999), so a key that is
    // not a plain number is never converted or deleted.
    return !S.empty() && S.size() < 9 &&
           std::all_of(S.begin(), S.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes every numbered key of Section above Last.
bool DeleteKeysAbove(ProfileFile &Ini, const std::string &Section, int Last)
{
    // Every key is tried even after a failed delete; ok stays false once any one fails, because
    // the delete runs before the && test.
    bool ok = true;
    for (const std::string &name : Ini.ReadSection(Section))
        if (IsNumber(name) && std::stoi(name) > Last)
            ok = Ini.DeleteKey(Section, name) && ok;
    return ok;
}

} // namespace

ArgumentRow EmptyArgumentRow()
{
    ArgumentRow r;
    // Matches the default of a fresh grid row, so a row left untouched counts as empty in
    // IsEmptyArgumentRow.
    r.Default = "Нет"_w;
    return r;
}

std::string ComposeArgumentLine(const ArgumentRow &Row)
{
    // Fields start at offsets 0, 9, 21, 33, 45 and 48, and trimming the right end means an empty
    // comment stores nothing.
    return TrimRightCopy(Field(Row.Key, ArgKeyWidth) + Field(Row.Name, ArgNameWidth) +
                         Field(Row.Arg1, ArgValueWidth) + Field(Row.Arg2, ArgValueWidth) +
                         Field(Row.Default, ArgDefaultWidth) + Field(Row.Comment, ArgCommentWidth));
}

ArgumentRow ParseArgumentLine(const std::string &Line)
{
    ArgumentRow r;
    std::size_t at = 0;
    // Same order and widths as ComposeArgumentLine; at moves on by each width, e.g. Arg1 starts at
    // 9 + 12 = 21.
    for (auto [field, width] :
         {std::pair{&r.Key, ArgKeyWidth}, std::pair{&r.Name, ArgNameWidth},
          std::pair{&r.Arg1, ArgValueWidth}, std::pair{&r.Arg2, ArgValueWidth},
          std::pair{&r.Default, ArgDefaultWidth}, std::pair{&r.Comment, ArgCommentWidth}}) {
        *field = FieldAt(Line, at, width);
        at += static_cast<std::size_t>(width);
    }
    return r;
}

bool IsEmptyArgumentRow(const ArgumentRow &Row)
{
    // A row holding only "Нет" in its default column trims to 3 characters and counts as empty, as
    // does any row whose whole trimmed line has 3 characters or fewer.
    return TrimCopy(ComposeArgumentLine(Row)).size() <= 3;
}

bool SaveArguments(const std::string &IniPath, const std::string &FormName,
                   const std::vector<ArgumentRow> &Rows)
{
    if (IniPath.empty() || FormName.empty())
        return false;
    BufferedProfileFile ini(IniPath);
    const std::string section = keys::ArgumentsSection(FormName);
    bool ok = true;
    int n = 0;
    for (const ArgumentRow &row : Rows) {
        // Rows past the maximum are skipped, so only the first keys::MaxArgumentRows non-empty
        // rows are stored.
        if (IsEmptyArgumentRow(row) || n == keys::MaxArgumentRows)
            continue;
        std::string line = ComposeArgumentLine(row);
        // A non-empty row's line has more than 3 characters, so front() has a character; without
        // the quotes a row with no key would lose its leading blanks and every field would shift
        // left.
        if (line.front() == ' ')
            line = '"' + line + '"'; // the reader trims values
        // Pre-increment numbers stored rows 1, 2, ... with no gaps, which LoadArguments needs
        // because it stops at the first missing key.
        ok = ini.WriteString(section, std::to_string(++n), WinToDos(line, kOem)) && ok;
    }
    // Keys above n left from an earlier, longer save are removed, else they would be read back as
    // rows.
    ok = DeleteKeysAbove(ini, section, n) && ok;
    // Buffered writes reach the file only here; a failed flush makes the result false even when
    // every write succeeded.
    return ini.UpdateFile() && ok;
}

std::vector<ArgumentRow> LoadArguments(const std::string &IniPath, const std::string &FormName)
{
    std::vector<ArgumentRow> rows;
    if (IniPath.empty() || FormName.empty())
        return rows;
    const ProfileFile ini(IniPath);
    const std::string section = keys::ArgumentsSection(FormName);
    for (int r = 1; r <= keys::MaxArgumentRows; ++r) {
        std::string value = ini.ReadString(section, std::to_string(r), "");
        if (value.empty())
            break;
        // Strips the quotes SaveArguments adds around a line that begins with a blank, restoring
        // the key field's place.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        rows.push_back(ParseArgumentLine(DosTextToWin(value)));
    }
    return rows;
}

std::vector<std::string> ArgumentFormListEntries(const Session &S)
{
    const std::string skipped[] = {"ФОPМЫ"_w, "ИСТОPИИ"_w, "ОБЩИЕ"_w, "FIRST"};
    std::vector<std::string> entries;
    // Registry rows before BuiltInForms are never listed, and the first row without a name ends
    // the list.
    for (int i = BuiltInForms; i < RegistryRows; ++i) {
        const FormRow &row = S.FormsRegistry[static_cast<std::size_t>(i)];
        if (row.Name.empty())
            break;
        if (std::find(std::begin(skipped), std::end(skipped), row.Name) != std::end(skipped))
            continue;
        // The separator has blanks before its "*", so FormNameOfEntry gives '' for it and
        // FormEntryNear passes over it.
        if (row.Name == "PROTO")
            entries.push_back(Spaces(8) + " * " + Spaces(8));
        else
            entries.push_back(row.Name + Spaces(8 - static_cast<int>(row.Name.size())) + " * " +
                              row.Caption);
    }
    return entries;
}

std::string FormNameOfEntry(const std::string &Entry)
{
    // With no "*", find gives npos and the whole entry is trimmed and taken as the name.
    return TrimCopy(Entry.substr(0, Entry.find('*')));
}

int FormEntryNear(const std::vector<std::string> &Entries, int Index)
{
    const int n = static_cast<int>(Entries.size());
    if (Index < 0 || Index >= n)
        return -1;
    auto names = [&](int i) {
        return !FormNameOfEntry(Entries[static_cast<std::size_t>(i)]).empty();
    };
    // Index itself is checked first, then upwards, then downwards from Index + 1; e.g. a click on
    // a separator at 4 picks 3 if 3 names a form.
    for (int i = Index; i >= 0; --i)
        if (names(i))
            return i;
    for (int i = Index + 1; i < n; ++i)
        if (names(i))
            return i;
    return -1;
}

CheckedArgumentCell CheckArgumentCell(int Column, std::string Text)
{
    int longest = 0;
    switch (Column) {
    // Column 1 holds the key: any text without "Shift" becomes '', never cut and never flagged.
    case 1:
        if (Text.find("Shift") == std::string::npos)
            Text.clear();
        return {std::move(Text), false};
    case 2:
    case 3:
    case 4:
        longest = ArgValueWidth;
        break;
    case 6:
        longest = ArgCommentWidth;
        break;
    // Column 5 (the default) and unknown columns pass unchanged.
    default:
        return {std::move(Text), false};
    }
    if (static_cast<int>(Text.size()) <= longest)
        return {std::move(Text), false};
    // Only over-long text is cut, e.g. a 15-character name becomes its first 12 characters with
    // Cut true.
    Text.resize(static_cast<std::size_t>(longest));
    return {std::move(Text), true};
}

std::string ShiftFunctionKeyText(int N)
{
    return "Shift-F" + std::to_string(N);
}

} // namespace qdm
