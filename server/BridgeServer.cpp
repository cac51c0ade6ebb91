#define ASIO_NO_DEPRECATED
#include "server/BridgeServer.h"

#include "core/CodePages.h"
#include "core/Win1251.h"
#include "platform/Qddll.h"
#include "server/RequestLog.h"

#include <array>
#include <asio.hpp>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qdm::server {
namespace {

using asio::ip::tcp;
constexpr std::size_t kChunk = 16 * 1024;
constexpr int kNetworkThreads = 2;
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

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

std::string Frame(const std::string &payload)
{
    const auto n = static_cast<std::uint32_t>(payload.size());
    std::string frame;
    frame.reserve(4 + payload.size());
    frame += static_cast<char>(n >> 24);
    frame += static_cast<char>(n >> 16);
    frame += static_cast<char>(n >> 8);
    frame += static_cast<char>(n);
    return frame + payload;
}

bool Pack(std::string &bytes)
{
    return qddll::compress(bytes) && qddll::encrypt(bytes, qddll::kKey);
}

bool IsNewYearDir(const std::string &dir)
{
    std::string d = dir;
    while (!d.empty() && (d.back() == '\\' || d.back() == '/'))
        d.pop_back();
    return d.size() >= 4 && d.compare(d.size() - 4, 4, "_NY_") == 0;
}

bool OutOfDescriptors(const asio::error_code &ec)
{
    const int v = ec.value();
    return ec.category() == asio::system_category() &&
           (v == EMFILE || v == ENFILE || v == ENOBUFS || v == ENOMEM);
}

} // namespace

class Connection;

struct BridgeServer::Impl {
    Impl(const BridgeServer &owner, const BridgeLimits &limits)
        : owner(owner), limits(limits), workers(static_cast<std::size_t>(limits.workers))
    {
    }

    void Accept();
    void Release();
    void CloseAll();

    const BridgeServer &owner;
    BridgeLimits limits;
    asio::io_context io;
    asio::strand<asio::io_context::executor_type> acceptStrand{asio::make_strand(io)};
    tcp::acceptor acceptor{acceptStrand};
    asio::steady_timer acceptPause{acceptStrand};
    asio::thread_pool workers;
    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> held{0}; // unread payload bytes of all connections
    int active = 0;                   // on acceptStrand
    bool paused = false;              // on acceptStrand
    std::chrono::steady_clock::time_point lastFdWarning{};
    std::mutex liveMutex;
    std::set<Connection *> live;
    std::uint16_t port = 0;
};

// One connection: one frame in, one frame out, under one deadline.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(BridgeServer::Impl &impl, tcp::socket socket)
        : m_impl(impl), m_socket(std::move(socket)), m_timer(m_socket.get_executor())
    {
        std::lock_guard lock(m_impl.liveMutex);
        m_impl.live.insert(this);
    }
    ~Connection()
    {
        Uncharge();
        {
            std::lock_guard lock(m_impl.liveMutex);
            m_impl.live.erase(this);
        }
        m_impl.Release();
    }

    void Start()
    {
        asio::error_code ec;
        m_socket.set_option(tcp::no_delay(true), ec);
        m_timer.expires_after(m_impl.limits.deadline);
        m_timer.async_wait([self = shared_from_this()](const asio::error_code &e) {
            if (!e) {
                LogLine("TCP cut off a connection at its deadline");
                self->Close();
            }
        });
        ReadHead();
    }

    // Safe from any thread.
    void CloseSoon()
    {
        asio::post(m_socket.get_executor(), [self = shared_from_this()] { self->Close(); });
    }

private:
    void ReadHead()
    {
        asio::async_read(m_socket, asio::buffer(m_head),
                         [self = shared_from_this()](const asio::error_code &e, std::size_t) {
                             if (e)
                                 return self->Refuse("closed before its length");
                             const std::uint32_t n = (std::uint32_t(self->m_head[0]) << 24) |
                                                     (std::uint32_t(self->m_head[1]) << 16) |
                                                     (std::uint32_t(self->m_head[2]) << 8) |
                                                     std::uint32_t(self->m_head[3]);
                             if (n == 0 || n > kMaxFrame)
                                 return self->Refuse("empty or oversized");
                             self->m_expected = n;
                             self->ReadBody();
                         });
    }

    void ReadBody()
    {
        m_socket.async_read_some(
            asio::buffer(m_chunk),
            [self = shared_from_this()](const asio::error_code &e, std::size_t n) {
                if (e)
                    return self->Refuse("incomplete");
                n = std::min(n, self->m_expected - self->m_payload.size());
                if (self->m_impl.held.fetch_add(n) + n > self->m_impl.limits.maxHeldBytes) {
                    self->m_impl.held.fetch_sub(n);
                    return self->Refuse("over the bytes held at once");
                }
                self->m_charged += n;
                self->m_payload.append(self->m_chunk.data(), n);
                if (self->m_payload.size() < self->m_expected)
                    return self->ReadBody();
                self->Process();
            });
    }

    void Process()
    {
        asio::post(m_impl.workers, [self = shared_from_this()] {
            std::string answer;
            try {
                answer = self->m_impl.owner.AnswerPayload(self->m_payload);
            } catch (...) {
                answer.clear();
            }
            std::string().swap(self->m_payload);
            self->Uncharge();
            asio::post(self->m_socket.get_executor(), [self, answer = std::move(answer)]() mutable {
                if (answer.empty())
                    return self->Refuse("does not unpack or has no ZRK header");
                self->m_out = Frame(answer);
                asio::async_write(self->m_socket, asio::buffer(self->m_out),
                                  [self](const asio::error_code &, std::size_t) { self->Close(); });
            });
        });
    }

    void Refuse(const char *why)
    {
        if (!m_closed)
            LogLine(std::string("TCP refused a frame: ") + why);
        Close();
    }

    void Close()
    {
        if (m_closed)
            return;
        m_closed = true;
        asio::error_code ec;
        m_timer.cancel();
        m_socket.shutdown(tcp::socket::shutdown_both, ec);
        m_socket.close(ec);
    }

    void Uncharge() { m_impl.held.fetch_sub(std::exchange(m_charged, 0)); }

    BridgeServer::Impl &m_impl;
    tcp::socket m_socket;
    asio::steady_timer m_timer;
    std::array<unsigned char, 4> m_head{};
    std::array<char, kChunk> m_chunk{};
    std::size_t m_expected = 0;
    std::size_t m_charged = 0;
    std::string m_payload;
    std::string m_out;
    bool m_closed = false;
};

void BridgeServer::Impl::Accept()
{
    if (stopping)
        return;
    acceptor.async_accept(
        asio::make_strand(io), [this](const asio::error_code &e, tcp::socket socket) {
            if (stopping || e == asio::error::operation_aborted)
                return;
            if (e) {
                // Out of descriptors (or another refusal): wait a moment instead
                // of trying again at once, which would spin.
                const auto now = std::chrono::steady_clock::now();
                if (OutOfDescriptors(e) && now - lastFdWarning > std::chrono::seconds(1)) {
                    LogLine("TCP cannot accept: " + e.message() + "; pausing");
                    lastFdWarning = now;
                }
                acceptPause.expires_after(kAcceptPause);
                acceptPause.async_wait([this](const asio::error_code &w) {
                    if (!w)
                        Accept();
                });
                return;
            }
            ++active;
            try {
                std::make_shared<Connection>(*this, std::move(socket))->Start();
            } catch (...) {
                LogLine("TCP could not take a connection");
            }
            if (active >= limits.maxConnections)
                paused = true;
            else
                Accept();
        });
}

void BridgeServer::Impl::Release()
{
    if (stopping)
        return;
    asio::post(acceptStrand, [this] {
        --active;
        if (paused && active < limits.maxConnections && !stopping) {
            paused = false;
            Accept();
        }
    });
}

void BridgeServer::Impl::CloseAll()
{
    std::lock_guard lock(liveMutex);
    for (Connection *c : live)
        c->CloseSoon();
}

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
    const std::string frame = Frame(payload);
    return WriteAll(fd, frame.data(), frame.size());
}

BridgeServer::BridgeServer(const Database &main, const Database *newYear, BridgeLimits limits)
    : m_main(main), m_newYear(newYear), m_limits(limits)
{
}

BridgeServer::~BridgeServer()
{
    Stop();
}

bool BridgeServer::Start(const std::string &address, std::uint16_t port, std::string *error)
{
    m_impl = std::make_unique<Impl>(*this, m_limits);
    asio::error_code ec;
    const auto ip = asio::ip::make_address_v4(address, ec);
    if (ec) {
        if (error)
            *error = "not an IPv4 address: " + address;
        m_impl.reset();
        return false;
    }
    const tcp::endpoint at(ip, port);
    auto &a = m_impl->acceptor;
    a.open(at.protocol(), ec);
    if (!ec)
        a.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec)
        a.bind(at, ec);
    if (!ec)
        a.listen(1024, ec);
    if (ec) {
        if (error)
            *error =
                "cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message();
        m_impl.reset();
        return false;
    }
    m_impl->port = a.local_endpoint(ec).port();
    asio::post(m_impl->acceptStrand, [impl = m_impl.get()] { impl->Accept(); });
    for (int i = 0; i < kNetworkThreads; ++i)
        m_impl->threads.emplace_back([impl = m_impl.get()] { impl->io.run(); });
    return true;
}

std::uint16_t BridgeServer::Port() const
{
    return m_impl ? m_impl->port : 0;
}

void BridgeServer::Stop()
{
    if (!m_impl)
        return;
    Impl &impl = *m_impl;
    impl.stopping = true;
    asio::post(impl.acceptStrand, [&impl] {
        asio::error_code ec;
        impl.acceptor.close(ec);
        impl.acceptPause.cancel();
    });
    impl.CloseAll();
    impl.workers.join();
    impl.io.stop();
    for (auto &t : impl.threads)
        t.join();
    m_impl.reset();
}

std::string BridgeServer::AnswerPayload(const std::string &packedRequest) const
{
    std::string text = packedRequest;
    if (!qddll::decrypt(text, qddll::kKey))
        return {};
    std::string answer;
    if (!qddll::decompress(text, kMaxRequestText)) {
        std::uint64_t declared = 0;
        if (!qddll::declaredSize(text, &declared) || declared <= kMaxRequestText)
            return {};
        answer = m_main.Stamp() + "DUVO*END" + WinToDos("E-01: Запрос слишком велик\r\n"_w, 255);
    }
    if (answer.empty()) {
        const std::size_t eol = text.find("\r\n");
        const std::string head = text.substr(0, eol);
        if (head.size() < 6 || head.compare(0, 3, "ZRK") != 0 ||
            head.compare(head.size() - 3, 3, ".IN") != 0)
            return {};
        const std::string dir = head.substr(3, head.size() - 6);
        const std::string request = eol == std::string::npos ? std::string() : text.substr(eol + 2);
        if (dir == "VERSION") {
            answer = BridgeVersionText();
        } else {
            const Database &db = (m_newYear && IsNewYearDir(dir)) ? *m_newYear : m_main;
            answer = db.Answer(request, "TCP");
            answer = db.Stamp() + "DUVO*END" + answer;
        }
    }
    if (!Pack(answer))
        return {};
    return answer;
}

} // namespace qdm::server
