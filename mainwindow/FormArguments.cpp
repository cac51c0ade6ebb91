/*
 * Cuts stored argument rows into their fixed columns, and loads a form's rows from its section of
 * the per-user settings file.
 */
#include "mainwindow/FormArguments.h"

#include "core/CodePages.h"
#include "core/TextHelpers.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettingsFile.h"

namespace qdm {
namespace {

constexpr std::size_t kKeyWidth = 9;

std::string Column(const std::string &Line, std::size_t From, std::size_t Width)
{
    return From < Line.size() ? TrimCopy(Line.substr(From, Width)) : std::string();
}

} // namespace

ArgumentRow ParseArgumentLine(const std::string &Line)
{
    std::string line = Line;
    // A row not beginning with "Shift" is taken to have lost its blank key field, so nine blanks
    // are put back. The name then starts at column 9 again; for example "Amount ..." keeps
    // "Amount" as the name, not the key.
    if (line.compare(0, 5, "Shift") != 0)
        line = Spaces(kKeyWidth) + TrimLeftCopy(line);
    ArgumentRow row;
    row.Key = Column(line, 0, 9);
    row.Name = Column(line, 9, 12);
    row.First = Column(line, 21, 12);
    row.Second = Column(line, 33, 12);
    row.Default = Column(line, 45, 3);
    row.Comment = Column(line, 48, 250);
    return row;
}

std::vector<ArgumentRow> UserFileFormArguments::LoadArgs(const std::string &FormName)
{
    std::vector<ArgumentRow> rows;
    const std::string path = UserIniPath(m_session);
    // Without a per-user file or a form name there are no rows.
    if (path.empty() || FormName.empty())
        return rows;
    const TIniFile ini(path);
    const std::string section = keys::ArgumentsSection(FormName);
    for (int r = 1; r <= keys::MaxArgumentRows; ++r) {
        const std::string value = ini.ReadString(section, std::to_string(r), "");
        // Stops at the first empty key, so rows after a gap are never read.
        if (value.empty())
            break;
        // Converted from code page 866 first, so the columns are cut in Windows-1251 bytes.
        rows.push_back(ParseArgumentLine(DosTextToWin(value)));
    }
    return rows;
}

} // namespace qdm
