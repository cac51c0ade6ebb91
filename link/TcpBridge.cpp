#include "link/TcpBridge.h"

#include "core/CodePages.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/LinkStatus.h"
#include "link/LinkTexts.h"
#include "link/LinkWait.h"
#include "link/ReportCache.h"
#include "link/TcpFrame.h"
#include "platform/IcmpEcho.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace qdm {

namespace {

// What the steps of one exchange work with: the session, the link's waiting
// and its status, and whether the request may have reached the bridge.
struct LinkParts {
    Session &S;
    LinkWait &Wait;
    LinkStatus &Status;
    bool RequestOut = false;
};

class Socket {
public:
    ~Socket() { Close(); }
    void Close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fd = -1;
};

enum class ConnectResult { Ok, SocketError, OtherFailure, Stopped };

// How a wait for the socket ended.
enum class Readiness { Ready, Failed, Stopped };

// Waits until fd is ready for Events, asking the link's wait observer after
// every slice without it; an error or hang-up on fd is Failed.
Readiness WaitFor(LinkParts &link, int fd, short events, LinkClock::time_point start, int sliceMs)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int pr = ::poll(&p, 1, sliceMs);
        if (pr > 0)
            return (p.revents & events) ? Readiness::Ready : Readiness::Failed;
        if (pr < 0 && errno != EINTR)
            return Readiness::Failed;
        if (pr == 0 && !link.Wait.KeepWaiting(start))
            return Readiness::Stopped;
    }
}

// Connects without blocking: the operating system's connect time-out still
// applies, but the wait observer can end the wait.
ConnectResult ConnectOne(LinkParts &link, int fd, const addrinfo *ai, LinkClock::time_point start,
                         int &err)
{
    int rc;
    do
        rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return ConnectResult::Ok;
    if (errno != EINPROGRESS) {
        err = errno;
        return ConnectResult::SocketError;
    }
    switch (WaitFor(link, fd, POLLOUT, start, kWaitSliceMs)) {
    case Readiness::Stopped:
        return ConnectResult::Stopped;
    case Readiness::Ready:
    case Readiness::Failed:
        break;
    }
    socklen_t len = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
        err = errno;
    return err == 0 ? ConnectResult::Ok : ConnectResult::SocketError;
}

bool BindLocal(int fd, int family, const std::string &boundIp, int &err)
{
    addrinfo bh{};
    bh.ai_family = family;
    bh.ai_socktype = SOCK_STREAM;
    bh.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
    addrinfo *local = nullptr;
    if (::getaddrinfo(boundIp.c_str(), nullptr, &bh, &local) != 0 || !local) {
        err = EADDRNOTAVAIL;
        return false;
    }
    const int rc = ::bind(fd, local->ai_addr, local->ai_addrlen);
    err = errno;
    ::freeaddrinfo(local);
    return rc == 0;
}

// A host name's lookup, shared by the caller and the thread that makes it.
// Whoever lets go last frees the answer and the wake-up descriptor: a caller
// who stopped waiting leaves both to the thread's copy.
struct HostLookup {
    ~HostLookup()
    {
        if (res)
            ::freeaddrinfo(res);
        if (wake >= 0)
            ::close(wake);
    }
    std::mutex m;
    int rc = EAI_FAIL;
    addrinfo *res = nullptr;
    int wake = -1; // an eventfd, readable once the lookup has ended
};

enum class LookupResult { Ok, Failed, Stopped };

// Resolves Host:Service for a stream socket into Out (to be freed with
// freeaddrinfo). An address is read at once; a name is looked up on a
// helper thread while the link's wait observer is asked, so a slow name
// service shows the wait window and can be stopped like a connect.
LookupResult LookUpHost(LinkParts &link, const std::string &host, const std::string &service,
                        LinkClock::time_point start, addrinfo *&Out)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST;
    Out = nullptr;
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &Out) == 0 && Out)
        return LookupResult::Ok;
    Out = nullptr;
    hints.ai_flags = 0;
    auto lookup = std::make_shared<HostLookup>();
    lookup->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (lookup->wake < 0) {
        const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &Out);
        return rc == 0 && Out ? LookupResult::Ok : LookupResult::Failed;
    }
    std::thread([lookup, host, service, hints] {
        addrinfo *res = nullptr;
        const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &res);
        const std::lock_guard<std::mutex> lock(lookup->m);
        lookup->rc = rc;
        lookup->res = res;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(lookup->wake, &one, sizeof one);
    }).detach();
    if (WaitFor(link, lookup->wake, POLLIN, start, kWaitSliceMs) == Readiness::Stopped)
        return LookupResult::Stopped;
    const std::lock_guard<std::mutex> lock(lookup->m);
    if (lookup->rc != 0 || !lookup->res)
        return LookupResult::Failed;
    Out = std::exchange(lookup->res, nullptr);
    return LookupResult::Ok;
}

ConnectResult Connect(LinkParts &link, Socket &s, const TcpClientSettings &to,
                      LinkClock::time_point start, std::string &message)
{
    if (to.Host.empty() || to.Port <= 0 || to.Port > 65535)
        return ConnectResult::OtherFailure;
    addrinfo *res = nullptr;
    switch (LookUpHost(link, to.Host, std::to_string(to.Port), start, res)) {
    case LookupResult::Ok:
        break;
    case LookupResult::Failed:
        return ConnectResult::OtherFailure;
    case LookupResult::Stopped:
        return ConnectResult::Stopped;
    }
    int err = 0;
    for (addrinfo *ai = res; ai; ai = ai->ai_next) {
        s.Close();
        s.fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                        ai->ai_protocol);
        if (s.fd < 0) {
            err = errno;
            continue;
        }
        const int one = 1;
        ::setsockopt(s.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (!to.BoundIP.empty() && !BindLocal(s.fd, ai->ai_family, to.BoundIP, err))
            continue;
        const ConnectResult r = ConnectOne(link, s.fd, ai, start, err);
        if (r == ConnectResult::Ok || r == ConnectResult::Stopped) {
            ::freeaddrinfo(res);
            if (r == ConnectResult::Stopped)
                s.Close();
            return r;
        }
    }
    ::freeaddrinfo(res);
    s.Close();
    message = std::strerror(err ? err : ECONNREFUSED);
    return ConnectResult::SocketError;
}

enum class SendResult { Done, Failed, Stopped };

// Sends all of bytes. BeforeWait runs once, before the first wait for the
// socket: only a wait lets the windows paint, so what it shows is in place
// whenever the user can see it, and a send that needs no wait is not held
// up by it.
SendResult SendAll(LinkParts &link, int fd, const std::string &bytes, LinkClock::time_point start,
                   std::string &message, const std::function<void()> &BeforeWait)
{
    bool waited = false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!std::exchange(waited, true))
                BeforeWait();
            const Readiness r = WaitFor(link, fd, POLLOUT, start, kWaitSliceMs);
            if (r == Readiness::Stopped)
                return SendResult::Stopped;
            continue; // a failure shows in the next send
        }
        message = std::strerror(n < 0 ? errno : EPIPE);
        return SendResult::Failed;
    }
    return SendResult::Done;
}

// How a read of the answer frame ended.
enum class ReadResult { Done, Closed, Declined, BadLength };

// However the bytes of an answer arrive, the user is asked whether to wait
// longer once it has been arriving for this many times `AnswerWaitMs`: a
// peer that sends a byte now and then holds no exchange for good.
inline constexpr int kWholeAnswerWaits = 10;

// Reads the answer frame. The user is asked whether to wait longer each
// time `AnswerWaitMs` passes without a byte arriving (a long answer on a
// slow line is no time-out), and when the whole answer takes longer than
// `kWholeAnswerWaits` such intervals. The wait observer is asked at least
// every `kWaitSliceMs`, however the answer trickles in, and may end the
// wait too.
class FrameReader {
public:
    FrameReader(LinkParts &link, int fd, LinkClock::time_point start)
        : m_link(link), m_fd(fd), m_start(start), m_lastByte(LinkClock::now()),
          m_lastAsked(m_lastByte), m_interval(m_lastByte)
    {
    }
    ReadResult Read(std::string &payload)
    {
        unsigned char len[4];
        if (const ReadResult r = Exactly(reinterpret_cast<char *>(len), sizeof len);
            r != ReadResult::Done)
            return r;
        const auto n = ParseFrameLength(len);
        if (!n)
            return ReadResult::BadLength;
        payload.assign(*n, '\0');
        return Exactly(payload.data(), payload.size());
    }

private:
    ReadResult Exactly(char *dst, std::size_t size);
    // Past the inactivity deadline: the question; false when declined.
    bool AskToWaitLonger();

    // The observer's word once `kWaitSliceMs` have passed since it was last
    // asked; true before.
    bool ObserverLetsWait();

    LinkParts &m_link;
    int m_fd;
    LinkClock::time_point m_start;
    LinkClock::time_point m_lastByte;
    LinkClock::time_point m_lastAsked; // the observer
    LinkClock::time_point m_interval;  // the read began, or the user said Yes
};

bool FrameReader::AskToWaitLonger()
{
    const bool yes = m_link.Wait.AskToWaitLonger();
    m_lastByte = m_interval = LinkClock::now(); // Yes: a fresh interval
    return yes;
}

bool FrameReader::ObserverLetsWait()
{
    const auto now = LinkClock::now();
    if (now - m_lastAsked < std::chrono::milliseconds(kWaitSliceMs))
        return true;
    m_lastAsked = now;
    return m_link.Wait.KeepWaiting(m_start);
}

ReadResult FrameReader::Exactly(char *dst, std::size_t size)
{
    const auto waitLimit = std::chrono::milliseconds(m_link.S.AnswerWaitMs);
    std::size_t done = 0;
    while (done < size) {
        const auto now = LinkClock::now();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::min(m_lastByte + waitLimit, m_interval + kWholeAnswerWaits * waitLimit) - now);
        if (left.count() <= 0) {
            if (!AskToWaitLonger())
                return ReadResult::Declined;
            continue;
        }
        pollfd p{m_fd, POLLIN, 0};
        const int pr =
            ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), kWaitSliceMs)));
        if (pr < 0 && errno != EINTR)
            return ReadResult::Closed;
        if (!ObserverLetsWait())
            return ReadResult::Declined;
        if (pr <= 0)
            continue;
        const ssize_t n = ::recv(m_fd, dst + done, size - done, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return ReadResult::Closed; // closed by the peer or a socket error
        done += static_cast<std::size_t>(n);
        m_lastByte = LinkClock::now();
    }
    return ReadResult::Done;
}

LinkOutcome OutcomeOfRead(ReadResult r)
{
    switch (r) {
    case ReadResult::Declined:
        return LinkOutcome::NoReply;
    case ReadResult::BadLength:
        return LinkOutcome::FrameError;
    case ReadResult::Closed:
    case ReadResult::Done:
        break;
    }
    return LinkOutcome::ConnectionClosed;
}

// The user stopped waiting: the link's failure icon, the status and the
// answer that says so.
ExchangeResult Stopped(LinkParts &link, const std::string &hostPort)
{
    link.S.ShowStatus("Can not wait for answer from " + link.S.IdTCPClient1.Host, 1);
    link.Status.SetConnectionIcon(0);
    return ExchangeResult(LinkOutcome::NoReply, StoppedWaitingAnswer(hostPort));
}

// The socket failed (connecting or sending the request): the link's failure
// icon and "Error#7" with the system's Message.
ExchangeResult NotConnected(LinkParts &link, const std::string &Message,
                            const std::string &hostPort)
{
    link.Status.SetConnectionIcon(0);
    return ExchangeResult(LinkOutcome::NoConnection,
                          "Error#7 Соединение по TCP/IP не доступно.\r\n "_w + Message + "\r\n" +
                              hostPort);
}

// Connects to the bridge (connection icon 4; `Transfer` shows 3 once the
// request is on its way): nothing once connected, else the failure.
std::optional<ExchangeResult> OpenConnection(LinkParts &link, Socket &sock,
                                             const std::string &hostPort,
                                             LinkClock::time_point start)
{
    Session &S = link.S;
    const TcpClientSettings &to = S.IdTCPClient1;
    link.Status.SetConnectionIcon(4);
    S.ShowStatus("Connecting to " + to.Host, 1);
    std::string message;
    switch (Connect(link, sock, to, start, message)) {
    case ConnectResult::Ok:
        break;
    case ConnectResult::Stopped:
        return Stopped(link, hostPort);
    case ConnectResult::SocketError:
        return NotConnected(link, message, hostPort);
    case ConnectResult::OtherFailure:
        S.ShowStatus("Соединение по TCP/IP не доступно. with "_w + to.Host, 1);
        link.Status.SetConnectionIcon(0);
        return ExchangeResult(LinkOutcome::NoConnection,
                              "Error#8Соединение по TCP/IP не доступно.\r\n UNKNOWN ERROR\r\n"_w +
                                  hostPort);
    }
    if (sock.fd < 0)
        return ExchangeResult(LinkOutcome::NoConnection, "Error#9 Unable to connect");
    return std::nullopt;
}

// The request frame (made before connecting) out, the answer frame back,
// unpacked; the report cache and `DataStamp` from a good answer. The
// request leaves as soon as the connection stands: the bridge works on it
// while the status bar is brought up to date.
ExchangeResult Transfer(LinkParts &link, Socket &sock, const std::string &frame,
                        std::size_t packedSize, char Kind, const std::string &hostPort,
                        LinkClock::time_point start)
{
    Session &S = link.S;
    const std::string &host = S.IdTCPClient1.Host;
    std::string message;
    bool connectedShown = false;
    const auto showConnected = [&] {
        if (!std::exchange(connectedShown, true))
            link.Status.SetConnectionIcon(3);
    };
    QElapsedTimer clock;
    clock.start();
    const SendResult sent = SendAll(link, sock.fd, frame, start, message, showConnected);
    if (sent == SendResult::Stopped)
        return Stopped(link, hostPort);
    if (sent == SendResult::Failed) {
        // The request never reached the bridge whole: a link failure like a
        // refused connection, reported the same way.
        return NotConnected(link, message, hostPort);
    }
    // The whole frame is in the socket's hands: the bridge gets it even if
    // we stop waiting now, and may carry it out.
    link.RequestOut = true;
    const qint64 sendMs = clock.elapsed();
    showConnected();
    link.Status.ShowTransferRate(TransferRate(sendMs, static_cast<std::int64_t>(packedSize)), 0);

    link.Status.SetConnectionIcon(5);
    S.ShowStatus("Waiting for reply from " + host, 1);
    std::string payload;
    clock.start(); // the rate counts the server's time, whatever runs meanwhile
    link.Wait.RunWhileWaiting();
    const ReadResult read = FrameReader(link, sock.fd, start).Read(payload);
    const qint64 readMs = clock.elapsed();
    if (read == ReadResult::Declined)
        return Stopped(link, hostPort);
    if (read != ReadResult::Done) {
        S.ShowStatus("Can not wait for answer from " + host, 1);
        link.Status.SetConnectionIcon(0);
        return ExchangeResult(OutcomeOfRead(read), ConnectionClosedAnswer());
    }
    sock.Close();

    S.ShowStatus("Расшифровка..."_w, 1);
    // The packed payload is kept only for the report cache; the answer is
    // unpacked, cut and converted in one buffer.
    const bool cached = IsReportLetter(Kind, true);
    std::string text = cached ? payload : std::move(payload);
    ExchangeResult r(UnpackAnswer(text));
    link.Status.ShowTransferRate(TransferRate(readMs, static_cast<std::int64_t>(text.size())), 1);
    if (r.Outcome == LinkOutcome::Answered) {
        // Only an answer that unpacks is kept: the export must never find a
        // payload it cannot read, or another request's report.
        if (cached)
            StoreReportCache(payload);
        std::size_t bodyPos = 0;
        SplitDataStamp(text, S.DataStamp, bodyPos);
        r.Answer = DosTextToWin(bodyPos ? std::string_view(text).substr(bodyPos - 1)
                                        : std::string_view(text));
        r.Received = std::move(text);
    } else {
        r.Answer = text; // the library's failure text, as it stands
    }
    link.Status.SetConnectionIcon(3);
    S.ShowStatus("Выполнено."_w, 1);
    return r;
}

} // namespace

TcpBridge::TcpBridge(Session &S, LinkWait &Wait, LinkStatus &Status, QObject *parent)
    : QObject(parent), m_session(S), m_wait(Wait), m_status(Status)
{
}

std::optional<ExchangeResult> TcpBridge::Ping(const std::string &host, const std::string &hostPort)
{
    constexpr int kPingTimeoutMs = 2000;
    Session &S = m_session;
    S.ShowStatus(" Pingigng server " + host, 1);
    const IcmpEchoResult ping = IcmpEcho(host, kPingTimeoutMs);
    switch (ping.kind) {
    case IcmpEchoResult::Reply:
        S.ShowStatus("Ping " + host + "..OK", 1);
        return std::nullopt;
    case IcmpEchoResult::NoReply:
        S.ShowStatus("Не могу PINGануть сервер  "_w + host, 1);
        return ExchangeResult(LinkOutcome::PingFailed,
                              "Error#3 Не могу PINGануть сервер  "_w + host + "\r\n" +
                                  "Соединение по TCP/IP не доступно."_w + " " +
                                  "Обратитесь за помощью к системному администратору."_w);
    case IcmpEchoResult::SocketError:
        m_status.SetConnectionIcon(0);
        return ExchangeResult(LinkOutcome::PingFailed, "Error#5Не могу PINGануть сервер \r\n "_w +
                                                           ping.Message + "\r\n" + hostPort);
    case IcmpEchoResult::OtherFailure:
        break;
    }
    m_status.SetConnectionIcon(0);
    return ExchangeResult(LinkOutcome::PingFailed,
                          "Error#6Не могу PINGануть сервер \r\n Не известная ошибка.\r\n"_w +
                              hostPort);
}

ExchangeResult TcpBridge::Exchange(const std::string &RequestText, char Kind,
                                   const std::string &Dir)
{
    Session &S = m_session;
    const std::string host = S.IdTCPClient1.Host;
    const std::string hostPort = "Host " + host + " : Port " + std::to_string(S.IdTCPClient1.Port);

    S.ShowStatus("Компрессия..."_w, 1);
    const std::optional<std::string> packed =
        PackRequest(S, WinToDos("ZRK" + Dir + ".IN" + "\r\n" + RequestText, 255));
    m_status.ShowLinkPanels();
    if (!packed) {
        emit ExchangeEnded();
        return ExchangeResult(LinkOutcome::CompressionError, CompressionErrorAnswer());
    }

    // Every way out of the exchange starts a fresh idle interval, after the
    // hourglass has gone.
    struct TimerRestart {
        TcpBridge &bridge;
        ~TimerRestart() { emit bridge.ExchangeEnded(); }
    } restart{*this};
    Hourglass hourglass([this](bool On) { emit BusyChanged(On); });
    Socket sock;
    LinkParts link{S, m_wait, m_status};
    const auto start = m_wait.WaitStart();
    ExchangeResult done = [&] {
        if (S.Regimes.PingBeforeRequest) {
            if (std::optional<ExchangeResult> failed = Ping(host, hostPort))
                return std::move(*failed);
        }
        const std::string frame = EncodeFrame(*packed);
        if (std::optional<ExchangeResult> failed = OpenConnection(link, sock, hostPort, start))
            return std::move(*failed);
        return Transfer(link, sock, frame, packed->size(), Kind, hostPort, start);
    }();
    done.RequestOut = link.RequestOut;
    return done;
}

} // namespace qdm
