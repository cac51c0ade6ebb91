#include "platform/IcmpEcho.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qdm {

namespace {

std::uint16_t Checksum(const unsigned char *p, std::size_t n)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < n; i += 2)
        sum += static_cast<std::uint32_t>(p[i] << 8 | p[i + 1]);
    if (n & 1)
        sum += static_cast<std::uint32_t>(p[n - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

IcmpEchoResult IcmpEcho(const std::string &Host, int TimeoutMs)
{
    IcmpEchoResult r;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *res = nullptr;
    if (Host.empty() || ::getaddrinfo(Host.c_str(), nullptr, &hints, &res) != 0 || !res)
        return r; // OtherFailure
    sockaddr_in to{};
    std::memcpy(&to, res->ai_addr, sizeof to);
    ::freeaddrinfo(res);

    Fd s;
    bool raw = true;
    s.fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (s.fd < 0) {
        raw = false;
        s.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    }
    if (s.fd < 0) {
        r.kind = IcmpEchoResult::SocketError;
        r.Message = std::strerror(errno);
        return r;
    }

    // The identifier tells our reply from others' on a raw socket; the
    // kernel sets its own on a datagram socket and filters for us.
    const std::uint16_t id = static_cast<std::uint16_t>(::getpid() & 0xFFFF);
    const std::uint16_t seq = 1;
    unsigned char pkt[8 + 32]{};
    pkt[0] = ICMP_ECHO;
    pkt[4] = static_cast<unsigned char>(id >> 8);
    pkt[5] = static_cast<unsigned char>(id & 0xFF);
    pkt[6] = static_cast<unsigned char>(seq >> 8);
    pkt[7] = static_cast<unsigned char>(seq & 0xFF);
    for (std::size_t i = 8; i < sizeof pkt; ++i)
        pkt[i] = static_cast<unsigned char>('a' + i % 26);
    const std::uint16_t sum = Checksum(pkt, sizeof pkt);
    pkt[2] = static_cast<unsigned char>(sum >> 8);
    pkt[3] = static_cast<unsigned char>(sum & 0xFF);

    if (::sendto(s.fd, pkt, sizeof pkt, 0, reinterpret_cast<sockaddr *>(&to), sizeof to) < 0) {
        r.kind = IcmpEchoResult::SocketError;
        r.Message = std::strerror(errno);
        return r;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            r.kind = IcmpEchoResult::NoReply;
            return r;
        }
        pollfd p{s.fd, POLLIN, 0};
        const int pr = ::poll(&p, 1, static_cast<int>(left));
        if (pr < 0 && errno == EINTR)
            continue;
        if (pr < 0) {
            r.kind = IcmpEchoResult::SocketError;
            r.Message = std::strerror(errno);
            return r;
        }
        if (pr == 0)
            continue; // the deadline check above ends the wait
        unsigned char buf[1500];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n =
            ::recvfrom(s.fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            r.kind = IcmpEchoResult::SocketError;
            r.Message = std::strerror(errno);
            return r;
        }
        const unsigned char *icmp = buf;
        std::size_t len = static_cast<std::size_t>(n);
        if (raw) { // a raw socket delivers the IP header too
            if (len < 20)
                continue;
            const std::size_t ihl = static_cast<std::size_t>(buf[0] & 0x0F) * 4;
            if (len < ihl + 8)
                continue;
            icmp += ihl;
            len -= ihl;
        }
        if (len < 8 || from.sin_addr.s_addr != to.sin_addr.s_addr || icmp[0] != ICMP_ECHOREPLY)
            continue;
        const std::uint16_t rid = static_cast<std::uint16_t>(icmp[4] << 8 | icmp[5]);
        const std::uint16_t rseq = static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]);
        if ((raw && rid != id) || rseq != seq)
            continue;
        r.kind = IcmpEchoResult::Reply;
        return r;
    }
}

} // namespace qdm
