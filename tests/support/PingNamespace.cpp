/*
 * Builds a private network namespace for echo tests. The constructor moves the calling thread into
 * a new namespace, brings up the loopback, creates the tunnel, tries a netem delay and starts the
 * responder, stopping with m_why set at the first step that fails. Answer runs in the responder
 * thread, reading raw IPv4 packets from the tunnel and writing delayed replies back. The
 * destructor joins the responder, then closes the tunnel, then returns the thread to the namespace
 * saved by Enter.
 */
#include "PingNamespace.h"

#include "platform/IcmpEcho.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qdm::test {

namespace {

void PutChecksum(unsigned char *at, std::uint16_t sum)
{
    at[0] = static_cast<unsigned char>(sum >> 8);
    at[1] = static_cast<unsigned char>(sum & 0xFF);
}

// Sets flags, an address or a netmask of an interface through a socket of
// the current namespace.
bool InterfaceIoctl(const char *Name, unsigned long Request, ifreq &R)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    // IFNAMSIZ - 1 keeps the last byte as the zero that the callers' value-initialised ifreq
    // holds.
    std::strncpy(R.ifr_name, Name, IFNAMSIZ - 1);
    const bool ok = ::ioctl(s, Request, &R) == 0;
    ::close(s);
    return ok;
}

bool BringUp(const char *Name)
{
    ifreq r{};
    if (!InterfaceIoctl(Name, SIOCGIFFLAGS, r))
        return false;
    // The current flags are read first so that adding up and running keeps the others.
    r.ifr_flags = static_cast<short>(r.ifr_flags | IFF_UP | IFF_RUNNING);
    return InterfaceIoctl(Name, SIOCSIFFLAGS, r);
}

bool SetAddress(const char *Name, unsigned long Request, const char *Dotted)
{
    ifreq r{};
    auto *a = reinterpret_cast<sockaddr_in *>(&r.ifr_addr);
    a->sin_family = AF_INET;
    ::inet_pton(AF_INET, Dotted, &a->sin_addr);
    return InterfaceIoctl(Name, Request, r);
}

// "tc qdisc add dev lo root netem delay 10ms"; false where tc or netem is missing.
bool NetemDelay()
{
    const char *argv[] = {"tc",   "qdisc", "add",   "dev",  "lo",
                          "root", "netem", "delay", "10ms", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // tc's output and errors go to /dev/null, so a failing tc leaves nothing in the test log.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc =
        ::posix_spawnp(&pid, "tc", &actions, nullptr, const_cast<char *const *>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    // waitpid is retried when a signal interrupts it; only a normal exit with status 0 counts.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

PingNamespace::PingNamespace()
{
    if (!Enter())
        return;
    if (!BringUp("lo")) {
        m_why = std::string("the loopback does not come up: ") + std::strerror(errno);
        return;
    }
    if (!OpenTunnel())
        return;
    // When netem fails, m_delayBy stays "tunnel" and DelayedHost gives the tunnel's 10.77.0.2.
    if (NetemDelay())
        m_delayBy = "netem";
    // Datagram echo sockets for every group, as many systems allow them.
    if (const int fd = ::open("/proc/sys/net/ipv4/ping_group_range", O_WRONLY | O_CLOEXEC);
        fd >= 0) {
        [[maybe_unused]] const ssize_t w = ::write(fd, "0 2147483647", 12);
        ::close(fd);
    }
    // Started last, after the unshare, so the responder lives in the new namespace with m_tun
    // already open.
    m_responder = std::thread([this] { Answer(); });
}

PingNamespace::~PingNamespace()
{
    // Answer polls with a 50 ms timeout and checks m_stop between polls, so the join waits about
    // that long plus one reply's delay.
    m_stop = true;
    if (m_responder.joinable())
        m_responder.join();
    if (m_tun >= 0)
        ::close(m_tun);
    if (m_entered)
        ::setns(m_ownNamespace, CLONE_NEWNET);
    if (m_ownNamespace >= 0)
        ::close(m_ownNamespace);
}

bool PingNamespace::Enter()
{
    // Opened before unshare so the destructor can go back with setns.
    m_ownNamespace = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (m_ownNamespace < 0) {
        m_why =
            std::string("the thread's network namespace cannot be opened: ") + std::strerror(errno);
        return false;
    }
    if (::unshare(CLONE_NEWNET) != 0) {
        m_why = std::string("no right to make a network namespace (needs CAP_SYS_ADMIN): ") +
                std::strerror(errno);
        return false;
    }
    m_entered = true;
    return true;
}

bool PingNamespace::OpenTunnel()
{
    m_tun = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    ifreq r{};
    // IFF_NO_PI makes each read and write a bare IP packet, which is why Answer finds the IPv4
    // header at offset 0.
    r.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(r.ifr_name, "qdmtun0", IFNAMSIZ - 1);
    if (m_tun < 0 || ::ioctl(m_tun, TUNSETIFF, &r) != 0 ||
        !SetAddress("qdmtun0", SIOCSIFADDR, "10.77.0.1") ||
        !SetAddress("qdmtun0", SIOCSIFNETMASK, "255.255.255.0") || !BringUp("qdmtun0")) {
        m_why = std::string("no tunnel device in the namespace: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// Echo requests to 10.77.0.2 come back as replies 10 ms later; everything
// else that reaches the tunnel is dropped.
void PingNamespace::Answer()
{
    in_addr delayed{};
    ::inet_pton(AF_INET, "10.77.0.2", &delayed);
    unsigned char pkt[2048];
    while (!m_stop) {
        pollfd p{m_tun, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = ::read(m_tun, pkt, sizeof pkt);
        // 28 bytes is the least IPv4 header (20) plus an ICMP echo header (8); byte 0's high
        // nibble is the version, byte 9 the protocol.
        if (n < 28 || (pkt[0] >> 4) != 4 || pkt[9] != IPPROTO_ICMP)
            continue;
        const std::size_t ihl = static_cast<std::size_t>(pkt[0] & 0x0F) * 4;
        if (static_cast<std::size_t>(n) < ihl + 8 || pkt[ihl] != 8 ||
            std::memcmp(pkt + 16, &delayed, 4) != 0)
            continue;
        // The sleep blocks the only responder, so echoes arriving together are answered one after
        // another.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        unsigned char from[4];
        std::memcpy(from, pkt + 12, 4);
        // Source (bytes 12 to 15) and destination swap so the reply goes back to the sender.
        std::memcpy(pkt + 12, pkt + 16, 4);
        std::memcpy(pkt + 16, from, 4);
        // The field is zeroed before the header is summed, so the old checksum does not enter the
        // new one.
        pkt[10] = pkt[11] = 0;
        PutChecksum(pkt + 10, IcmpChecksum(pkt, ihl));
        unsigned char *icmp = pkt + ihl;
        // The new type changes the ICMP checksum, which is recomputed over the whole message with
        // its field zeroed. Identifier, sequence and data go back unchanged.
        icmp[0] = 0; // echo reply
        icmp[2] = icmp[3] = 0;
        PutChecksum(icmp + 2, IcmpChecksum(icmp, static_cast<std::size_t>(n) - ihl));
        [[maybe_unused]] const ssize_t w = ::write(m_tun, pkt, static_cast<std::size_t>(n));
    }
}

} // namespace qdm::test
