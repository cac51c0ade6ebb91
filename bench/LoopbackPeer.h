// A peer on 127.0.0.1 for the window benchmarks that talk over TCP: it
// answers every frame with one answer frame, as the bridge would.
#pragma once

#include "core/CodePages.h"
#include "link/TcpFrame.h"
#include "platform/Qddll.h"
#include "tests/support/BlockingSocketIo.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace qdm::bench {

inline bool ReadFrame(int fd, std::string &payload)
{
    unsigned char len[4];
    if (!test::ReadExactly(fd, reinterpret_cast<char *>(len), 4))
        return false;
    const auto n = ParseFrameLength(len);
    if (!n)
        return false;
    payload.assign(*n, '\0');
    return test::ReadExactly(fd, payload.data(), payload.size());
}

// A peer on 127.0.0.1 that answers every frame with the same answer frame.
class LoopbackPeer {
public:
    explicit LoopbackPeer(std::string answerFrame) : m_answer(std::move(answerFrame))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
            ::listen(m_listen, 64) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            throw std::runtime_error("the peer cannot listen");
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackPeer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    int Port() const { return m_port; }

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::string request;
            if (ReadFrame(fd, request))
                test::SendAll(fd, m_answer);
            ::close(fd);
        }
    }

    std::string m_answer;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// An answer (code page 866) framed as the bridge sends it: the data stamp
// in front, compressed and enciphered.
inline std::string AnswerFrame(const std::string &text866)
{
    std::string text = "STAMP-1DUVO*END" + text866;
    if (!qddll::compress(text) || !qddll::encrypt(text, qddll::kKey))
        throw std::runtime_error("packing failed");
    return EncodeFrame(text);
}

} // namespace qdm::bench
