#include "link/ConnectionSettings.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "platform/ProfileFile.h"

namespace qdm {

namespace {

std::vector<std::string> ReadHistory(const TIniFile &ini, const std::string &section,
                                     const std::string &prefix)
{
    std::vector<std::string> items;
    for (int i = 0;; ++i) {
        std::string v = ini.ReadString(section, prefix + std::to_string(i), "");
        if (v.empty())
            break;
        items.push_back(std::move(v));
    }
    return items;
}

void WriteHistory(TIniFile &ini, const std::string &section, const std::string &prefix,
                  const std::vector<std::string> &items)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        ini.WriteString(section, prefix + std::to_string(i), items[i]);
}

} // namespace

LoginDialogFields ReadConnectionSettings()
{
    const TIniFile ini(QdmIniPath());
    LoginDialogFields f;
    f.HostPort = ini.ReadString("Common Definitions", "HostPort", DefaultHostPort);
    f.HostPortItems = ReadHistory(ini, "HostPort", "HostPort");
    f.TcpChecked = ini.ReadBool("Connection", "TCP", true);
    f.BoxChecked = ini.ReadBool("Connection", "BOX", false);
    f.Dir = ini.ReadString("Common Definitions", "FinBox", "C:\\_REG_");
    f.DirItems = ReadHistory(ini, "Boxes", "FinBox");
    f.User = ini.ReadString("Common Definitions", "User", "REG");
    f.UserItems = ReadHistory(ini, "Users", "User");
    return f;
}

void SaveConnection(const Session &S, const LoginDialogFields &f)
{
    TIniFile ini(QdmIniPath());
    ini.WriteBool("Connection", "TCP", f.TcpChecked);
    ini.WriteBool("Connection", "BOX", f.BoxChecked);
    if (f.TcpChecked) {
        ini.WriteString("Common definitions", "HostPort", f.HostPort);
        WriteHistory(ini, "HostPort", "HostPort", f.HostPortItems);
    }
    ini.WriteString("Common definitions", "FinBox", S.BaseExchangeDir);
    WriteHistory(ini, "Boxes", "FinBox", f.DirItems);
    ini.WriteString("Common definitions", "User", S.UserName);
    WriteHistory(ini, "Users", "User", f.UserItems);
}

} // namespace qdm
