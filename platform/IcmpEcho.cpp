/*
 * Sends one ICMP echo to an IPv4 address and waits for the matching reply, through a datagram
 * socket, a raw socket or the ping program. IcmpEcho resolves the host, then tries the routes the
 * options allow in that order. Each wait is cut into slices of at most 50 ms by SliceLeft, so the
 * Cancel flag is checked between them against a deadline fixed once. Sockets and the pipe's read
 * end are closed by the Fd guard on every return path.
 */
#include "platform/IcmpEcho.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qdm {

namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait, so that a cancel is seen soon.
constexpr int kSliceMs = 50;

// Closes its descriptor when it leaves scope; -1 means nothing to close.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool Cancelled(const IcmpEchoOptions &O)
{
    return O.Cancel && O.Cancel->load();
}

// Milliseconds left until Deadline, at most one slice; 0 when it passed.
int SliceLeft(Clock::time_point Deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now()).count();
    // Example: 120 ms left gives 50, 30 ms gives 30, and a passed deadline gives 0.
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, kSliceMs));
}

int RoundedMs(Clock::duration D)
{
    // Rounds to the nearest millisecond, halves away from zero: 12.5 ms gives 13.
    return static_cast<int>(std::lround(std::chrono::duration<double, std::milli>(D).count()));
}

IcmpEchoResult Failure(IcmpEchoResult::Kind Kind, int Errno)
{
    IcmpEchoResult r;
    r.kind = Kind;
    r.Message = std::strerror(Errno);
    return r;
}

// Sequence numbers differ between the echoes of one process, so that
// replies to two echoes in flight (of two threads) are told apart.
std::uint16_t NextSequence()
{
    // Starts from the low 16 bits of the process id and wraps modulo 65536. The pre-increment
    // means the first echo uses that value plus one.
    static std::atomic<std::uint16_t> seq{static_cast<std::uint16_t>(::getpid())};
    return ++seq;
}

// One echo through an open ICMP socket; Raw: the socket delivers the IP
// header too, and replies to others' echoes.
IcmpEchoResult EchoThroughSocket(int Fd, bool Raw, const sockaddr_in &To, const IcmpEchoOptions &O)
{
    const std::uint16_t id = static_cast<std::uint16_t>(::getpid() & 0xFFFF);
    const std::uint16_t seq = NextSequence();
    // Eight header bytes and 32 payload bytes. Code and checksum start at zero; the checksum is
    // summed over the zeros, then filled in.
    unsigned char pkt[8 + 32]{};
    pkt[0] = ICMP_ECHO;
    pkt[4] = static_cast<unsigned char>(id >> 8);
    pkt[5] = static_cast<unsigned char>(id & 0xFF);
    pkt[6] = static_cast<unsigned char>(seq >> 8);
    pkt[7] = static_cast<unsigned char>(seq & 0xFF);
    for (std::size_t i = 8; i < sizeof pkt; ++i)
        pkt[i] = static_cast<unsigned char>('a' + i % 26);
    const std::uint16_t sum = IcmpChecksum(pkt, sizeof pkt);
    pkt[2] = static_cast<unsigned char>(sum >> 8);
    pkt[3] = static_cast<unsigned char>(sum & 0xFF);

    const Clock::time_point sent = Clock::now();
    if (::sendto(Fd, pkt, sizeof pkt, 0, reinterpret_cast<const sockaddr *>(&To), sizeof To) < 0)
        return Failure(IcmpEchoResult::SocketError, errno);

    IcmpEchoResult r;
    // The deadline counts from sending, so time spent skipping other packets uses up the time-out.
    // A TimeoutMs of 0 ends as NoReply at once.
    const Clock::time_point deadline = sent + std::chrono::milliseconds(O.TimeoutMs);
    for (;;) {
        const int slice = SliceLeft(deadline);
        if (slice == 0 || Cancelled(O)) {
            r.kind = IcmpEchoResult::NoReply;
            return r;
        }
        pollfd p{Fd, POLLIN, 0};
        const int pr = ::poll(&p, 1, slice);
        if (pr < 0 && errno == EINTR)
            continue;
        if (pr < 0)
            return Failure(IcmpEchoResult::SocketError, errno);
        // Nothing arrived in this slice; loop to check the deadline and cancel again.
        if (pr == 0)
            continue;
        unsigned char buf[1500];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n =
            ::recvfrom(Fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
        // The arrival time is taken before the checks, so filtering does not add to RoundTripMs.
        const Clock::time_point came = Clock::now();
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return Failure(IcmpEchoResult::SocketError, errno);
        }
        const unsigned char *icmp = buf;
        std::size_t len = static_cast<std::size_t>(n);
        if (Raw) {
            if (len < 20)
                continue;
            // The low nibble of the first byte counts the IP header in 32-bit words: 0x45 gives 20
            // bytes.
            const std::size_t ihl = static_cast<std::size_t>(buf[0] & 0x0F) * 4;
            if (len < ihl + 8)
                continue;
            icmp += ihl;
            len -= ihl;
        }
        // Only an echo reply from the address that was echoed counts; anything else is skipped and
        // the wait goes on.
        if (len < 8 || from.sin_addr.s_addr != To.sin_addr.s_addr || icmp[0] != ICMP_ECHOREPLY)
            continue;
        const std::uint16_t rid = static_cast<std::uint16_t>(icmp[4] << 8 | icmp[5]);
        const std::uint16_t rseq = static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]);
        // A datagram socket's identifier is the kernel's, which filters for us.
        if ((Raw && rid != id) || rseq != seq)
            continue;
        r.kind = IcmpEchoResult::Reply;
        r.RoundTripMs = RoundedMs(came - sent);
        return r;
    }
}

int OpenIcmpSocket(bool Raw)
{
    // SOCK_CLOEXEC keeps the socket from passing to a spawned program.
    return ::socket(AF_INET, (Raw ? SOCK_RAW : SOCK_DGRAM) | SOCK_CLOEXEC, IPPROTO_ICMP);
}

std::string DottedOf(const sockaddr_in &To)
{
    char dotted[INET_ADDRSTRLEN] = "";
    ::inet_ntop(AF_INET, &To.sin_addr, dotted, sizeof dotted);
    return dotted;
}

// One echo by the ping program: "ping -n -c 1 -W seconds -- address", its
// report read from its output; the program is stopped when the time-out
// passes or the wait is called off.
IcmpEchoResult EchoThroughProgram(const std::string &Address, const IcmpEchoOptions &O)
{
    if (::access(O.PingProgram.c_str(), X_OK) != 0)
        return Failure(IcmpEchoResult::SocketError, errno);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return Failure(IcmpEchoResult::SocketError, errno);
    Fd readEnd;
    readEnd.fd = out[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Seconds rounded up, at least one: 1500 ms gives 2, and 0 gives 1.
    const std::string wait = std::to_string(std::max(1, (O.TimeoutMs + 999) / 1000));
    const char *argv[] = {O.PingProgram.c_str(), "-n",   "-c", "1", "-W", wait.c_str(), "--",
                          Address.c_str(),       nullptr};
    // The C locale keeps the report in the untranslated wording that PingReportRoundTrip looks
    // for.
    const char *envp[] = {"LC_ALL=C", nullptr};
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, O.PingProgram.c_str(), &actions, nullptr,
                      const_cast<char *const *>(argv), const_cast<char *const *>(envp));
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0)
        return Failure(IcmpEchoResult::SocketError, spawned);

    std::string report;
    // The extra half second leaves ping room to give up by its own -W.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(O.TimeoutMs + 500);
    bool ended = false;
    while (!ended) {
        const int slice = SliceLeft(deadline);
        if (slice == 0 || Cancelled(O))
            break;
        pollfd p{readEnd.fd, POLLIN, 0};
        const int pr = ::poll(&p, 1, slice);
        if (pr < 0 && errno != EINTR)
            break;
        if (pr <= 0)
            continue;
        char buf[1024];
        const ssize_t n = ::read(readEnd.fd, buf, sizeof buf);
        // Output is no longer kept once 64 KiB is reached (the last chunk may pass it), but
        // reading goes on so the child is not blocked by a full pipe.
        if (n > 0 && report.size() < 65536)
            report.append(buf, static_cast<std::size_t>(n));
        ended = n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN);
    }
    // A program still running at the deadline or on cancel is killed; either way it is reaped
    // below.
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    IcmpEchoResult r;
    const auto ms = PingReportRoundTrip(report);
    // Exit 0 with a parsed time is a reply. A kill or exit status 1 is no reply. Anything else,
    // such as another status or death by a signal, is an error.
    if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ms) {
        r.kind = IcmpEchoResult::Reply;
        r.RoundTripMs = *ms;
    } else if (!ended || (WIFEXITED(status) && WEXITSTATUS(status) == 1)) {
        r.kind = IcmpEchoResult::NoReply;
    } else {
        r.kind = IcmpEchoResult::SocketError;
        r.Message = O.PingProgram + " failed";
    }
    return r;
}

} // namespace

std::uint16_t IcmpChecksum(const unsigned char *P, std::size_t N)
{
    std::uint32_t sum = 0;
    // Bytes pair high byte first, and an odd last byte is padded with a zero low byte. Example:
    // {0x08, 0x00} sums to 0x0800 and gives 0xF7FF.
    for (std::size_t i = 0; i + 1 < N; i += 2)
        sum += static_cast<std::uint32_t>(P[i] << 8 | P[i + 1]);
    if (N & 1)
        sum += static_cast<std::uint32_t>(P[N - 1] << 8);
    // Carries above 16 bits are folded back until none remain.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

std::optional<int> PingReportRoundTrip(const std::string &Report)
{
    std::size_t at = Report.find(" time=");
    if (at == std::string::npos) {
        if (Report.find(" time<") != std::string::npos)
            return 0;
        return std::nullopt;
    }
    at += 6;
    std::size_t end = at;
    // Takes the digits and dots after "time=", then requires " ms": "time=12.3 ms" gives 12, while
    // "time=12.3ms" gives nullopt.
    while (end < Report.size() &&
           ((Report[end] >= '0' && Report[end] <= '9') || Report[end] == '.'))
        ++end;
    if (end == at || Report.compare(end, 3, " ms") != 0)
        return std::nullopt;
    const double ms = std::strtod(Report.substr(at, end - at).c_str(), nullptr);
    // Times above an hour are refused, so the conversion to int stays in range.
    if (!std::isfinite(ms) || ms > 3600e3)
        return std::nullopt;
    return static_cast<int>(std::lround(ms));
}

IcmpEchoResult IcmpEcho(const std::string &Host, const IcmpEchoOptions &Options)
{
    IcmpEchoResult r;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *res = nullptr;
    // Only IPv4 is asked for, and the first result is used. An empty name or a failed lookup
    // returns the default OtherFailure with no message.
    if (Host.empty() || ::getaddrinfo(Host.c_str(), nullptr, &hints, &res) != 0 || !res)
        return r; // OtherFailure
    sockaddr_in to{};
    std::memcpy(&to, res->ai_addr, sizeof to);
    ::freeaddrinfo(res);

    if (Options.Route == IcmpRoute::PingProgram)
        return EchoThroughProgram(DottedOf(to), Options);
    // The route asked for, or the first of the sockets that opens.
    int lastError = 0;
    // raw false is the datagram socket, tried first; each pass skips the socket the requested
    // route rules out. Once a socket opens, its result is final, even NoReply.
    for (const bool raw : {false, true}) {
        if (Options.Route == (raw ? IcmpRoute::Datagram : IcmpRoute::Raw))
            continue;
        Fd s;
        s.fd = OpenIcmpSocket(raw);
        if (s.fd >= 0)
            return EchoThroughSocket(s.fd, raw, to, Options);
        lastError = errno;
    }
    // A named socket route that failed reports that socket's errno; only Auto falls back to the
    // program.
    if (Options.Route != IcmpRoute::Auto)
        return Failure(IcmpEchoResult::SocketError, lastError);
    return EchoThroughProgram(DottedOf(to), Options);
}

IcmpEchoResult IcmpEcho(const std::string &Host, int TimeoutMs)
{
    IcmpEchoOptions o;
    o.TimeoutMs = TimeoutMs;
    return IcmpEcho(Host, o);
}

} // namespace qdm
