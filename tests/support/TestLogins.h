// Logins for tests: a session that stands as the login left it, and the
// login dialog's fields for the stand-in server.
#pragma once

#include "link/ConnectionSettings.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace qdm {
class Session;
}

namespace qdm::test {

// User logged in with Password: `UserName`, `Credentials`, `LoggedIn`, and
// the data stamp Stamp.
void MarkLoggedIn(Session &S, const std::string &User = "REG", const std::string &Password = "1",
                  const std::string &Stamp = "ST1");

// User "REG", password "1", over TCP to the stand-in server on the loopback
// Port, its exchange directory Box.
LoginDialogFields StandInServerFields(std::uint16_t Port, const std::filesystem::path &Box);

} // namespace qdm::test
