/*
 * Test peers for the link code. LinkRecorder attaches to a Link and logs cursor changes, timer
 * stops and starts and requested sleeps; it routes problem reports and late-answer questions to
 * the session's dialogs. TcpTestPeer accepts loopback connections on its own thread and gives each
 * to a handler. Bridge builds a handler that reads one length-prefixed frame, unpacks it with
 * qddll and answers with a packed frame. SilentHost is a listener whose queue is full, so
 * connections never complete, and BoxTestServer answers request files dropped into a directory.
 */
#include "LinkTestPeers.h"

#include "BlockingSocketIo.h"
#include "core/Session.h"
#include "platform/Qddll.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace qdm::test {

LinkRecorder::LinkRecorder(Link &L) : m_link(L)
{
    // The recorder becomes the link's sleeper, so every wait the link makes passes through Sleep
    // below.
    m_link.SetSleeper(this);
    m_connections = {
        QObject::connect(&L, &Link::BusyChanged,
                         [this](bool on) { cursors.push_back(on ? HourglassCursor : 0); }),
        QObject::connect(&L, &Link::ExchangeStarted, [this] { timerEvents.push_back("stop"); }),
        QObject::connect(&L, &Link::ExchangeEnded, [this] { timerEvents.push_back("start"); }),
        QObject::connect(&L, &Link::ProblemFound,
                         [this](const UserMessage &m) { m_link.session().Dialogs().Show(m); }),
    };
    // The question box defaults to No; only a Yes answer counts as true.
    m_link.SetLateAnswerQuestion([this](const std::string &question) {
        return m_link.session().Dialogs().Show(BoxKind::Information, {}, question,
                                               BoxButtons::YesNo, BoxAnswer::No) == BoxAnswer::Yes;
    });
}

LinkRecorder::~LinkRecorder()
{
    // Everything set on the link is undone here, so the link can outlive the recorder without
    // calling into it.
    for (const auto &c : m_connections)
        QObject::disconnect(c);
    m_link.SetSleeper(nullptr);
    m_link.SetLateAnswerQuestion({});
}

void LinkRecorder::Sleep(int ms)
{
    sleeps.push_back(ms);
    // Every requested wait is logged, but the real pause is capped: with ms 5000 and a cap of 10,
    // only 10 ms pass. A cap of 0 or less skips sleeping.
    const int real = std::min(ms, realSleepCapMs);
    if (real > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(real));
}

namespace {

// A listening socket on 127.0.0.1, an ephemeral port; its address in `a`.
int ListenOnLoopback(int backlog, sockaddr_in &a)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Binding port 0 lets the kernel pick a port, which getsockname writes back into `a`.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
        throw std::runtime_error("test peer cannot listen");
    return fd;
}

} // namespace

TcpTestPeer::TcpTestPeer(Handler handler)
{
    sockaddr_in a{};
    m_listen = ListenOnLoopback(8, a);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this, handler = std::move(handler)] {
        // The 50 ms poll timeout lets the thread see m_stop soon after the destructor sets it.
        // Connections are served one at a time, each closed once the handler returns.
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            handler(fd);
            ::close(fd);
        }
    });
}

TcpTestPeer::~TcpTestPeer()
{
    // The listening socket is closed only after the thread has joined, so the thread never polls a
    // closed descriptor.
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
}

bool TcpTestPeer::ReadExactly(int fd, std::string &out, std::size_t n)
{
    out.assign(n, '\0');
    return test::ReadExactly(fd, out.data(), n);
}

bool TcpTestPeer::ReadFrame(int fd, std::string &payload)
{
    std::string len;
    if (!ReadExactly(fd, len, 4))
        return false;
    const auto b = [&](int i) {
        return static_cast<std::size_t>(static_cast<unsigned char>(len[i]));
    };
    // The four-byte length is big-endian: the bytes 0, 0, 1, 2 give 258 payload bytes.
    return ReadExactly(fd, payload, b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3));
}

bool TcpTestPeer::WriteAll(int fd, const std::string &bytes)
{
    return SendAll(fd, bytes);
}

std::string TcpTestPeer::Pack(const std::string &bytes)
{
    std::string s = bytes;
    // Compression comes before encryption; Bridge undoes them in the opposite order.
    if (!qddll::compress(s) || !qddll::encrypt(s, qddll::kKey))
        throw std::runtime_error("pack failed");
    return s;
}

TcpTestPeer::Handler TcpTestPeer::Bridge(std::function<std::string(const std::string &)> respond,
                                         std::vector<std::string> *requests)
{
    return [respond = std::move(respond), requests](int fd) {
        std::string payload;
        // A short frame, or a payload that fails to decrypt or decompress, gets no answer; the
        // peer's loop then closes the connection.
        if (!ReadFrame(fd, payload))
            return;
        if (!qddll::decrypt(payload, qddll::kKey) || !qddll::decompress(payload))
            return;
        // The vector is appended to from the peer's thread.
        if (requests)
            requests->push_back(payload);
        const std::string answer = Pack(respond(payload));
        // The frame's length counts the packed bytes, high byte first, as ReadFrame expects.
        const std::size_t n = answer.size();
        std::string frame = {static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                             static_cast<char>(n >> 8), static_cast<char>(n)};
        WriteAll(fd, frame + answer);
    };
}

SilentHost::SilentHost()
{
    // A backlog of 0 holds one connection; the filler takes it, and every
    // later handshake is dropped.
    sockaddr_in a{};
    m_listen = ListenOnLoopback(0, a);
    m_port = ntohs(a.sin_port);
    // The filler's non-blocking connect returns at once; poll waits up to 2 s for it to become
    // writable, which shows its handshake completed and it holds the backlog's one slot.
    m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ::connect(m_filler, reinterpret_cast<sockaddr *>(&a), sizeof a);
    pollfd p{m_filler, POLLOUT, 0};
    if (::poll(&p, 1, 2000) != 1)
        throw std::runtime_error("silent host: the filler did not connect");
}

SilentHost::~SilentHost()
{
    ::close(m_filler);
    ::close(m_listen);
}

BoxTestServer::BoxTestServer(std::filesystem::path dir, Responder respond, AnswerWriter write)
    : m_dir(std::move(dir)), m_respond(std::move(respond)), m_write(std::move(write))
{
    m_thread = std::thread([this] {
        namespace fs = std::filesystem;
        // Scans the directory every 2 ms and answers each .IN file; the extension must match case
        // exactly.
        while (!m_stop) {
            std::error_code ec;
            for (fs::directory_iterator it(m_dir, ec), end; !ec && it != end; it.increment(ec)) {
                const fs::path p = it->path();
                if (p.extension() != ".IN")
                    continue;
                std::ifstream in(p, std::ios::binary);
                std::stringstream ss;
                ss << in.rdbuf();
                in.close();
                const std::string request = ss.str();
                // The request file is removed before answering, so a later scan never serves it
                // twice.
                fs::remove(p, ec);
                {
                    // The lock pairs with requests(), which reads the list from the test's thread.
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_requests.push_back(request);
                }
                const std::string answer = m_respond(request);
                const fs::path stem = p.parent_path() / p.stem();
                // A custom writer receives the .OUT path and the answer and decides how they are
                // written.
                if (m_write) {
                    m_write(stem.string() + ".OUT", answer);
                    continue;
                }
                // The answer is written under .TMP and then renamed, so the .OUT name appears only
                // once the whole answer is in it.
                const fs::path tmp = stem.string() + ".TMP";
                {
                    std::ofstream out(tmp, std::ios::binary);
                    out << answer;
                }
                fs::rename(tmp, stem.string() + ".OUT", ec);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

BoxTestServer::~BoxTestServer()
{
    // The thread finishes the scan in progress before join returns.
    m_stop = true;
    m_thread.join();
}

std::vector<std::string> BoxTestServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A copy, taken under the lock.
    return m_requests;
}

} // namespace qdm::test
