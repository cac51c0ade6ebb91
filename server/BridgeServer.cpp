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
#include <map>
#include <mutex>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qdm::server {
namespace {

using asio::ip::tcp;
constexpr std::size_t kFirstRead = 4096;
constexpr const char *kSilent = "silent";
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
// Longest answer packed while its commit is written: a registration's is a
// line per unit it registered.
constexpr std::size_t kMaxAnswerPackedWhileCommitting = 16 * 1024;

// An answer as the bridge sends it: the books' data-version stamp, its end
// mark, then the answer (code page 866).
std::string Stamped(const std::string &stamp, const std::string &answer866)
{
    return stamp + "DUVO*END" + answer866;
}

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
struct Lane;

// One thread of the pool: a single-threaded context, an acceptor (the first
// lane's alone is open; it hands new connections to the lanes in turn), and
// the connections it runs. A connection's handlers never wake another
// thread.
struct Lane {
    asio::io_context io{1};
    std::set<Connection *> live; // open connections; on this lane's thread
    tcp::acceptor acceptor{io};
    asio::steady_timer pause{io};
    bool paused = false; // at the connection limit; on this lane's thread
};

// The connections still reading their request, across all lanes, with the
// payload bytes each has set aside. When the bytes held at once would pass
// their bound, the largest holder is refused first: a new or small request
// always finds room while a few connections hold most of it. At the limit
// of connections, the one that has been reading longest makes room for a
// new one. Refused connections are closed on their own lane.
class ConnectionTable {
public:
    explicit ConnectionTable(std::size_t maxHeld) : m_maxHeld(maxHeld) {}

    void Add(Connection *c, std::weak_ptr<Connection> self, Lane *lane)
    {
        std::lock_guard lock(m_mutex);
        m_rows[c] = Row{std::move(self), lane, 0, std::chrono::steady_clock::now(), true, false};
    }
    // Sets `more` bytes aside for c; false when c is to be refused (it was
    // refused already, or it would hold the most).
    bool Charge(Connection *c, std::size_t more);
    // c has read its request: its bytes are no longer held for reading, and
    // it is no longer one to make room.
    void DoneReading(Connection *c)
    {
        std::lock_guard lock(m_mutex);
        if (const auto it = m_rows.find(c); it != m_rows.end()) {
            m_held -= std::exchange(it->second.charged, 0);
            it->second.reading = false;
        }
    }
    void Remove(Connection *c)
    {
        std::lock_guard lock(m_mutex);
        if (const auto it = m_rows.find(c); it != m_rows.end()) {
            m_held -= it->second.charged;
            m_rows.erase(it);
        }
    }
    // Refuses the connection that has been reading longest; false when none
    // is reading.
    bool RefuseOldestReader();

private:
    struct Row {
        std::weak_ptr<Connection> self;
        Lane *lane;
        std::size_t charged;
        std::chrono::steady_clock::time_point since;
        bool reading;
        bool refused;
    };
    // With the mutex held.
    void Refuse(Row &row, const char *why);

    std::mutex m_mutex;
    std::map<Connection *, Row> m_rows;
    std::size_t m_held = 0;
    const std::size_t m_maxHeld;
};

struct BridgeServer::Impl {
    Impl(const BridgeServer &owner, const BridgeLimits &limits)
        : owner(owner), limits(limits), table(limits.maxHeldBytes)
    {
        for (int i = 0; i < std::max(1, limits.workers); ++i)
            lanes.push_back(std::make_unique<Lane>());
    }

    bool Listen(const tcp::endpoint &at, std::string *error);
    void Accept(Lane &lane);
    void Release();
    void CloseAll();

    const BridgeServer &owner;
    BridgeLimits limits;
    std::vector<std::unique_ptr<Lane>> lanes;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    std::vector<std::thread> threads; // the fixed pool: network and books alike
    std::atomic<bool> stopping{false};
    ConnectionTable table;      // the connections reading, and their bytes
    std::atomic<int> active{0}; // connections open
    // Connections open that have not yet handed their whole answer to the
    // system: those still to be served. One that has is only closing.
    std::atomic<int> unanswered{0};
    std::atomic<bool> anyPaused{false};
    std::atomic<std::int64_t> lastFdWarning{0}; // steady clock, seconds
    std::size_t turn = 0;                       // the lane next in turn; acceptor's thread
    std::uint16_t port = 0;
};

// One connection: one frame in, one frame out, under one deadline.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    // `lane` is the lane whose context the socket belongs to; everything of
    // the connection happens on that lane's thread.
    Connection(BridgeServer::Impl &impl, Lane &lane, tcp::socket socket)
        : m_impl(impl), m_lane(lane), m_socket(std::move(socket)), m_timer(m_socket.get_executor())
    {
        ++m_impl.unanswered;
    }
    ~Connection()
    {
        Answered();
        m_impl.table.Remove(this);
        if (m_listed)
            m_lane.live.erase(this);
        m_impl.Release();
    }

    void Start()
    {
        asio::dispatch(m_socket.get_executor(), [self = shared_from_this()] { self->Begin(); });
    }

    // Closes the connection; on the lane's thread.
    void Close()
    {
        if (m_closed)
            return;
        m_closed = true;
        Answered();
        asio::error_code ec;
        m_timer.cancel();
        m_socket.shutdown(tcp::socket::shutdown_both, ec);
        m_socket.close(ec);
    }

private:
    void Begin()
    {
        if (m_impl.stopping)
            return Close();
        m_lane.live.insert(this);
        m_listed = true;
        m_impl.table.Add(this, weak_from_this(), &m_lane);
        asio::error_code ec;
        m_socket.set_option(tcp::no_delay(true), ec);
        m_begun = std::chrono::steady_clock::now();
        // Until its frame's length has come, a connection may stay silent
        // only for a short while: idle connections must not keep the slots.
        ArmTimer(std::min(m_impl.limits.silence, m_impl.limits.deadline), kSilent);
        ReadHead();
    }

    // Closes the connection `after` from its beginning; `what` names the
    // limit in the log. The silence's timer, when it finds the frame's
    // length come, waits on for the deadline instead: setting the timer
    // again as each length arrives would cost a system call per request for
    // a limit that almost never strikes.
    void ArmTimer(std::chrono::milliseconds after, const char *what)
    {
        m_timer.expires_at(m_begun + after);
        m_timer.async_wait([self = shared_from_this(), what](const asio::error_code &e) {
            if (e)
                return;
            const BridgeLimits &limits = self->m_impl.limits;
            if (self->m_headRead && what == kSilent && limits.deadline > limits.silence)
                return self->ArmTimer(limits.deadline, "at its deadline");
            LogLine(std::string("TCP cut off a connection: ") + what);
            self->Close();
        });
    }

    void ReadHead()
    {
        asio::async_read(m_socket, asio::buffer(m_head),
                         [self = shared_from_this()](const asio::error_code &e, std::size_t) {
                             if (e)
                                 return self->Refuse("closed before its length");
                             self->m_headRead = true;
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

    // The payload grows with what arrives (doubling, from a few kilobytes,
    // never beyond the frame); what is set aside for it is charged to the
    // bytes all connections may hold at once before it is read into.
    void ReadBody()
    {
        if (m_read == m_charged) {
            const std::size_t room =
                std::min(m_expected, std::max<std::size_t>(kFirstRead, 2 * m_charged));
            if (!m_impl.table.Charge(this, room - m_charged))
                return Refuse("over the bytes held at once");
            m_charged = room;
            m_payload.resize(room);
        }
        m_socket.async_read_some(
            asio::buffer(m_payload.data() + m_read, m_charged - m_read),
            [self = shared_from_this()](const asio::error_code &e, std::size_t n) {
                if (e)
                    return self->Refuse("incomplete");
                self->m_read += n;
                if (self->m_read < self->m_expected)
                    return self->ReadBody();
                self->Process();
            });
    }

    // Runs on one of the pool's threads, in the connection's strand.
    void Process()
    {
        m_impl.table.DoneReading(this);
        std::string answer, logLine;
        try {
            answer =
                m_impl.owner.AnswerPayload(m_payload, m_begun + m_impl.limits.deadline, &logLine);
        } catch (...) {
            answer.clear();
        }
        std::string().swap(m_payload);
        if (answer.empty()) {
            if (!logLine.empty())
                LogLine(logLine);
            return Refuse("does not unpack or has no ZRK header");
        }
        m_out = Frame(answer);
        // Its first bytes are sent at once when the socket takes them, so
        // the log line is written while the client reads the answer.
        asio::async_write(
            m_socket, asio::buffer(m_out),
            [self = shared_from_this()](const asio::error_code &, std::size_t) { self->Close(); });
        Answered();
        if (!logLine.empty())
            LogLine(logLine);
    }

    // The connection needs its thread no more (its answer is in the
    // system's hands, or it is closed): a new one may stay on the accepting
    // lane.
    void Answered()
    {
        if (!std::exchange(m_answered, true))
            --m_impl.unanswered;
    }

    void Refuse(const char *why)
    {
        if (!m_closed)
            LogLine(std::string("TCP refused a frame: ") + why);
        Close();
    }

    BridgeServer::Impl &m_impl;
    Lane &m_lane;
    tcp::socket m_socket;
    asio::steady_timer m_timer;
    std::array<unsigned char, 4> m_head{};
    std::size_t m_expected = 0;
    std::chrono::steady_clock::time_point m_begun;
    std::size_t m_charged = 0; // bytes of m_payload set aside
    std::size_t m_read = 0;    // bytes of m_payload read
    std::string m_payload;
    std::string m_out;
    bool m_closed = false;
    bool m_headRead = false; // the frame's length has come
    bool m_listed = false;   // in the lane's list of open connections
    bool m_answered = false; // no longer counted in `unanswered`
};

bool ConnectionTable::Charge(Connection *c, std::size_t more)
{
    std::lock_guard lock(m_mutex);
    const auto me = m_rows.find(c);
    if (me == m_rows.end() || me->second.refused)
        return false;
    while (m_held + more > m_maxHeld) {
        Row *largest = nullptr;
        for (auto &[other, row] : m_rows)
            if (other != c && row.reading && !row.refused &&
                (!largest || row.charged > largest->charged))
                largest = &row;
        if (!largest || largest->charged <= me->second.charged + more)
            return false; // c would hold the most: c is refused
        Refuse(*largest, "the largest holder of bytes, to make room");
    }
    me->second.charged += more;
    m_held += more;
    return true;
}

bool ConnectionTable::RefuseOldestReader()
{
    std::lock_guard lock(m_mutex);
    Row *oldest = nullptr;
    for (auto &[c, row] : m_rows)
        if (row.reading && !row.refused && (!oldest || row.since < oldest->since))
            oldest = &row;
    if (!oldest)
        return false;
    Refuse(*oldest, "the longest reading, to make room for a new connection");
    return true;
}

void ConnectionTable::Refuse(Row &row, const char *why)
{
    row.refused = true;
    m_held -= std::exchange(row.charged, 0);
    LogLine(std::string("TCP refused a connection: ") + why);
    asio::post(row.lane->io, [self = row.self] {
        if (const auto c = self.lock())
            c->Close();
    });
}

// One acceptor, on the first lane, owns the port: it hands new connections
// to the lanes in turn, but keeps one that comes while none is to be
// served, so that a lone request is read, answered and written by the
// thread that accepted it (handing it to another thread costs that thread's
// wake-up, on a loaded machine more than the whole exchange). A connection
// that has handed its answer to the system and is only closing does not
// count: a client's next request usually comes before the previous
// connection's close has run. The port is never shared
// (no SO_REUSEPORT): a second server started on a busy port must fail here,
// or the system would split the clients' connections between two sets of
// books.
bool BridgeServer::Impl::Listen(const tcp::endpoint &at, std::string *error)
{
    asio::error_code ec;
    tcp::acceptor &a = lanes[0]->acceptor;
    a.open(at.protocol(), ec);
    if (!ec)
        a.set_option(tcp::acceptor::reuse_address(true), ec); // past TIME_WAIT only
    if (!ec)
        a.bind(at, ec);
    if (!ec)
        a.listen(1024, ec);
    if (!ec)
        a.non_blocking(true, ec);
    if (ec) {
        *error = ec == asio::error::address_in_use
                     ? "the port is already in use (is another qdm-server running on it?)"
                     : ec.message();
        asio::error_code ignored;
        a.close(ignored);
        return false;
    }
    port = a.local_endpoint(ec).port();
    return true;
}

// Accepting is done without Asio's accept operation, so that each new
// socket is made directly in the context of the lane that will run it, the
// lane being chosen when the connection is there. The acceptor is
// non-blocking: one pending connection is taken at a time, the next one
// after the lane's other work queued meanwhile; readiness is waited for only
// once none is pending, so that no edge of it is missed.
void BridgeServer::Impl::Accept(Lane &lane)
{
    if (stopping || !lane.acceptor.is_open())
        return;
    // One that comes while no other is to be served stays on this lane: see
    // Listen.
    const bool inTurn = lanes.size() > 1 && unanswered > 0;
    Lane &home = inTurn ? *lanes[turn % lanes.size()] : lane;
    tcp::socket socket(home.io);
    asio::error_code e;
    lane.acceptor.accept(socket, e);
    if (e == asio::error::would_block || e == asio::error::try_again) {
        lane.acceptor.async_wait(tcp::acceptor::wait_read,
                                 [this, &lane](const asio::error_code &w) {
                                     if (!stopping && w != asio::error::operation_aborted)
                                         Accept(lane);
                                 });
        return;
    }
    if (e == asio::error::connection_aborted || e == asio::error::interrupted)
        return asio::post(lane.io, [this, &lane] { Accept(lane); });
    if (e) {
        // Out of descriptors (or another refusal): wait a moment instead
        // of trying again at once, which would spin.
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
        if (OutOfDescriptors(e) && lastFdWarning.exchange(now) != now)
            LogLine("TCP cannot accept: " + e.message() + "; pausing");
        lane.pause.expires_after(kAcceptPause);
        lane.pause.async_wait([this, &lane](const asio::error_code &w) {
            if (!w)
                Accept(lane);
        });
        return;
    }
    if (inTurn)
        ++turn;
    ++active;
    std::shared_ptr<Connection> connection;
    try {
        connection = std::make_shared<Connection>(*this, home, std::move(socket));
    } catch (...) {
        Release(); // never made, so its end will not free the slot
        LogLine("TCP could not take a connection");
    }
    try {
        if (connection)
            connection->Start();
    } catch (...) {
        LogLine("TCP could not take a connection");
    }
    // At the limit, a connection still reading its request makes room;
    // only when every one is being answered does accepting pause.
    if (active >= limits.maxConnections && !table.RefuseOldestReader()) {
        lane.paused = true;
        anyPaused = true;
    } else {
        asio::post(lane.io, [this, &lane] { Accept(lane); });
    }
}

void BridgeServer::Impl::Release()
{
    --active;
    if (stopping || !anyPaused.exchange(false))
        return;
    for (auto &l : lanes)
        asio::post(l->io, [this, lane = l.get()] {
            if (lane->paused && !stopping) {
                lane->paused = false;
                Accept(*lane);
            }
        });
}

void BridgeServer::Impl::CloseAll()
{
    for (auto &l : lanes)
        asio::post(l->io, [lane = l.get()] {
            const std::vector<Connection *> open(lane->live.begin(), lane->live.end());
            for (Connection *c : open)
                c->Close();
        });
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
    std::string why;
    if (!m_impl->Listen(at, &why)) {
        if (error)
            *error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + why;
        m_impl.reset();
        return false;
    }
    for (auto &lane : m_impl->lanes) {
        asio::post(lane->io, [impl = m_impl.get(), l = lane.get()] { impl->Accept(*l); });
        m_impl->guards.push_back(asio::make_work_guard(lane->io));
        m_impl->threads.emplace_back([l = lane.get()] { l->io.run(); });
    }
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
    for (auto &lane : impl.lanes)
        asio::post(lane->io, [l = lane.get()] {
            asio::error_code ec;
            l->acceptor.close(ec);
            l->pause.cancel();
        });
    impl.CloseAll();
    // Every connection is closed now or soon; each thread ends when its
    // context has nothing left to do.
    impl.guards.clear();
    for (auto &t : impl.threads)
        t.join();
    m_impl.reset();
}

std::string BridgeServer::AnswerPayload(const std::string &packedRequest,
                                        std::chrono::steady_clock::time_point deadline,
                                        std::string *logLine) const
{
    std::string text = packedRequest;
    if (!qddll::decrypt(text, qddll::kKey))
        return {};
    std::string answer;
    if (!qddll::decompress(text, kMaxRequestText)) {
        std::uint64_t declared = 0;
        if (!qddll::declaredSize(text, &declared) || declared <= kMaxRequestText)
            return {};
        answer = Stamped(m_main.Stamp(), WinToDos("E-01: Запрос слишком велик\r\n"_w, 255));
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
            // A change's answer is packed while its commit is written to
            // disk, and sent only if the commit then succeeds. The books
            // stay locked for other writers meanwhile, so a long answer is
            // packed afterwards as any other.
            std::string preparedFor, prepared;
            const auto prepare = [&](const std::string &answer866, std::uint64_t version) {
                if (answer866.size() > kMaxAnswerPackedWhileCommitting)
                    return;
                std::string packed = Stamped(Database::StampOf(version), answer866);
                if (!Pack(packed))
                    return;
                preparedFor = answer866;
                prepared = std::move(packed);
            };
            answer = db.Answer(request, "TCP", {}, deadline, prepare, logLine);
            if (!prepared.empty() && answer == preparedFor)
                return prepared;
            answer = Stamped(db.Stamp(), answer);
        }
    }
    if (!Pack(answer))
        return {};
    return answer;
}

} // namespace qdm::server
