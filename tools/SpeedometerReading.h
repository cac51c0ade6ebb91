// What the ping speedometer shows after one echo: the status text and the
// needle (0 to 100, a fast answer far to the right).
#pragma once

#include "platform/IcmpEcho.h"

#include <string>

namespace qdm {

class Session;

struct SpeedometerReading {
    std::string Status;
    int Needle = 0;
};

// The reading of one echo to Host. A reply: "Round trip time: N ms", the
// needle at 100 - N (0 from 100 ms on). No reply in time: "Timeout" and
// "TIMEOUT" in turn (Previous: the status shown so far), the needle at 0.
// A failure to send shows why, the needle at 0: an old round-trip time
// never stays on screen as if it were current.
SpeedometerReading ReadingOfEcho(const IcmpEchoResult &Echo, const std::string &Host,
                                 const std::string &Previous);

// The host the speedometer pings: the server of the connection settings.
// '' when there is none to ping; then Why says so (the exchange directory
// has no host, or no server is set).
std::string SpeedometerHost(const Session &S, std::string &Why);

} // namespace qdm
