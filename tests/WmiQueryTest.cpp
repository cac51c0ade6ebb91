/*
 * Checks WmiQueryProperty's answers to WMI-style class and property names against fake machines,
 * whose directory trees hold the proc, sys and firmware files that MachineFiles reads. Each test
 * writes only the files a case needs, asks through Query, and compares the text that comes back.
 * That text is one of three things: the value, the word "null" when the machine lacks it, or
 * WmiFailureText() when the class, property or server cannot be asked at all. When several
 * processors are listed, the last one decides the answer.
 */
#include "core/WmiQuery.h"

#include "core/Win1251.h"
#include "support/FakeMachine.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

// Server defaults to the empty string, which answers like "." for the local machine; any other
// name gets the failure text, as FailuresGiveTheFailureText shows.
std::string Query(const test::FakeMachine &M, const char *Class, const char *Property,
                  const char *Server = "")
{
    return WmiQueryProperty(Server, Class, Property, MachineFiles(M.Root()));
}

} // namespace

TEST(WmiQuery, FirmwareTablePresentAbsentOrUnreadable)
{
    test::FakeMachine present;
    present.Dmi({{"board_name", "PRIME B450M-A"},
                 {"board_vendor", "ASUSTeK COMPUTER INC."},
                 {"board_serial", "190436781300523"},
                 {"product_name", "System Product Name"},
                 {"product_uuid", "4c4c4544-0042-3510-8051-b4c04f4e5632"},
                 {"sys_vendor", "ASUS"},
                 {"product_version", "1.0"},
                 {"product_serial", "SN-77"}});
    test::FakeMachine absent;
    test::FakeMachine rootOnly; // the serial numbers and the UUID are root's only
    rootOnly.Dmi({{"board_name", "X570"}, {"product_name", "Desktop"}});
    // Unreadable files answer "null" just as absent ones do, while the readable fields of the same
    // machine still answer.
    rootOnly.Unreadable("sys/class/dmi/id/board_serial");
    rootOnly.Unreadable("sys/class/dmi/id/product_uuid");
    rootOnly.Unreadable("sys/class/dmi/id/product_serial");

    // Each row gives the expected answer on each of the three machines. Name of the base board is
    // the fixed "Base Board" whatever the files hold. SlotLayout and IdentificationCode stay
    // "null" even with a full table. The uuid row shows that class and property names match in any
    // case.
    struct Case {
        const char *cls, *property;
        std::string present, absent, rootOnly;
    } cases[] = {
        {"Win32_BaseBoard", "Product", "PRIME B450M-A", "null", "X570"},
        {"Win32_BaseBoard", "Name", "Base Board", "null", "Base Board"},
        {"Win32_BaseBoard", "Manufacturer", "ASUSTeK COMPUTER INC.", "null", "null"},
        {"Win32_BaseBoard", "SerialNumber", "190436781300523", "null", "null"},
        {"Win32_BaseBoard", "SlotLayout", "null", "null", "null"},
        {"win32_computersystemproduct", "uuid", "4c4c4544-0042-3510-8051-b4c04f4e5632", "null",
         "null"},
        {"Win32_ComputerSystemProduct", "Name", "System Product Name", "null", "Desktop"},
        {"Win32_ComputerSystemProduct", "Vendor", "ASUS", "null", "null"},
        {"Win32_BIOS", "SerialNumber", "SN-77", "null", "null"},
        {"Win32_BIOS", "IdentificationCode", "null", "null", "null"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Query(present, c.cls, c.property), c.present) << c.cls << "." << c.property;
        EXPECT_EQ(Query(absent, c.cls, c.property), c.absent) << c.cls << "." << c.property;
        EXPECT_EQ(Query(rootOnly, c.cls, c.property), c.rootOnly) << c.cls << "." << c.property;
    }
    // The firmware's values are read from "." too.
    EXPECT_EQ(Query(present, "Win32_BIOS", "SerialNumber", "."), "SN-77");
}

TEST(WmiQuery, ProcessorOfX86AndAarch64)
{
    // The cpufreq values are in kHz and come back in MHz: 4300000 gives CurrentClockSpeed 4300 and
    // 4600000 gives MaxClockSpeed 4600. The cache size "256K" gives L2CacheSize 256.
    test::FakeMachine x86;
    x86.Kernel("6.1.0-18-amd64");
    x86.Write("proc/cpuinfo", test::kCpuInfoX86);
    x86.Write("sys/devices/system/cpu/cpu0/cache/index2/level", "2\n");
    x86.Write("sys/devices/system/cpu/cpu0/cache/index2/size", "256K\n");
    x86.Write("sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", "4300000\n");
    x86.Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4600000\n");
    x86.Write("sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", "powersave\n");
    x86.Write("proc/loadavg", "0.50 0.40 0.30 1/200 12345\n");
    // The aarch64 machine has only cpuinfo, so its clock speeds, L2 cache size and load come back
    // "null".
    test::FakeMachine arm;
    arm.Kernel("6.1.0-18-arm64", "aarch64");
    arm.Write("proc/cpuinfo", test::kCpuInfoAarch64);

    struct Case {
        const char *property;
        std::string x86, arm;
    } cases[] = {
        {"Caption", "x86_64 Family 6 Model 158 Stepping 10",
         "aarch64 Implementer 0x41 Part 0xd0c Revision 1"},
        {"Name", "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", "null"},
        {"Manufacturer", "GenuineIntel", "0x41"},
        {"ProcessorId", "BFEBFBFF000906EA", "null"},
        {"Architecture", "9", "12"}, // x64 and ARM64, as the kernels say
        {"Family", "null", "280"},   // no firmware table to name the x86 family
        {"Level", "6", "8"},
        {"Revision", "40458", "null"},
        {"Stepping", "10", "1"},
        {"AddressWidth", "64", "64"},
        {"CurrentClockSpeed", "4300", "null"},
        {"MaxClockSpeed", "4600", "null"},
        {"L2CacheSize", "256", "null"},
        {"PowerManagementSupported", "True", "False"},
        {"DeviceID", "CPU0", "CPU0"},
        {"ProcessorType", "3", "3"},
        {"LoadPercentage", "25", "null"},
        {"CPUStatus", "1", "1"},
        {"VoltageCaps", "null", "null"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Query(x86, "Win32_Processor", c.property), c.x86) << c.property;
        EXPECT_EQ(Query(arm, "Win32_Processor", c.property), c.arm) << c.property;
    }
    // WmiAvailable is true once the processor blocks are present; compare the empty machine below.
    EXPECT_TRUE(WmiAvailable(MachineFiles(x86.Root())));
}

// The architecture is the running system's; the family is the firmware's
// processor record, read where the table can be read.
TEST(WmiQuery, ArchitectureAndFamilyAsTheMachineSaysThem)
{
    // The architecture follows only the kernel's machine name, since cpuinfo holds the same x86
    // text in every round. A name with no code, such as s390x, gives "null".
    for (const auto &[machine, code] :
         std::vector<std::pair<std::string, std::string>>{{"i686", "0"},
                                                          {"x86_64", "9"},
                                                          {"armv7l", "5"},
                                                          {"ppc64le", "3"},
                                                          {"s390x", "null"}}) {
        test::FakeMachine m;
        m.Kernel("6.1.0", machine);
        m.Write("proc/cpuinfo", test::kCpuInfoX86);
        EXPECT_EQ(Query(m, "Win32_Processor", "Architecture"), code) << machine;
    }

    // Two processor records: the first with the family in its byte (0xC6,
    // 198), the second in its wider field (0xFE, then 0x0118); then the end.
    auto record = [](unsigned char family, std::uint16_t wide) {
        // Each record is 0x2A bytes long, and its second byte holds that length. Offset 6 holds
        // the family byte, and 0x28 holds the 16-bit wider family, low byte first. The text "CPU
        // 1" and two NUL bytes close its string section.
        std::string r(0x2A, '\0');
        r[0] = 4;
        r[1] = 0x2A;
        r[6] = static_cast<char>(family);
        r[0x28] = static_cast<char>(wide & 0xFF);
        r[0x29] = static_cast<char>(wide >> 8);
        return r + "CPU 1" + std::string(2, '\0');
    };
    // other is a four-byte record of another type, which the walk must step over; end closes the
    // table.
    const std::string other = std::string("\x01\x04\x01\x00", 4) + std::string(2, '\0');
    const std::string end = std::string("\x7F\x04\x00\x00", 4) + std::string(2, '\0');
    test::FakeMachine m;
    m.Write("proc/cpuinfo", test::kCpuInfoTwoSockets);
    // With 0xFE in the family byte the wider field decides, and 0x0118 is 280. The second record
    // wins as the last instance.
    m.Write("sys/firmware/dmi/tables/DMI", other + record(0xC6, 0) + record(0xFE, 0x0118) + end);
    EXPECT_EQ(Query(m, "Win32_Processor", "Family"), "280"); // the last instance, CPU1
    test::FakeMachine one;
    one.Write("proc/cpuinfo", test::kCpuInfoX86);
    one.Write("sys/firmware/dmi/tables/DMI", record(0xC6, 0) + end);
    EXPECT_EQ(Query(one, "Win32_Processor", "Family"), "198");
    // A table cut inside a record names no family.
    test::FakeMachine cut;
    cut.Write("proc/cpuinfo", test::kCpuInfoX86);
    // Twenty bytes end before the 0x2A bytes the header announces, so the record is not read and
    // the family falls back to "null".
    cut.Write("sys/firmware/dmi/tables/DMI", record(0xC6, 0).substr(0, 20));
    EXPECT_EQ(Query(cut, "Win32_Processor", "Family"), "null");
}

TEST(WmiQuery, TheLastInstanceDecides)
{
    test::FakeMachine m;
    m.Write("proc/cpuinfo", test::kCpuInfoTwoSockets);
    // kCpuInfoTwoSockets lists two processors. DeviceID counts from zero, so the second gives
    // CPU1, and Name, Level and clock speed come from that same block.
    EXPECT_EQ(Query(m, "Win32_Processor", "DeviceID"), "CPU1");
    EXPECT_EQ(Query(m, "Win32_Processor", "Name"), "Intel(R) Xeon(TM) CPU 3.00GHz");
    EXPECT_EQ(Query(m, "Win32_Processor", "Level"), "15");
    EXPECT_EQ(Query(m, "Win32_Processor", "CurrentClockSpeed"), "3000");
}

TEST(WmiQuery, FailuresGiveTheFailureText)
{
    test::FakeMachine m;
    m.Write("proc/cpuinfo", test::kCpuInfoX86);
    const std::string failure = "Отказ WMI. Возможно WMI не установлен."_w;
    EXPECT_EQ(WmiFailureText(), failure);
    // An unknown property, an unknown class and a remote server each give the failure text rather
    // than "null".
    EXPECT_EQ(Query(m, "Win32_Processor", "NoSuchProperty"), failure);
    EXPECT_EQ(Query(m, "Win32_NoSuchClass", "Name"), failure);
    EXPECT_EQ(Query(m, "Win32_Processor", "Name", "otherhost"), failure);
    // Without the processor blocks the class cannot be asked at all.
    test::FakeMachine empty;
    // Without cpuinfo the query fails even for a property it could otherwise name.
    EXPECT_EQ(Query(empty, "Win32_Processor", "Description"), failure);
    EXPECT_FALSE(WmiAvailable(MachineFiles(empty.Root())));
    // This machine answers.
    EXPECT_TRUE(WmiAvailable());
}
