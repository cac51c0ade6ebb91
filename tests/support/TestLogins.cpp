#include "support/TestLogins.h"

#include "core/Session.h"
#include "core/Win1251.h"

namespace qdm::test {

void MarkLoggedIn(Session &S, const std::string &User, const std::string &Password,
                  const std::string &Stamp)
{
    S.UserName = User;
    S.Credentials = User + "\xB7" + Password + "\xB7";
    S.LoggedIn = true;
    S.DataStamp = Stamp;
}

LoginDialogFields StandInServerFields(std::uint16_t Port, const std::filesystem::path &Box)
{
    LoginDialogFields fields;
    fields.TcpChecked = true;
    fields.BoxChecked = false;
    fields.HostPort = "127.0.0.1:" + std::to_string(Port);
    fields.Dir = Utf8ToWin(Box.string());
    fields.User = "REG";
    fields.Password = "1";
    return fields;
}

} // namespace qdm::test
