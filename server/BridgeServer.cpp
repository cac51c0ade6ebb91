#include "server/BridgeServer.h"

#include "platform/Qddll.h"
#include "server/RequestLog.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qdm::server {
namespace {

// A connection that sends nothing for this long is dropped, so that a
// stalled client never holds a thread for good.
constexpr int kIdleSeconds = 30;

bool ReadAll(int fd, char *buf, std::size_t n)
{
    while (n > 0) {
        const ssize_t r = ::recv(fd, buf, n, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        buf += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const char *buf, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, buf, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        buf += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool Pack(std::string &bytes)
{
    return qddll::compress(bytes) && qddll::encrypt(bytes, qddll::kKey);
}

bool Unpack(std::string &bytes)
{
    return qddll::decrypt(bytes, qddll::kKey) && qddll::decompress(bytes);
}

bool IsNewYearDir(const std::string &dir)
{
    std::string d = dir;
    while (!d.empty() && (d.back() == '\\' || d.back() == '/'))
        d.pop_back();
    return d.size() >= 4 && d.compare(d.size() - 4, 4, "_NY_") == 0;
}

} // namespace

std::string BridgeVersionText()
{
    return std::string("ZRK-IP Bridge v.1.9U, DLL: ") + qddll::qddllver();
}

bool ReadFrame(int fd, std::string &payload, std::uint32_t maxLength)
{
    unsigned char head[4];
    if (!ReadAll(fd, reinterpret_cast<char *>(head), 4))
        return false;
    const std::uint32_t length = (std::uint32_t(head[0]) << 24) | (std::uint32_t(head[1]) << 16) |
                                 (std::uint32_t(head[2]) << 8) | std::uint32_t(head[3]);
    if (length == 0 || length > maxLength)
        return false;
    payload.resize(length);
    return ReadAll(fd, payload.data(), length);
}

bool WriteFrame(int fd, const std::string &payload)
{
    if (payload.size() > 0xFFFFFFFFu)
        return false;
    const auto n = static_cast<std::uint32_t>(payload.size());
    std::string frame;
    frame.reserve(4 + payload.size());
    frame += static_cast<char>(n >> 24);
    frame += static_cast<char>(n >> 16);
    frame += static_cast<char>(n >> 8);
    frame += static_cast<char>(n);
    frame += payload;
    return WriteAll(fd, frame.data(), frame.size());
}

BridgeServer::BridgeServer(const Database &main, const Database *newYear)
    : m_main(main), m_newYear(newYear)
{
}

BridgeServer::~BridgeServer()
{
    Stop();
}

bool BridgeServer::Start(const std::string &address, std::uint16_t port, std::string *error)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        if (error)
            *error = "not an IPv4 address: " + address;
        return false;
    }
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        if (error)
            *error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(m_listenFd, 128) != 0) {
        if (error)
            *error = "cannot listen on " + address + ":" + std::to_string(port) + ": " +
                     std::strerror(errno);
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_stopping = false;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void BridgeServer::Stop()
{
    if (m_listenFd < 0)
        return;
    m_stopping = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    ::close(m_listenFd);
    m_listenFd = -1;
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_active == 0; });
}

void BridgeServer::AcceptLoop()
{
    while (!m_stopping) {
        pollfd p{m_listenFd, POLLIN, 0};
        const int r = ::poll(&p, 1, 50);
        if (r <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            std::lock_guard lock(m_mutex);
            ++m_active;
        }
        std::thread([this, fd] {
            Serve(fd);
            ::close(fd);
            std::lock_guard lock(m_mutex);
            if (--m_active == 0)
                m_idle.notify_all();
        }).detach();
    }
}

void BridgeServer::Serve(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval tv{kIdleSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    std::string payload;
    if (!ReadFrame(fd, payload)) {
        LogLine("TCP refused a frame: closed, empty, oversized or incomplete");
        return;
    }
    const std::string answer = AnswerPayload(payload);
    if (answer.empty()) {
        LogLine("TCP refused a request that does not unpack or has no ZRK header");
        return;
    }
    WriteFrame(fd, answer);
}

std::string BridgeServer::AnswerPayload(const std::string &packedRequest) const
{
    std::string text = packedRequest;
    if (!Unpack(text))
        return {};
    const std::size_t eol = text.find("\r\n");
    const std::string head = text.substr(0, eol);
    if (head.size() < 6 || head.compare(0, 3, "ZRK") != 0 ||
        head.compare(head.size() - 3, 3, ".IN") != 0)
        return {};
    const std::string dir = head.substr(3, head.size() - 6);
    const std::string request = eol == std::string::npos ? std::string() : text.substr(eol + 2);
    std::string answer;
    if (dir == "VERSION") {
        answer = BridgeVersionText();
    } else {
        const Database &db = (m_newYear && IsNewYearDir(dir)) ? *m_newYear : m_main;
        answer = db.Answer(request, "TCP");
        answer = db.Stamp() + "DUVO*END" + answer;
    }
    if (!Pack(answer))
        return {};
    return answer;
}

} // namespace qdm::server
