// A session that stands as a login left it, for tests.
#pragma once

#include <string>

namespace qdm {
class Session;
}

namespace qdm::test {

// User logged in with Password: `UserName`, `Credentials`, `LoggedIn`, and
// the data stamp Stamp.
void MarkLoggedIn(Session &S, const std::string &User = "REG", const std::string &Password = "1",
                  const std::string &Stamp = "ST1");

} // namespace qdm::test
