// A raw TCP client for the bridge tests: connects to 127.0.0.1, sends bytes
// as they are, reads one answer frame. Reads give up after a few seconds so
// that a broken server fails a test instead of hanging it.
#pragma once

#include "platform/Qddll.h"
#include "server/BridgeServer.h"

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace qdm::server::test {

class TcpTestClient {
public:
    explicit TcpTestClient(std::uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        timeval tv{10, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~TcpTestClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TcpTestClient(const TcpTestClient &) = delete;
    TcpTestClient &operator=(const TcpTestClient &) = delete;

    bool connected() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    bool SendRaw(const std::string &bytes)
    {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // Tells the server that nothing more will come.
    void FinishSending() { ::shutdown(m_fd, SHUT_WR); }
    static std::string Length(std::uint32_t n)
    {
        return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                static_cast<char>(n)};
    }
    // Reads one frame; false when the server closed without one.
    bool ReadFrame(std::string &payload) { return qdm::server::ReadFrame(m_fd, payload); }
    // True when the server closed the connection (nothing more to read).
    bool ClosedByServer()
    {
        char c;
        return ::recv(m_fd, &c, 1, 0) == 0;
    }

private:
    int m_fd = -1;
};

// Packs a request as the client does: "ZRK" + dir + ".IN" CR LF + text
// (code page 866), compressed, then enciphered.
inline std::string PackRequest(const std::string &dir, const std::string &text866)
{
    std::string b = "ZRK" + dir + ".IN\r\n" + text866;
    qddll::compress(b);
    qddll::encrypt(b, qddll::kKey);
    return b;
}

inline std::string UnpackAnswer(std::string payload)
{
    if (!qddll::decrypt(payload, qddll::kKey) || !qddll::decompress(payload))
        return "<does not unpack>";
    return payload;
}

// One whole exchange: frame out, frame in, unpacked answer (code page 866).
inline std::string Exchange(std::uint16_t port, const std::string &dir, const std::string &text866)
{
    TcpTestClient c(port);
    if (!c.connected())
        return "<no connection>";
    const std::string packed = PackRequest(dir, text866);
    if (!c.SendRaw(TcpTestClient::Length(static_cast<std::uint32_t>(packed.size())) + packed))
        return "<send failed>";
    std::string payload;
    if (!c.ReadFrame(payload))
        return "<no answer>";
    return UnpackAnswer(payload);
}

} // namespace qdm::server::test
