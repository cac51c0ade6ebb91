// The title of an account or form code, from the registry or the server.
#pragma once

#include <string>

namespace qdm {

class RequestLink;
class Session;

// The Caption of the first registry row 1..1000 whose Name equals Code;
// otherwise the server's answer to "E [n2 Code]" (letter E, context "E").
// A server error ("E-...") or a link failure gives Code back.
std::string AccountTitle(const Session &S, RequestLink &Link, const std::string &Code);

} // namespace qdm
