// The login dialog's fields and where "qdm.ini" keeps them between runs.
#pragma once

#include "settings/SettingsKeys.h"

#include <string>
#include <vector>

namespace qdm {

class Session;

// What the dialog holds when the button is pressed. The login changes it as
// the dialog would show it: the directory field shows `ExchangeDir`, the user
// field is upper-cased, the password emptied, the histories extended.
struct LoginDialogFields {
    bool TcpChecked = true;  // "TCP/IP"; the link runs over the bridge
    bool BoxChecked = false; // "BOX"; the exchange directory
    std::string HostPort;
    std::vector<std::string> HostPortItems;
    std::string Dir;
    std::vector<std::string> DirItems;
    std::string User;
    std::vector<std::string> UserItems;
    std::string Password;
    bool BoundIPChecked = false;
    std::string BoundIP;
};

// The host:port shown when "qdm.ini" has none.
inline const std::string DefaultHostPort = keys::HostPort.Default;

// The protocol the dialog's buttons chose, and the login after them:
// `TcpMode` := Tcp, so the next request goes over the bridge (on) or
// through the exchange directory (off).
void ChooseProtocol(Session &S, bool Tcp);

// The dialog's fields as "qdm.ini" holds them (the dialog's creation), with
// the defaults for what is missing.
LoginDialogFields ReadConnectionSettings();

// The connection into "qdm.ini" after a login: the protocol, the host:port
// and its history (TCP/IP only), `BaseExchangeDir` and the directory
// history, `UserName` and the user history.
void SaveConnection(const Session &S, const LoginDialogFields &Fields);

} // namespace qdm
