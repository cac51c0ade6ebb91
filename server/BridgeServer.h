// The TCP/IP bridge: one connection per request. The client writes one
// frame (4-byte big-endian length, then the packed request), the bridge
// answers one frame and closes.
//
// Unpacked, the request is "ZRK" + Dir + ".IN" CR LF + request text (code
// page 866). Dir "VERSION" is the version probe; a Dir that ends in "_NY_"
// and a separator goes to the year-change database when there is one. The
// answer is stamp + "DUVO*END" + answer text, packed the same way.
#pragma once

#include "server/Database.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace qdm::server {

// Longest payload a frame may announce; longer and zero-length frames are
// refused (the connection is closed without an answer).
inline constexpr std::uint32_t kMaxFrame = 64u * 1024 * 1024;

// The bridge's answer to the version probe.
std::string BridgeVersionText();

// Reads one frame: false on a closed connection, a time-out, a zero length
// or one above `maxLength`.
bool ReadFrame(int fd, std::string &payload, std::uint32_t maxLength = kMaxFrame);
// Writes one frame; false when the connection fails.
bool WriteFrame(int fd, const std::string &payload);

class BridgeServer {
public:
    // `newYear` may be null.
    BridgeServer(const Database &main, const Database *newYear);
    ~BridgeServer();
    BridgeServer(const BridgeServer &) = delete;
    BridgeServer &operator=(const BridgeServer &) = delete;

    // Binds and listens on address:port (port 0 picks a free one) and starts
    // accepting. Returns false with a message in `error`.
    bool Start(const std::string &address, std::uint16_t port, std::string *error);
    // The port actually bound.
    std::uint16_t Port() const { return m_port; }
    // Stops accepting and waits for the connections under way.
    void Stop();

    // The packed answer frame payload for an unpacked request (exposed for
    // tests); empty when the request is not one the bridge understands.
    std::string AnswerPayload(const std::string &packedRequest) const;

private:
    void AcceptLoop();
    void Serve(int fd);

    const Database &m_main;
    const Database *m_newYear;
    int m_listenFd = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_active = 0;
};

} // namespace qdm::server
