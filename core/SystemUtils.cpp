/*
 * Answers the machine queries of the header from files read through MachineFiles and from the
 * interface list. The release fields and the kernel release give the system's name and version
 * numbers, the first cpuinfo block gives a processor type, architecture and level, and the
 * file-system id gives a volume serial. ProcessorTypeName and BuildNumberText then format these by
 * an OS code, which WindowsVersionName sets to LinuxVersionCode. The address helpers split
 * "host:port" text and pick one IPv4 address, which turns into dotted text only at the end.
 */
#include "core/SystemUtils.h"

#include "core/DebugLog.h"
#include "core/TextHelpers.h"
#include "core/Win1251.h"

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>

namespace qdm {
namespace {

bool IsLoopback(std::uint32_t a)
{
    return (a >> 24) == 127;
}

std::string Dotted(std::uint32_t a)
{
    in_addr n{};
    // inet_ntop wants network byte order, hence htonl: 0x7F000001 prints as 127.0.0.1.
    n.s_addr = htonl(a);
    char buf[INET_ADDRSTRLEN] = "";
    if (!inet_ntop(AF_INET, &n, buf, sizeof buf))
        return "0.0.0.0";
    return buf;
}

// The leading decimal number of S from Pos on; Pos moves past it. -1 when
// there is no digit there.
int LeadingNumber(const std::string &S, std::size_t &Pos)
{
    // Pos stays where it is when no digit is there, so the caller can stop at that point.
    if (Pos >= S.size() || S[Pos] < '0' || S[Pos] > '9')
        return -1;
    long v = 0;
    while (Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9') {
        v = v * 10 + (S[Pos++] - '0');
        // The value is clamped at INT_MAX so a long run of digits cannot overflow; the rest of the
        // digits are still consumed.
        if (v > 0x7FFFFFFF)
            v = 0x7FFFFFFF;
    }
    return static_cast<int>(v);
}

} // namespace

void WindowsVersionName(const MachineFiles &Machine, OsVersionInfo &VersionInfo, std::string &Name,
                        int &Code)
{
    const auto release = ReadOsRelease(Machine);
    const KernelFacts kernel = ReadKernel(Machine);
    const auto field = [&](const char *key) {
        const auto it = release.find(key);
        return it == release.end() ? std::string() : TrimCopy(it->second);
    };
    Name = field("NAME");
    if (Name.empty())
        Name = field("PRETTY_NAME");
    if (Name.empty())
        Name = kernel.OsType.empty() ? "Linux" : kernel.OsType;
    Name = Utf8ToWin(Name.substr(0, 128));

    // Reset first, so numbers missing from the kernel release stay 0 and PlatformId stays -1.
    VersionInfo = OsVersionInfo{};
    std::size_t pos = 0;
    int *numbers[] = {&VersionInfo.MajorVersion, &VersionInfo.MinorVersion,
                      &VersionInfo.BuildNumber};
    // Up to three dot-separated numbers: "6.1.76-amd64" gives 6, 1, 76 and stops at the '-', while
    // "5.15" leaves the build at 0.
    for (int *n : numbers) {
        const int v = LeadingNumber(kernel.Release, pos);
        if (v < 0)
            break;
        *n = v;
        if (pos >= kernel.Release.size() || kernel.Release[pos] != '.')
            break;
        ++pos;
    }
    std::string pack = field("VERSION");
    if (pack.empty())
        pack = field("VERSION_ID");
    // The text is converted first and then cut to 128 characters.
    VersionInfo.ServicePack = Utf8ToWin(pack).substr(0, 128);
    Code = LinuxVersionCode;
}

SystemProcessor ReadSystemProcessor(const MachineFiles &Machine)
{
    SystemProcessor p;
    const auto blocks = ReadCpuInfo(Machine);
    // Without cpuinfo blocks the defaults stay: type 0, architecture 0xFFFF, level 0.
    if (!blocks || blocks->empty())
        return p;
    const CpuBlock &first = blocks->front();
    // An x86 block is known by its "cpu family" or "vendor_id" key; only the first block is read.
    if (first.count("cpu family") || first.count("vendor_id")) {
        const int family = CpuNumber(first, "cpu family");
        p.Architecture = 0;
        p.Level = static_cast<std::uint16_t>(family < 0 ? 0 : family);
        // A family of 3 or less (a negative one included) gives 386, 4 gives 486, 5 gives 586, and
        // 6 or more gives 686.
        p.ProcessorType = family <= 3 ? 386 : family == 4 ? 486 : family == 5 ? 586 : 686;
        return p;
    }
    // Otherwise the ARM architecture number decides: 8 or more is ARM64 (12), lower is ARM (5).
    // Without that number the architecture stays unknown and ProcessorType stays 0.
    const int arch = CpuNumber(first, "CPU architecture");
    if (arch >= 0) {
        p.Architecture = arch >= 8 ? 12 : 5;
        p.Level = static_cast<std::uint16_t>(arch);
    }
    return p;
}

std::string ProcessorTypeName(int OsCode, const SystemProcessor &Processor,
                              std::uint16_t &Architecture, std::uint16_t &Level)
{
    // The index in the table is the level: 586 gives level 5 and "Intel 586", and 86 gives "Intel
    // 086". An ARM processor, whose type is 0, gives "null" with level 0.
    if (OsCode == -1 || (OsCode >= 1 && OsCode <= 3)) {
        static const int kTypes[] = {86, 186, 286, 386, 486, 586, 686};
        Architecture = 0;
        for (int i = 0; i < 7; ++i)
            if (Processor.ProcessorType == kTypes[i]) {
                Level = static_cast<std::uint16_t>(i);
                char name[16];
                std::snprintf(name, sizeof name, "Intel %03d", kTypes[i]);
                return name;
            }
        Level = 0;
        return "null";
    }
    // On these codes Architecture and Level are left unchanged.
    if (OsCode != 5 && OsCode != 6)
        return {};
    // Here the x86 level is the cpu family, so a family of 6 gives "Intel Undefined (6)".
    // Architectures above 4, such as ARM (5), ARM64 (12) and 0xFFFF, give ''.
    Architecture = Processor.Architecture;
    Level = Processor.Level;
    const std::string level = std::to_string(Level);
    switch (Architecture) {
    case 0:
        switch (Level) {
        case 3:
            return "Intel 386";
        case 4:
            return "Intel 486";
        case 5:
            return "Intel Pentium";
        case 15:
            return "Intel P4";
        default:
            return "Intel Undefined (" + level + ")";
        }
    case 1:
        return Level == 4 ? "MIPS R4000" : "MIPS Undefined";
    case 2:
        if (Level == 21064 || Level == 21066 || Level == 21164)
            return "Alpha " + level;
        return "Alpha Undefined (" + level + ")";
    case 3:
        switch (Level) {
        case 1:
            return "PowerPC 601";
        case 3:
            return "PowerPC 603";
        case 4:
            return "PowerPC 604";
        case 6:
            return "PowerPC 603+";
        case 9:
            return "PowerPC 604+";
        case 20:
            return "PowerPC 620";
        default:
            return "PowerPC Undefined (" + level + ")";
        }
    case 4:
        return "Unknown (4)";
    default:
        return {};
    }
}

std::string BuildNumberText(int OsCode, int Build)
{
    // A build of 65536 + 10 shows as "10" here.
    if (OsCode == -1 || (OsCode >= 1 && OsCode <= 3))
        return std::to_string(Build & 0xFFFF);
    if (OsCode == 5 || OsCode == 6)
        return std::to_string(Build);
    return {};
}

std::string ProcessorRevisionText()
{
    // A fixed text; nothing is read from the machine.
    return "Processor revision is not available in this version.";
}

std::string VolumeSerialText(const std::string &Root, const MachineFiles &Machine)
{
    const std::string r = UpperCaseLatin(TrimCopy(Root));
    if (r != "C:" && r != "C:\\" && r != "C:/") {
        DebugLog("Volume " + Root + ": no such drive");
        return "NULL";
    }
    std::string why;
    const auto id = FileSystemId(Machine, why);
    if (!id) {
        DebugLog("Volume " + Root + ": " + why);
        return "NULL";
    }
    // A 32-bit serial folded from the 64-bit file-system id.
    const auto serial = static_cast<std::uint32_t>(*id ^ (*id >> 32));
    char text[16];
    // An id of 0x0000000100000002 folds to the serial 3, shown as "0000-0003".
    std::snprintf(text, sizeof text, "%04X-%04X", serial >> 16, serial & 0xFFFF);
    return text;
}

std::string HostOfAddress(const std::string &Address)
{
    const std::string a = TrimCopy(Address);
    const auto colon = a.find(':');
    if (colon == std::string::npos)
        return "nil";
    // An address that starts with ':' gives an empty host, not "nil".
    return a.substr(0, colon);
}

int PortOfAddress(const std::string &Address)
{
    const std::string a = TrimCopy(Address);
    const auto colon = a.find(':');
    if (colon == std::string::npos)
        return 0;
    const std::string text = a.substr(colon + 1, 255);
    // Decimal digits, optionally after leading blanks and a sign.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // A text of only blanks, or a lone sign, gives 0.
    if (i == text.size())
        return 0;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        value = value * 10 + (text[i] - '0');
        // The loop stops as soon as the value passes 65535, so a long digit string cannot
        // overflow; "80x" gives 0 at its 'x'.
        if (value > 65535)
            return 0;
    }
    // "-0" and "0" give 0.
    if (negative || value < 1)
        return 0;
    return static_cast<int>(value);
}

std::string ChooseLocalAddress(const std::vector<InterfaceAddress> &Interfaces,
                               const std::vector<std::uint32_t> &HostNameAddresses)
{
    std::vector<std::uint32_t> real;
    const InterfaceAddress *loopback = nullptr;
    // Interfaces that are down are skipped, only the first loopback is kept as the last resort,
    // and the other non-zero addresses are collected in interface order.
    for (const InterfaceAddress &i : Interfaces) {
        if (!i.Up)
            continue;
        if (i.Loopback || IsLoopback(i.Address)) {
            if (!loopback)
                loopback = &i;
        } else if (i.Address != 0) {
            real.push_back(i.Address);
        }
    }
    // A host-name address counts only when an interface holds it; the host-name order decides
    // between several matches.
    for (std::uint32_t a : HostNameAddresses)
        for (std::uint32_t r : real)
            if (a == r)
                return Dotted(a);
    if (!real.empty())
        return Dotted(real.front());
    return loopback ? Dotted(loopback->Address) : "0.0.0.0";
}

std::string LocalIpAddress()
{
    return ChooseLocalAddress(InterfaceAddresses(), HostNameAddresses());
}

} // namespace qdm
