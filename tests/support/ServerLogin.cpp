/*
 * Fills the login dialog for a TCP login to a server on the loopback address with the given port,
 * box directory, user and password.
 */
#include "support/ServerLogin.h"

#include "core/Win1251.h"

namespace qdm::test {

LoginDialogFields TcpLoginFields(std::uint16_t Port, const std::filesystem::path &Box,
                                 const std::string &User, const std::string &Password)
{
    LoginDialogFields fields;
    fields.TcpChecked = true;
    fields.BoxChecked = false;
    fields.HostPort = "127.0.0.1:" + std::to_string(Port);
    // The box path is converted from UTF-8 to Windows-1251.
    fields.Dir = Utf8ToWin(Box.string());
    fields.User = User;
    fields.Password = Password;
    return fields;
}

} // namespace qdm::test
