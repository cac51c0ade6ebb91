/*
 * Reads and writes the login dialog's connection fields in the program's ini file. Single values
 * come through typed keys, each carrying its own default. Histories are stored as numbered entries
 * under a prefix. Saving puts every write through a buffered profile and ends with one
 * `UpdateFile`.
 */
#include "link/ConnectionSettings.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"

namespace qdm {

namespace {

std::vector<std::string> ReadHistory(const ProfileFile &ini, const keys::HistoryList &list)
{
    std::vector<std::string> items;
    // Reads Prefix0, Prefix1 and so on, and stops at the first empty or missing entry. A gap
    // therefore ends the list: with entries 0, 1 and 3, two items come back.
    for (int i = 0;; ++i) {
        std::string v = ini.ReadString(list.Section, list.Prefix + std::to_string(i), "");
        if (v.empty())
            break;
        items.push_back(std::move(v));
    }
    return items;
}

void WriteHistory(ProfileFile &ini, const keys::HistoryList &list,
                  const std::vector<std::string> &items)
{
    // An empty item written here would end the list at the next read, because `ReadHistory` stops
    // at the first empty entry.
    for (std::size_t i = 0; i < items.size(); ++i)
        ini.WriteString(list.Section, list.Prefix + std::to_string(i), items[i]);
}

std::string Read(const ProfileFile &ini, const keys::TextKey &k)
{
    return ini.ReadString(k.Section, k.Key, k.Default);
}

bool Read(const ProfileFile &ini, const keys::BoolKey &k)
{
    return ini.ReadBool(k.Section, k.Key, k.Default);
}

} // namespace

void ChooseProtocol(Session &S, bool Tcp)
{
    S.TcpMode = Tcp;
}

LoginDialogFields ReadConnectionSettings()
{
    const ProfileFile ini(QdmIniPath());
    LoginDialogFields f;
    f.HostPort = Read(ini, keys::HostPort);
    f.HostPortItems = ReadHistory(ini, keys::HostPortHistory);
    f.TcpChecked = Read(ini, keys::ConnectionTcp);
    f.BoxChecked = Read(ini, keys::ConnectionBox);
    f.Dir = Read(ini, keys::FinBox);
    f.DirItems = ReadHistory(ini, keys::FinBoxHistory);
    f.User = Read(ini, keys::User);
    f.UserItems = ReadHistory(ini, keys::UserHistory);
    return f;
}

void SaveConnection(const Session &S, const LoginDialogFields &f)
{
    BufferedProfileFile ini(QdmIniPath());
    ini.WriteBool(keys::ConnectionTcp.Section, keys::ConnectionTcp.Key, f.TcpChecked);
    ini.WriteBool(keys::ConnectionBox.Section, keys::ConnectionBox.Key, f.BoxChecked);
    // The host:port and its history are written only for a TCP/IP login. A BOX login leaves the
    // stored ones as they were.
    if (f.TcpChecked) {
        ini.WriteString(keys::HostPort.Section, keys::HostPort.Key, f.HostPort);
        WriteHistory(ini, keys::HostPortHistory, f.HostPortItems);
    }
    // The directory and the user come from the session, not from the dialog fields, so what is
    // saved is what the login settled on. The histories come from the fields.
    ini.WriteString(keys::FinBox.Section, keys::FinBox.Key, S.BaseExchangeDir);
    WriteHistory(ini, keys::FinBoxHistory, f.DirItems);
    ini.WriteString(keys::User.Section, keys::User.Key, S.UserName);
    WriteHistory(ini, keys::UserHistory, f.UserItems);
    ini.UpdateFile();
}

} // namespace qdm
