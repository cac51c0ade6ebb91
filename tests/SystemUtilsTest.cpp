/*
 * Checks the helpers that describe the machine: splitting a "host:port" address, choosing the
 * local IPv4 address, naming the system and processor from release and cpuinfo files, the build
 * number text, and the drive's volume serial. File-reading helpers take MachineFiles over a
 * FakeMachine root, so each case builds its own directory tree. The local-address and volume
 * checks also look at the real machine.
 */
#include "core/SystemUtils.h"

#include "support/FakeMachine.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <regex>

using namespace qdm;

TEST(SystemUtils, HostAndPortOfAddress)
{
    // An address with no colon yields the host "nil". Otherwise the host is the trimmed text
    // before the first colon, even when that is empty. The port is the rest only when it is all
    // digits within 1 to 65535; a second colon, a sign, a letter or an overflowing number gives 0.
    struct Case {
        std::string address, host;
        int port;
    } cases[] = {
        {"server:8080", "server", 8080},
        {"server", "nil", 0},
        {"server:abc", "server", 0},
        {"  server:80 ", "server", 80},
        {"10.0.0.1:1", "10.0.0.1", 1},
        {"h:65535", "h", 65535},
        {"h:65536", "h", 0},
        {"h:0", "h", 0},
        {"h:-80", "h", 0},
        {"h:99999999999999999999", "h", 0},
        {"h:", "h", 0},
        {":80", "", 80},
        {"h:80:90", "h", 0},
        {"h:80x", "h", 0},
        {"", "nil", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HostOfAddress(c.address), c.host) << c.address;
        EXPECT_EQ(PortOfAddress(c.address), c.port) << c.address;
    }
}

TEST(SystemUtils, LocalIpAddressIsDottedIPv4)
{
    const std::string ip = LocalIpAddress();
    in_addr a{};
    // Whatever interfaces this machine has, the answer parses as a dotted IPv4 address.
    EXPECT_EQ(inet_pton(AF_INET, ip.c_str(), &a), 1) << ip;
}

TEST(SystemUtils, LocalAddressIsAnInterfacesOwn)
{
    // Interface addresses are kept in host byte order, hence the ntohl after parsing.
    const auto ip = [](const char *dotted) {
        in_addr a{};
        inet_pton(AF_INET, dotted, &a);
        return ntohl(a.s_addr);
    };
    // The fields are the name, the address, whether the interface is up, and whether it is
    // loopback.
    const InterfaceAddress lo{"lo", ip("127.0.0.1"), true, true};
    const InterfaceAddress eth{"eth0", ip("192.168.1.20"), true, false};
    const InterfaceAddress wlan{"wlan0", ip("10.0.0.7"), true, false};
    const InterfaceAddress down{"eth1", ip("172.16.0.2"), false, false};
    struct Case {
        const char *what;
        std::vector<InterfaceAddress> interfaces;
        std::vector<std::uint32_t> hostName;
        std::string expected;
    } cases[] = {
        {"host name on 127.0.1.1", {lo, eth}, {ip("127.0.1.1")}, "192.168.1.20"},
        {"host name names the second interface", {lo, eth, wlan}, {ip("10.0.0.7")}, "10.0.0.7"},
        {"host name on no interface", {lo, eth}, {ip("192.168.1.99")}, "192.168.1.20"},
        {"interface that is down", {lo, down}, {ip("172.16.0.2")}, "127.0.0.1"},
        {"loopback only", {lo}, {}, "127.0.0.1"},
        {"no interface", {}, {ip("192.168.1.20")}, "0.0.0.0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseLocalAddress(c.interfaces, c.hostName), c.expected) << c.what;
    // This machine: never the host name's 127.0.1.1 while an interface has
    // an address of its own.
    bool hasReal = false;
    for (const InterfaceAddress &i : InterfaceAddresses())
        hasReal = hasReal || (i.Up && !i.Loopback && (i.Address >> 24) != 127);
    if (hasReal) {
        EXPECT_NE(LocalIpAddress().rfind("127.", 0), 0u) << LocalIpAddress();
    }
}

TEST(SystemUtils, SystemNameAndVersionFromTheReleaseFiles)
{
    // The name comes from NAME, else PRETTY_NAME, else "Linux". The service pack comes from
    // VERSION, else VERSION_ID. The three numbers are the leading numbers of the kernel release,
    // all zero when it has none. usr/lib/os-release is read when it is the only copy.
    struct Case {
        const char *what;
        const char *file;    // where the release file lies; nullptr: none
        const char *release; // its text
        const char *kernel;
        std::string name, servicePack;
        int major, minor, build;
    } cases[] = {
        {"Debian", "etc/os-release",
         "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
         "VERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\nID=debian\n",
         "6.1.0-18-amd64", "Debian GNU/Linux", "12 (bookworm)", 6, 1, 0},
        {"Alpine: no VERSION, unquoted", "etc/os-release",
         "NAME=Alpine Linux\nID=alpine\nVERSION_ID=3.19.1\n", "6.6.14-0-lts", "Alpine Linux",
         "3.19.1", 6, 6, 14},
        {"only the vendor's copy, single quotes, comments", "usr/lib/os-release",
         "# generated\nPRETTY_NAME='Fedora Linux 39 (Workstation Edition)'\nVERSION_ID=39\n",
         "6.7.5-200.fc39.x86_64", "Fedora Linux 39 (Workstation Edition)", "39", 6, 7, 5},
        {"no release file", nullptr, "", "5.10.0", "Linux", "", 5, 10, 0},
        {"release without numbers", "etc/os-release", "NAME=\"Gentoo\"\n", "rolling", "Gentoo", "",
         0, 0, 0},
    };
    for (const Case &c : cases) {
        test::FakeMachine m;
        m.Kernel(c.kernel);
        if (c.file)
            m.Write(c.file, c.release);
        OsVersionInfo info;
        std::string name;
        int code = 0;
        // Every case leaves PlatformId at -1 and the code at LinuxVersionCode, whatever the files
        // hold.
        WindowsVersionName(MachineFiles(m.Root()), info, name, code);
        EXPECT_EQ(name, c.name) << c.what;
        EXPECT_EQ(info.ServicePack, c.servicePack) << c.what;
        EXPECT_EQ(info.MajorVersion, c.major) << c.what;
        EXPECT_EQ(info.MinorVersion, c.minor) << c.what;
        EXPECT_EQ(info.BuildNumber, c.build) << c.what;
        EXPECT_EQ(info.PlatformId, -1) << c.what;
        EXPECT_EQ(code, LinuxVersionCode) << c.what;
    }
}

TEST(SystemUtils, ProcessorNames)
{
    // The processor as the system tells it, from the processor blocks.
    struct Machine {
        const char *what;
        const char *cpuinfo;
        int type, architecture, level;
        std::string name; // on this system's code
    } machines[] = {
        {"x86, family 6", test::kCpuInfoX86, 686, 0, 6, "Intel Undefined (6)"},
        {"x86, two packages: the first tells", test::kCpuInfoTwoSockets, 686, 0, 6,
         "Intel Undefined (6)"},
        {"aarch64", test::kCpuInfoAarch64, 0, 12, 8, ""},
        {"no processor blocks", nullptr, 0, 0xFFFF, 0, ""},
    };
    for (const Machine &c : machines) {
        test::FakeMachine m;
        if (c.cpuinfo)
            m.Write("proc/cpuinfo", c.cpuinfo);
        const SystemProcessor p = ReadSystemProcessor(MachineFiles(m.Root()));
        EXPECT_EQ(p.ProcessorType, c.type) << c.what;
        EXPECT_EQ(p.Architecture, c.architecture) << c.what;
        EXPECT_EQ(p.Level, c.level) << c.what;
        // The starting 99s are not checked here; only the returned name is.
        std::uint16_t arch = 99, level = 99;
        EXPECT_EQ(ProcessorTypeName(LinuxVersionCode, p, arch, level), c.name) << c.what;
    }

    // The names by the tables, for every family of codes.
    struct Case {
        int code, type, architecture, level;
        std::string name;
        int archOut, levelOut;
    } cases[] = {
        {1, 586, 0, 0, "Intel 586", 0, 5},
        {-1, 86, 0, 0, "Intel 086", 0, 0},
        {3, 686, 9, 9, "Intel 686", 0, 6},
        {2, 786, 0, 0, "null", 0, 0},
        {5, 0, 0, 6, "Intel Undefined (6)", 0, 6},
        {6, 0, 0, 15, "Intel P4", 0, 15},
        {6, 0, 0, 5, "Intel Pentium", 0, 5},
        {5, 0, 1, 4, "MIPS R4000", 1, 4},
        {5, 0, 1, 3, "MIPS Undefined", 1, 3},
        {6, 0, 2, 21164, "Alpha 21164", 2, 21164},
        {6, 0, 2, 7, "Alpha Undefined (7)", 2, 7},
        {6, 0, 3, 6, "PowerPC 603+", 3, 6},
        {6, 0, 3, 20, "PowerPC 620", 3, 20},
        {6, 0, 3, 2, "PowerPC Undefined (2)", 3, 2},
        {6, 0, 4, 1, "Unknown (4)", 4, 1},
        {6, 0, 12, 8, "", 12, 8},
        {0, 586, 0, 5, "", 77, 77},
    };
    for (const Case &c : cases) {
        SystemProcessor p;
        p.ProcessorType = c.type;
        p.Architecture = static_cast<std::uint16_t>(c.architecture);
        p.Level = static_cast<std::uint16_t>(c.level);
        std::uint16_t arch = 77, level = 77;
        EXPECT_EQ(ProcessorTypeName(c.code, p, arch, level), c.name) << c.code << "/" << c.level;
        EXPECT_EQ(arch, c.archOut) << c.code << "/" << c.level;
        EXPECT_EQ(level, c.levelOut) << c.code << "/" << c.level;
    }
    // The revision text is fixed and takes no input.
    EXPECT_EQ(ProcessorRevisionText(), "Processor revision is not available in this version.");
}

TEST(SystemUtils, BuildNumberText)
{
    // 4 << 24 | 10 << 16 | 2222 is 67766446. Codes 2 and -1 keep only its low 16 bits, 2222; code
    // 6 prints the whole 67766446; code 5 prints 2195 unchanged; codes 0 and 4 give an empty text.
    const int nineX = 4 << 24 | 10 << 16 | 2222;
    EXPECT_EQ(BuildNumberText(2, nineX), "2222");
    EXPECT_EQ(BuildNumberText(-1, nineX), "2222");
    EXPECT_EQ(BuildNumberText(5, 2195), "2195");
    EXPECT_EQ(BuildNumberText(6, nineX), std::to_string(nineX));
    EXPECT_EQ(BuildNumberText(0, 2195), "");
    EXPECT_EQ(BuildNumberText(4, 2195), "");
}

TEST(SystemUtils, VolumeSerialOfTheSystemDrive)
{
    test::TempHome home; // the debug log of the failures
    // The serial is two groups of four upper-case hex digits. The case of the drive letter and the
    // trailing backslash make no difference.
    const std::string serial = VolumeSerialText("C:\\");
    EXPECT_TRUE(std::regex_match(serial, std::regex("[0-9A-F]{4}-[0-9A-F]{4}"))) << serial;
    EXPECT_EQ(VolumeSerialText("c:"), serial);
    // A drive that cannot be read gives the text "NULL" and writes a line naming it into
    // qdm.log.txt under the temporary home.
    EXPECT_EQ(VolumeSerialText("Q:\\"), "NULL");
    EXPECT_NE(home.readFile("qdm.log.txt").find("Q:\\"), std::string::npos);
    // With a machine root that does not exist, even the system drive gives "NULL".
    EXPECT_EQ(VolumeSerialText("C:\\", MachineFiles("/no/such/root")), "NULL");
}
