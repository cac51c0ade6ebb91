// Registering operations (command letter O): the registration text, read
// and checked (server/RegistrationText.h), written to the books in one
// change.
#pragma once

#include "server/RegistrationText.h"

#include <string>
#include <vector>

namespace qdm::server {

class Books;

// Registers the text; `requestId`, when not empty, records the answer with
// the change (an exchange-directory request finished again after a restart
// gets the same answer instead of a second registration).
std::string Register(Books &books, const std::vector<std::string> &lines, const std::string &user,
                     const std::string &requestId);

} // namespace qdm::server
