#include "link/TcpBridge.h"

#include "core/CodePages.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/Link.h"
#include "link/LinkStatus.h"
#include "link/LinkTexts.h"
#include "link/ReportCache.h"
#include "link/TcpFrame.h"
#include "platform/IcmpEcho.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qdm {

namespace {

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

enum class ConnectResult { Ok, SocketError, OtherFailure };

ConnectResult Connect(Socket &s, const std::string &host, int port, const std::string &boundIp,
                      std::string &message)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *res = nullptr;
    const std::string service = std::to_string(port);
    if (host.empty() || port <= 0 || port > 65535 ||
        ::getaddrinfo(host.c_str(), service.c_str(), &hints, &res) != 0 || !res)
        return ConnectResult::OtherFailure;
    int err = 0;
    for (addrinfo *ai = res; ai; ai = ai->ai_next) {
        s.Close();
        s.fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (s.fd < 0) {
            err = errno;
            continue;
        }
        const int one = 1;
        ::setsockopt(s.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (!boundIp.empty()) {
            addrinfo bh{};
            bh.ai_family = ai->ai_family;
            bh.ai_socktype = SOCK_STREAM;
            bh.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
            addrinfo *local = nullptr;
            if (::getaddrinfo(boundIp.c_str(), nullptr, &bh, &local) != 0 || !local) {
                err = EADDRNOTAVAIL;
                continue;
            }
            const int rc = ::bind(s.fd, local->ai_addr, local->ai_addrlen);
            err = errno;
            ::freeaddrinfo(local);
            if (rc != 0)
                continue;
        }
        int rc;
        do
            rc = ::connect(s.fd, ai->ai_addr, ai->ai_addrlen);
        while (rc != 0 && errno == EINTR);
        if (rc == 0) {
            ::freeaddrinfo(res);
            return ConnectResult::Ok;
        }
        err = errno;
    }
    ::freeaddrinfo(res);
    s.Close();
    message = std::strerror(err ? err : ECONNREFUSED);
    return ConnectResult::SocketError;
}

bool SendAll(int fd, const std::string &bytes, std::string &message)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            message = std::strerror(n < 0 ? errno : EPIPE);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// How a read of the answer frame ended.
enum class ReadResult { Done, Closed, Declined, BadLength };

// Reads exactly `size` bytes. Each time `AnswerWaitMs` passes without the
// bytes being complete, the user is asked whether to wait longer; the wait
// observer may end the wait too.
ReadResult ReceiveExactly(Link &link, int fd, char *dst, std::size_t size)
{
    Session &S = link.session();
    const auto start = LinkClock::now();
    std::size_t done = 0;
    auto deadline = start + std::chrono::milliseconds(S.AnswerWaitMs);
    while (done < size) {
        const auto now = LinkClock::now();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (left.count() <= 0) {
            const BoxAnswer a = S.Dialogs().Show(BoxKind::Information, {}, WaitMoreQuestion(),
                                                 BoxButtons::YesNo, BoxAnswer::No);
            if (a != BoxAnswer::Yes)
                return ReadResult::Declined;
            deadline = LinkClock::now() + std::chrono::milliseconds(S.AnswerWaitMs);
            continue;
        }
        if (!link.KeepWaiting(std::chrono::duration_cast<std::chrono::milliseconds>(now - start)))
            return ReadResult::Declined;
        pollfd p{fd, POLLIN, 0};
        const int pr = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (pr < 0 && errno != EINTR)
            return ReadResult::Closed;
        if (pr <= 0)
            continue;
        const ssize_t n = ::recv(fd, dst + done, size - done, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return ReadResult::Closed; // closed by the peer or a socket error
        done += static_cast<std::size_t>(n);
    }
    return ReadResult::Done;
}

ReadResult ReadFrame(Link &link, int fd, std::string &payload)
{
    unsigned char len[4];
    if (const ReadResult r = ReceiveExactly(link, fd, reinterpret_cast<char *>(len), sizeof len);
        r != ReadResult::Done)
        return r;
    const auto n = ParseFrameLength(len);
    if (!n)
        return ReadResult::BadLength;
    payload.assign(*n, '\0');
    return ReceiveExactly(link, fd, payload.data(), payload.size());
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

// Connects to the bridge (connection icon 4, then 3).
LinkOutcome OpenConnection(Link &link, Socket &sock, const std::string &hostPort,
                           std::string &Answer)
{
    Session &S = link.session();
    const TcpClientSettings &to = S.IdTCPClient1;
    link.SetConnectionIcon(4);
    S.ShowStatus("Connecting to " + to.Host, 1);
    std::string message;
    switch (Connect(sock, to.Host, to.Port, to.BoundIP, message)) {
    case ConnectResult::Ok:
        break;
    case ConnectResult::SocketError:
        link.SetConnectionIcon(0);
        Answer = "Error#7 Соединение по TCP/IP не доступно.\r\n "_w + message + "\r\n" + hostPort;
        return LinkOutcome::NoConnection;
    case ConnectResult::OtherFailure:
        S.ShowStatus("Соединение по TCP/IP не доступно. with "_w + to.Host, 1);
        link.SetConnectionIcon(0);
        Answer = "Error#8Соединение по TCP/IP не доступно.\r\n UNKNOWN ERROR\r\n"_w + hostPort;
        return LinkOutcome::NoConnection;
    }
    if (sock.fd < 0) {
        Answer = "Error#9 Unable to connect";
        return LinkOutcome::NoConnection;
    }
    link.SetConnectionIcon(3);
    return LinkOutcome::Answered;
}

// The request frame out, the answer frame back, unpacked; the report cache
// and `DataStamp` from a good answer.
LinkOutcome Transfer(Link &link, Socket &sock, const std::string &packed, char Kind,
                     const std::string &hostPort, std::string &Answer)
{
    Session &S = link.session();
    const std::string &host = S.IdTCPClient1.Host;
    std::string message;
    QElapsedTimer clock;
    clock.start();
    if (!SendAll(sock.fd, EncodeFrame(packed), message)) {
        // The request never reached the bridge whole: a link failure like a
        // refused connection, reported the same way.
        link.SetConnectionIcon(0);
        Answer = "Error#7 Соединение по TCP/IP не доступно.\r\n "_w + message + "\r\n" + hostPort;
        return LinkOutcome::NoConnection;
    }
    link.ShowTransferRate(TransferRate(clock.elapsed(), static_cast<std::int64_t>(packed.size())),
                          0);

    link.SetConnectionIcon(5);
    S.ShowStatus("Waiting for reply from " + host, 1);
    std::string payload;
    clock.start();
    const ReadResult read = ReadFrame(link, sock.fd, payload);
    const qint64 readMs = clock.elapsed();
    if (read != ReadResult::Done) {
        S.ShowStatus("Can not wait for answer from " + host, 1);
        link.SetConnectionIcon(0);
        Answer = ConnectionClosedAnswer();
        return OutcomeOfRead(read);
    }
    sock.Close();

    S.ShowStatus("Расшифровка..."_w, 1);
    std::string text = payload;
    const LinkOutcome unpacked = UnpackAnswer(text);
    link.ShowTransferRate(TransferRate(readMs, static_cast<std::int64_t>(text.size())), 1);
    if (unpacked == LinkOutcome::Answered) {
        // Only an answer that unpacks is kept: the export must never find a
        // payload it cannot read, or another request's report.
        if (IsReportLetter(Kind, true))
            StoreReportCache(payload);
        std::size_t bodyPos = 0;
        SplitDataStamp(text, S.DataStamp, bodyPos);
        Answer = DosTextToWin(bodyPos ? std::string_view(text).substr(bodyPos - 1)
                                      : std::string_view(text));
    } else {
        Answer = text; // the library's failure text, as it stands
    }
    link.SetConnectionIcon(3);
    S.ShowStatus("Выполнено."_w, 1);
    return unpacked;
}

} // namespace

TcpBridge::TcpBridge(Link &L) : m_link(L)
{
}

LinkOutcome TcpBridge::Ping(const std::string &host, const std::string &hostPort,
                            std::string &Answer)
{
    constexpr int kPingTimeoutMs = 2000;
    Session &S = m_link.session();
    S.ShowStatus(" Pingigng server " + host, 1);
    const IcmpEchoResult ping = IcmpEcho(host, kPingTimeoutMs);
    switch (ping.kind) {
    case IcmpEchoResult::Reply:
        S.ShowStatus("Ping " + host + "..OK", 1);
        return LinkOutcome::Answered;
    case IcmpEchoResult::NoReply:
        S.ShowStatus("Не могу PINGануть сервер  "_w + host, 1);
        Answer = "Error#3 Не могу PINGануть сервер  "_w + host + "\r\n" +
                 "Соединение по TCP/IP не доступно."_w + " " +
                 "Обратитесь за помощью к системному администратору."_w;
        return LinkOutcome::PingFailed;
    case IcmpEchoResult::SocketError:
        m_link.SetConnectionIcon(0);
        Answer = "Error#5Не могу PINGануть сервер \r\n "_w + ping.Message + "\r\n" + hostPort;
        return LinkOutcome::PingFailed;
    case IcmpEchoResult::OtherFailure:
        break;
    }
    m_link.SetConnectionIcon(0);
    Answer = "Error#6Не могу PINGануть сервер \r\n Не известная ошибка.\r\n"_w + hostPort;
    return LinkOutcome::PingFailed;
}

LinkOutcome TcpBridge::Exchange(const std::string &RequestText, char Kind, const std::string &Dir,
                                std::string &Answer)
{
    Session &S = m_link.session();
    const std::string host = S.IdTCPClient1.Host;
    const std::string hostPort = "Host " + host + " : Port " + std::to_string(S.IdTCPClient1.Port);

    S.ShowStatus("Компрессия..."_w, 1);
    std::string packed = WinToDos("ZRK" + Dir + ".IN" + "\r\n" + RequestText, 255);
    const bool packedOk = PackRequest(S, packed);
    m_link.ShowLinkPanels();
    if (!packedOk) {
        Answer = CompressionErrorAnswer();
        emit m_link.TimeOutTimerStart();
        return LinkOutcome::CompressionError;
    }

    // Every way out of the exchange starts a fresh idle interval, after the
    // hourglass has gone.
    struct TimerRestart {
        Link &link;
        ~TimerRestart() { emit link.TimeOutTimerStart(); }
    } restart{m_link};
    Hourglass hourglass(m_link);
    Socket sock;

    if (S.Regimes.PingBeforeRequest) {
        if (const LinkOutcome o = Ping(host, hostPort, Answer); o != LinkOutcome::Answered)
            return o;
    }
    if (const LinkOutcome o = OpenConnection(m_link, sock, hostPort, Answer);
        o != LinkOutcome::Answered)
        return o;
    return Transfer(m_link, sock, packed, Kind, hostPort, Answer);
}

} // namespace qdm
