// One ICMP echo ("ping") to a host, waiting at most a given time for the
// reply. Uses a raw ICMP socket when the process may open one, otherwise an
// unprivileged datagram ICMP socket where the system allows it.
#pragma once

#include <string>

namespace qdm {

struct IcmpEchoResult {
    enum Kind {
        Reply,        // an echo reply came back in time
        NoReply,      // the time-out passed without a reply
        SocketError,  // a socket could not be opened or used; Message says why
        OtherFailure, // anything else (the host name could not be resolved)
    };
    Kind kind = OtherFailure;
    std::string Message; // the system's text for SocketError, else ''
};

// Host: a host name or dotted IPv4 address. TimeoutMs: the receive time-out.
IcmpEchoResult IcmpEcho(const std::string &Host, int TimeoutMs);

} // namespace qdm
