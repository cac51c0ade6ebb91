// One ICMP echo ("ping") to a host, waiting at most a given time for the
// reply, and the round-trip time it took. Reaches ICMP as this machine
// allows: an unprivileged datagram ICMP socket where the system's
// net.ipv4.ping_group_range admits the process, a raw ICMP socket where the
// process may open one (root), else the system's ping program (run without
// a shell, the resolved address after "--").
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qdm {

struct IcmpEchoResult {
    enum Kind {
        Reply,        // an echo reply came back in time
        NoReply,      // the time-out passed (or the wait was called off) without a reply
        SocketError,  // no way to send could be opened or used; Message says why
        OtherFailure, // anything else (the host name could not be resolved)
    };
    Kind kind = OtherFailure;
    std::string Message;  // the system's text for SocketError, else ''
    int RoundTripMs = -1; // of a Reply: from sending to the reply, rounded
};

enum class IcmpRoute {
    Auto,        // the first of the three below that can be opened
    Datagram,    // SOCK_DGRAM, IPPROTO_ICMP
    Raw,         // SOCK_RAW, IPPROTO_ICMP
    PingProgram, // the ping program
};

struct IcmpEchoOptions {
    int TimeoutMs = 5000;
    IcmpRoute Route = IcmpRoute::Auto;
    // When set, a wait in progress ends within about 50 ms as NoReply.
    const std::atomic<bool> *Cancel = nullptr;
    std::string PingProgram = "/usr/bin/ping";
};

// Host: a host name or dotted IPv4 address.
IcmpEchoResult IcmpEcho(const std::string &Host, const IcmpEchoOptions &Options);
IcmpEchoResult IcmpEcho(const std::string &Host, int TimeoutMs);

// The Internet checksum of N bytes (RFC 1071), as the ICMP and IP headers
// carry it.
std::uint16_t IcmpChecksum(const unsigned char *P, std::size_t N);

// The round-trip time in the ping program's report of one echo
// ("... time=12.3 ms", "time<1 ms"), rounded to milliseconds; nullopt when
// the report has none.
std::optional<int> PingReportRoundTrip(const std::string &Report);

} // namespace qdm
