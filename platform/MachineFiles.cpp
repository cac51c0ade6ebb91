/*
 * Reads the machine's facts from files under a root directory, plus a few system calls.
 * MachineFiles joins its root to relative paths and reads bounded amounts of text. The free
 * readers build on Text and Line and parse what they get: os-release pairs, kernel strings,
 * processor blocks and firmware fields. The network helpers ask the system directly and ignore the
 * root.
 */
#include "platform/MachineFiles.h"

#include "platform/BlankTrim.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace qdm {

namespace {

// The value of an os-release line: quotes removed, "\x" kept as "x".
std::string Unquoted(const std::string &v)
{
    // Only a value wrapped in a matching pair of quotes is changed. For "a\"b" in quotes, the
    // backslash at index 2 is skipped and the quote after it is kept, giving a"b. A backslash
    // right before the closing quote stays, because i + 2 < size fails there.
    if (v.size() < 2 || (v.front() != '"' && v.front() != '\'') || v.back() != v.front())
        return v;
    std::string out;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        if (v[i] == '\\' && i + 2 < v.size())
            ++i;
        out += v[i];
    }
    return out;
}

} // namespace

// The root always ends in "/", so m_root + Path joins without a check. An empty root becomes "/",
// which ReadKernel takes as the real machine.
MachineFiles::MachineFiles(std::string Root) : m_root(std::move(Root))
{
    if (m_root.empty() || m_root.back() != '/')
        m_root += '/';
}

std::optional<std::string> MachineFiles::Text(const std::string &Path, std::size_t MaxBytes) const
{
    const std::string full = m_root + Path;
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::string data;
    char buf[8192];
    bool ok = true;
    // Each read asks for no more than what is left of MaxBytes, so the text never grows past it.
    // End of file (n == 0) stops the loop. An interrupted read is retried, and any other error
    // drops what was read. MaxBytes 0 gives an empty string, not nullopt.
    while (data.size() < MaxBytes) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, MaxBytes - data.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return data;
}

std::optional<std::string> MachineFiles::Line(const std::string &Path) const
{
    const auto text = Text(Path);
    if (!text)
        return std::nullopt;
    // With no newline, find gives npos and substr keeps the whole text.
    return TrimmedOfBlanks(text->substr(0, text->find('\n')));
}

std::map<std::string, std::string> ReadOsRelease(const MachineFiles &Files)
{
    std::map<std::string, std::string> fields;
    auto text = Files.Text("etc/os-release", 16384);
    // The second path is read only when the first is missing or unreadable. An empty first file
    // counts as read.
    if (!text)
        text = Files.Text("usr/lib/os-release", 16384);
    if (!text)
        return fields;
    std::size_t pos = 0;
    while (pos < text->size()) {
        std::size_t end = text->find('\n', pos);
        if (end == std::string::npos)
            end = text->size();
        const std::string line = TrimmedOfBlanks(text->substr(pos, end - pos));
        // A last line without a newline puts pos past the end, which ends the loop.
        pos = end + 1;
        const auto eq = line.find('=');
        // A line whose key would be empty or that has no "=" is skipped. A key seen twice keeps
        // its last value, since the map is assigned.
        if (line.empty() || line[0] == '#' || eq == std::string::npos || eq == 0)
            continue;
        fields[line.substr(0, eq)] = Unquoted(line.substr(eq + 1));
    }
    return fields;
}

KernelFacts ReadKernel(const MachineFiles &Files)
{
    KernelFacts k;
    k.OsType = Files.Line("proc/sys/kernel/ostype").value_or("");
    k.Release = Files.Line("proc/sys/kernel/osrelease").value_or("");
    k.Version = Files.Line("proc/sys/kernel/version").value_or("");
    k.Machine = Files.Line("proc/sys/kernel/arch").value_or("");
    utsname u{};
    // uname describes the running machine, so it fills gaps only when the root is "/". Under a
    // test tree the fields stay as the files gave them.
    if (Files.Root() == "/" && ::uname(&u) == 0) {
        if (k.OsType.empty())
            k.OsType = u.sysname;
        if (k.Release.empty())
            k.Release = u.release;
        if (k.Version.empty())
            k.Version = u.version;
        if (k.Machine.empty())
            k.Machine = u.machine;
    }
    return k;
}

std::optional<std::vector<CpuBlock>> ReadCpuInfo(const MachineFiles &Files)
{
    const auto text = Files.Text("proc/cpuinfo", 1 << 20);
    if (!text)
        return std::nullopt;
    // Begins with one open block. A blank line opens the next block only when the current one has
    // fields, so runs of blank lines make no empty blocks. A trailing empty block is dropped
    // below.
    std::vector<CpuBlock> blocks(1);
    std::size_t pos = 0;
    while (pos < text->size()) {
        std::size_t end = text->find('\n', pos);
        if (end == std::string::npos)
            end = text->size();
        const std::string line = text->substr(pos, end - pos);
        pos = end + 1;
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            if (TrimmedOfBlanks(line).empty() && !blocks.back().empty())
                blocks.emplace_back();
            continue;
        }
        const std::string key = TrimmedOfBlanks(line.substr(0, colon));
        // emplace keeps the first value when a key repeats inside one block.
        if (!key.empty())
            blocks.back().emplace(key, TrimmedOfBlanks(line.substr(colon + 1)));
    }
    if (blocks.back().empty())
        blocks.pop_back();
    return blocks;
}

int CpuNumber(const CpuBlock &Block, const std::string &Key)
{
    const auto it = Block.find(Key);
    if (it == Block.end())
        return -1;
    const std::string &v = it->second;
    // A prefix test for "0x". A value starting "0X" is read as decimal and gives 0.
    const bool hex = v.rfind("0x", 0) == 0;
    const int base = hex ? 16 : 10;
    long n = 0;
    std::size_t i = hex ? 2 : 0;
    const std::size_t first = i;
    // Hex digits run the loop; in decimal a letter ends it. Examples: "0x41" gives 65, "12abc"
    // gives 12, "0x" and "abc" give -1 because no digit was taken. Values are capped at
    // 0x7FFFFFFF, so the int cast cannot overflow.
    for (; i < v.size() && std::isxdigit(static_cast<unsigned char>(v[i])); ++i) {
        if (!hex && !std::isdigit(static_cast<unsigned char>(v[i])))
            break;
        const int d = std::isdigit(static_cast<unsigned char>(v[i]))
                          ? v[i] - '0'
                          : std::tolower(v[i]) - 'a' + 10;
        n = std::min<long>(n * base + d, 0x7FFFFFFF);
    }
    return i == first ? -1 : static_cast<int>(n);
}

std::optional<std::string> DmiField(const MachineFiles &Files, const std::string &Name)
{
    return Files.Line("sys/class/dmi/id/" + Name);
}

std::optional<std::uint64_t> FileSystemId(const MachineFiles &Files, std::string &Why)
{
    struct statvfs st {};
    if (::statvfs(Files.Root().c_str(), &st) != 0) {
        Why = std::strerror(errno);
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(st.f_fsid);
}

std::vector<InterfaceAddress> InterfaceAddresses()
{
    std::vector<InterfaceAddress> list;
    ifaddrs *ifs = nullptr;
    if (::getifaddrs(&ifs) != 0)
        return list;
    for (ifaddrs *p = ifs; p; p = p->ifa_next) {
        // getifaddrs lists an interface once per address family and may give no address. Only IPv4
        // entries are kept.
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET)
            continue;
        InterfaceAddress a;
        a.Name = p->ifa_name ? p->ifa_name : "";
        a.Address = ntohl(reinterpret_cast<const sockaddr_in *>(p->ifa_addr)->sin_addr.s_addr);
        a.Up = (p->ifa_flags & IFF_UP) != 0;
        a.Loopback = (p->ifa_flags & IFF_LOOPBACK) != 0;
        list.push_back(a);
    }
    ::freeifaddrs(ifs);
    return list;
}

std::vector<std::uint32_t> HostNameAddresses()
{
    std::vector<std::uint32_t> list;
    char host[256] = "";
    // Passing one byte less leaves the last zero of the initializer in place, so a truncated name
    // stays terminated.
    if (::gethostname(host, sizeof host - 1) != 0)
        return list;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Fixing the socket type gives each address once rather than once per socket type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *res = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &res) != 0)
        return list;
    for (addrinfo *p = res; p; p = p->ai_next)
        list.push_back(ntohl(reinterpret_cast<const sockaddr_in *>(p->ai_addr)->sin_addr.s_addr));
    ::freeaddrinfo(res);
    return list;
}

} // namespace qdm
