// Small queries of the machine: the system's name and version numbers, the
// processor's name, the volume's serial number, the parts of a server
// address and the machine's own address. None of them fails loudly;
// failures give a fixed text or 0. The machine is read from the files under
// a root directory (`MachineFiles`): "/" in the program, a prepared tree in
// tests.
#pragma once

#include "platform/MachineFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qdm {

// The system's version as the system-information window shows it.
struct OsVersionInfo {
    int MajorVersion = 0;
    int MinorVersion = 0;
    int BuildNumber = 0;
    // 0 Win32s, 1 Windows 9x, 2 Windows NT; any other value is shown as
    // undefined (this system is none of them).
    int PlatformId = -1;
    std::string ServicePack; // at most 128 characters
};

// The operating-system code of this system: Linux numbers its builds as a
// whole and names its processor by architecture and level, as the NT family
// does, so it takes that family's code.
constexpr int LinuxVersionCode = 6;

// The system's name ("Debian GNU/Linux"; "Linux" without a release file),
// never a Windows name. VersionInfo: the kernel's release numbers
// ("6.1.76-..." gives 6, 1, 76) and the system's release as the service
// pack ("12 (bookworm)"). Code (`WindowsVersionCode`) := `LinuxVersionCode`.
void WindowsVersionName(const MachineFiles &Machine, OsVersionInfo &VersionInfo, std::string &Name,
                        int &Code);

// What the system tells of its processor: the processor type of the old
// table (86 ... 686), the architecture (0 x86, 5 ARM, 12 ARM64, 0xFFFF
// unknown) and the level (the family on x86, the architecture version on
// ARM).
struct SystemProcessor {
    int ProcessorType = 0;
    std::uint16_t Architecture = 0xFFFF;
    std::uint16_t Level = 0;
};
SystemProcessor ReadSystemProcessor(const MachineFiles &Machine);

// The processor's name by the tables of the Windows families: on the codes
// -1, 1, 2, 3 by its processor type (Architecture and Level given back as
// the table says), on 5 and 6 by its architecture and level (given back as
// they are); '' on other codes.
std::string ProcessorTypeName(int OsCode, const SystemProcessor &Processor,
                              std::uint16_t &Architecture, std::uint16_t &Level);

// The build number as shown: its low 16 bits on the codes -1, 1, 2, 3, the
// whole value on 5 and 6, '' otherwise.
std::string BuildNumberText(int OsCode, int Build);

std::string ProcessorRevisionText();

// The serial number of the volume whose root is Root ("C:\" is the root of
// this machine), as "1A2B-3C4D"; "NULL" for any other drive or when the
// volume cannot be read (the reason goes to the debug log).
std::string VolumeSerialText(const std::string &Root, const MachineFiles &Machine = MachineFiles());

// The trimmed Address before its first ":"; "nil" when there is no ":".
std::string HostOfAddress(const std::string &Address);
// The trimmed Address after its first ":" (at most 255 characters) as a
// decimal port; 0 when there is no ":", the text is not a number, or the
// number is outside 1..65535.
int PortOfAddress(const std::string &Address);

// The machine's own IPv4 address in dotted form: an address of an interface
// that is up and not a loopback, the one the host name resolves to when it
// names one of them (a host name that resolves to 127.0.1.1 or to an
// address no interface holds does not count); else a loopback address;
// "0.0.0.0" when the machine has none.
std::string ChooseLocalAddress(const std::vector<InterfaceAddress> &Interfaces,
                               const std::vector<std::uint32_t> &HostNameAddresses);
std::string LocalIpAddress();

} // namespace qdm
