/*
 * Sets the session fields a finished login leaves behind. The credentials are the user and the
 * password, each followed by the same separator byte.
 */
#include "support/TestLogins.h"

#include "core/Session.h"

namespace qdm::test {

void MarkLoggedIn(Session &S, const std::string &User, const std::string &Password,
                  const std::string &Stamp)
{
    S.UserName = User;
    S.Credentials = User + "\xB7" + Password + "\xB7";
    S.LoggedIn = true;
    S.DataStamp = Stamp;
}

} // namespace qdm::test
