/*
 * Builds the per-user settings path from the session's user name and reads or writes single
 * integers there. Every access checks the name first, so a name that could leave `ExeDir` yields
 * no path and nothing is touched.
 */
#include "settings/UserSettingsFile.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "platform/ProfileFile.h"

namespace qdm {

bool ValidUserFileName(const std::string &Name)
{
    if (Name.empty() || Name.find_first_of("/\\") != std::string::npos ||
        Name.find("..") != std::string::npos)
        return false;
    for (const char c : Name) {
        const auto b = static_cast<unsigned char>(c);
        // Control bytes 0x00..0x1F and DEL are refused. Bytes from 0x80 up pass, since the name is
        // Windows-1251 text, so Cyrillic names are kept.
        if (b < 0x20 || b == 0x7F)
            return false;
    }
    return true;
}

std::string UserIniPath(const Session &S)
{
    if (!ValidUserFileName(S.UserName))
        return {};
    return ExeDir + WinToUtf8(S.UserName) + ".ini";
}

void WriteUserInteger(const Session &S, const std::string &Section, const std::string &Ident,
                      int Value)
{
    const std::string path = UserIniPath(S);
    if (path.empty())
        return;
    ProfileFile ini(path);
    ini.WriteInteger(Section, Ident, Value);
    ini.UpdateFile();
}

int ReadUserInteger(const Session &S, const std::string &Section, const std::string &Ident,
                    int Default)
{
    const std::string path = UserIniPath(S);
    if (path.empty())
        return -1;
    const ProfileFile ini(path);
    const int v = ini.ReadInteger(Section, Ident, Default);
    return ini.LastReadFailed() ? -1 : v;
}

} // namespace qdm
