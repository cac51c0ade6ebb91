// The TCP/IP bridge: one connection per request. The client writes one
// frame (4-byte big-endian length, then the packed request), the bridge
// answers one frame and closes.
//
// Unpacked, the request is "ZRK" + Dir + ".IN" CR LF + request text (code
// page 866). Dir "VERSION" is the version probe; a Dir that ends in "_NY_"
// and a separator goes to the year-change database when there is one. The
// answer is stamp + "DUVO*END" + answer text, packed the same way.
//
// Built on Asio: a fixed pool of worker threads runs the connections, which
// are accepted, read and written asynchronously, and asks the books; a
// connection never holds a thread while it waits for its client.
// What a hostile client could use is bounded by design:
// - a frame announcing more than kMaxFrame bytes, or none, is closed at once;
//   the payload is read as it arrives, never set aside up front, and all
//   connections together hold at most `maxHeldBytes` of unread payload;
//   when that is reached, the connection holding the most is refused, so a
//   few large senders cannot keep every other request out;
// - every connection has one deadline for the whole exchange, however
//   slowly it trickles in, and a shorter one (`silence`) for the length of
//   its frame;
// - at most `maxConnections` are served at once; at the limit the one that
//   has been reading its request longest is refused to make room for a new
//   one, and only when all are being answered do further ones wait in the
//   system's queue;
// - when the process runs out of file descriptors, accepting pauses for a
//   moment instead of spinning;
// - a request that unpacks to more than kMaxRequestText is answered with an
//   "E-" line without being inflated further;
// - nothing a request does is allowed to escape its connection: every
//   exception ends just that connection.
#pragma once

#include "server/Database.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qdm::server {

// Longest payload a request frame may announce; longer and zero-length
// frames are refused (the connection is closed without an answer).
inline constexpr std::uint32_t kMaxFrame = 8u * 1024 * 1024;
// Longest request text a frame may unpack to.
inline constexpr std::size_t kMaxRequestText = 4u * 1024 * 1024;

struct BridgeLimits {
    int workers = 4; // threads of the pool
    int maxConnections = 256;
    std::chrono::milliseconds deadline{30000};
    // How long a connection may stay silent before its frame's length.
    std::chrono::milliseconds silence{5000};
    std::size_t maxHeldBytes = 64u * 1024 * 1024;
};

// The bridge's answer to the version probe.
std::string BridgeVersionText();

// Blocking frame helpers for a plain socket (tests and benchmarks): false on
// a closed connection, a time-out, a zero length or one above `maxLength`.
bool ReadFrame(int fd, std::string &payload, std::uint32_t maxLength = kMaxFrame);
bool WriteFrame(int fd, const std::string &payload);

class BridgeServer {
public:
    // `newYear` may be null.
    BridgeServer(const Database &main, const Database *newYear, BridgeLimits limits = {});
    ~BridgeServer();
    BridgeServer(const BridgeServer &) = delete;
    BridgeServer &operator=(const BridgeServer &) = delete;

    // Binds and listens on address:port (port 0 picks a free one) and starts
    // accepting. Returns false with a message in `error`.
    bool Start(const std::string &address, std::uint16_t port, std::string *error);
    // The port actually bound.
    std::uint16_t Port() const;
    // Stops accepting, cuts every open connection and waits for the threads.
    void Stop();

    // The packed answer frame payload for a packed request (exposed for
    // tests); empty when the request is not one the bridge understands. The
    // request's work stops at `deadline` (its connection's). With `logLine`,
    // the request's log line is left there to be written after the answer
    // has been sent, instead of being written before.
    std::string AnswerPayload(const std::string &packedRequest,
                              std::chrono::steady_clock::time_point deadline =
                                  std::chrono::steady_clock::now() + kRequestTime,
                              std::string *logLine = nullptr) const;

    struct Impl;

private:
    const Database &m_main;
    const Database *m_newYear;
    BridgeLimits m_limits;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qdm::server
