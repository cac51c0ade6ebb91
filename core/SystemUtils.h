// Small queries of the machine: the parts of a server address and the
// machine's own address. None of them fails loudly; failures give a fixed
// text or 0.
#pragma once

#include <string>

namespace qdm {

// The trimmed Address before its first ":"; "nil" when there is no ":".
std::string HostOfAddress(const std::string &Address);
// The trimmed Address after its first ":" (at most 255 characters) as a
// decimal port; 0 when there is no ":", the text is not a number, or the
// number is outside 1..65535.
int PortOfAddress(const std::string &Address);
// The machine's IPv4 address in dotted form: an address of the host name that
// is not a loopback one when there is one, else one of an interface that is
// up, else a loopback address; "0.0.0.0" when the machine has none.
std::string LocalIpAddress();

} // namespace qdm
