#include "link/TcpBridge.h"

#include "core/AnswerChecks.h"
#include "core/CodePages.h"
#include "core/LoginState.h"
#include "core/UserDialogs.h"
#include "core/Win1251.h"
#include "link/LinkHooks.h"
#include "link/LinkState.h"
#include "link/LinkStatus.h"
#include "link/ReportCache.h"
#include "link/TcpFrame.h"
#include "platform/IcmpEcho.h"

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

constexpr int kPingTimeoutMs = 2000;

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

// Reads exactly `size` bytes. Each time `AnswerWaitMs` passes without the
// bytes being complete, the user is asked whether to wait longer.
bool ReceiveExactly(int fd, char *dst, std::size_t size)
{
    std::size_t done = 0;
    auto deadline = LinkClock::now() + std::chrono::milliseconds(AnswerWaitMs);
    while (done < size) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - LinkClock::now())
                .count();
        if (left <= 0) {
            const BoxAnswer a = Dialogs().Show(BoxKind::Information, {}, WaitMoreQuestion(),
                                               BoxButtons::YesNo, BoxAnswer::No);
            if (a != BoxAnswer::Yes)
                return false;
            deadline = LinkClock::now() + std::chrono::milliseconds(AnswerWaitMs);
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        const int pr = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (pr < 0 && errno != EINTR)
            return false;
        if (pr <= 0)
            continue;
        const ssize_t n = ::recv(fd, dst + done, size - done, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false; // closed by the peer or a socket error
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadFrame(int fd, std::string &payload)
{
    unsigned char len[4];
    if (!ReceiveExactly(fd, reinterpret_cast<char *>(len), sizeof len))
        return false;
    const auto n = ParseFrameLength(len);
    if (!n)
        return false;
    payload.assign(*n, '\0');
    return ReceiveExactly(fd, payload.data(), payload.size());
}

} // namespace

bool TcpSendRequest(const std::string &RequestText, char Kind, const std::string &Dir,
                    std::string &Answer)
{
    const std::string &host = IdTCPClient1.Host;
    const std::string port = std::to_string(IdTCPClient1.Port);
    const std::string hostPort = "Host " + host + " : Port " + port;

    ShowStatus("Компрессия..."_w, 1);
    std::string packed = WinToDos("ZRK" + Dir + ".IN" + "\r\n" + RequestText, 255);
    if (!PackRequest(packed)) {
        Answer = CompressionErrorAnswer();
        linkhooks::StartTimeOutTimer();
        return false;
    }

    CursorKeeper cursor;
    cursor.Hourglass();
    Socket sock;
    auto fail = [&](int icon, std::string answer) {
        if (icon >= 0)
            SetConnectionIcon(icon);
        sock.Close();
        cursor.Restore();
        Answer = std::move(answer);
        linkhooks::StartTimeOutTimer();
        return false;
    };

    if (linkhooks::PingBeforeRequest()) {
        ShowStatus(" Pingigng server " + host, 1);
        const IcmpEchoResult ping = IcmpEcho(host, kPingTimeoutMs);
        switch (ping.kind) {
        case IcmpEchoResult::Reply:
            ShowStatus("Ping " + host + "..OK", 1);
            break;
        case IcmpEchoResult::NoReply:
            ShowStatus("Не могу PINGануть сервер  "_w + host, 1);
            return fail(-1, "Error#3 Не могу PINGануть сервер  "_w + host + "\r\n" +
                                "Соединение по TCP/IP не доступно."_w + " " +
                                "Обратитесь за помощью к системному администратору."_w);
        case IcmpEchoResult::SocketError:
            return fail(0, "Error#5Не могу PINGануть сервер \r\n "_w + ping.Message + "\r\n" +
                               hostPort);
        case IcmpEchoResult::OtherFailure:
            return fail(0, "Error#6Не могу PINGануть сервер \r\n Не известная ошибка.\r\n"_w +
                               hostPort);
        }
    }

    SetConnectionIcon(4);
    ShowStatus("Connecting to " + host, 1);
    std::string message;
    switch (Connect(sock, host, IdTCPClient1.Port, IdTCPClient1.BoundIP, message)) {
    case ConnectResult::Ok:
        break;
    case ConnectResult::SocketError:
        return fail(0, "Error#7 Соединение по TCP/IP не доступно.\r\n "_w + message + "\r\n" +
                           hostPort);
    case ConnectResult::OtherFailure:
        ShowStatus("Соединение по TCP/IP не доступно. with "_w + host, 1);
        return fail(0,
                    "Error#8Соединение по TCP/IP не доступно.\r\n UNKNOWN ERROR\r\n"_w + hostPort);
    }
    if (sock.fd < 0)
        return fail(-1, "Error#9 Unable to connect");

    SetConnectionIcon(3);
    auto t0 = LinkClock::now();
    if (!SendAll(sock.fd, EncodeFrame(packed), message)) {
        // The request never reached the bridge whole: a link failure like
        // a refused connection, reported the same way.
        return fail(0, "Error#7 Соединение по TCP/IP не доступно.\r\n "_w + message + "\r\n" +
                           hostPort);
    }
    auto t1 = LinkClock::now();
    ShowTransferRate(TransferRate(t0, t1, static_cast<std::int64_t>(packed.size())), 0);

    SetConnectionIcon(5);
    ShowStatus("Waiting for reply from " + host, 1);
    std::string payload;
    t0 = LinkClock::now();
    const bool received = ReadFrame(sock.fd, payload);
    t1 = LinkClock::now();
    if (!received) {
        ShowStatus("Can not wait for answer from " + host, 1);
        return fail(0, ConnectionClosedAnswer());
    }
    sock.Close();

    ShowStatus("Расшифровка..."_w, 1);
    std::string text = payload;
    const bool unpacked = UnpackAnswer(text);
    ShowTransferRate(TransferRate(t0, t1, static_cast<std::int64_t>(text.size())), 1);
    if (unpacked) {
        // Only an answer that unpacks is kept: the export must never find a
        // payload it cannot read, or another request's report.
        if (IsReportLetter(Kind, true))
            StoreReportCache(payload);
        std::size_t bodyPos = 0;
        SplitDataStamp(text, DataStamp, bodyPos);
        Answer = DosTextToWin(bodyPos ? std::string_view(text).substr(bodyPos - 1)
                                      : std::string_view(text));
    } else {
        Answer = text; // the library's failure text, as it stands
    }
    SetConnectionIcon(3);
    ShowStatus("Выполнено."_w, 1);
    cursor.Restore();
    linkhooks::StartTimeOutTimer();
    return unpacked;
}

} // namespace qdm
