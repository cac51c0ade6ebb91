// The machine's own facts, read from the files the system keeps under a
// root directory ("/" for this machine, a prepared tree in tests): the
// system's release, the kernel's, the processor blocks, the firmware's
// board and product fields, the file system's id. Every read is bounded and
// none raises: a missing or unreadable file gives no value.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qdm {

class MachineFiles {
public:
    explicit MachineFiles(std::string Root = "/");
    const std::string &Root() const { return m_root; }

    // Root + Path (Path relative, without a leading "/"), at most MaxBytes
    // of it; nullopt when the file is missing or cannot be read.
    std::optional<std::string> Text(const std::string &Path, std::size_t MaxBytes = 4096) const;
    // The first line of Text, trimmed of blanks and control characters.
    std::optional<std::string> Line(const std::string &Path) const;

private:
    std::string m_root;
};

// "etc/os-release", else "usr/lib/os-release": KEY=value lines, the value's
// quotes and backslash escapes removed. Empty when neither can be read.
std::map<std::string, std::string> ReadOsRelease(const MachineFiles &Files);

// What uname tells: "Linux", "6.1.0-18-amd64", "#1 SMP ...", "x86_64".
struct KernelFacts {
    std::string OsType, Release, Version, Machine;
};
// From "proc/sys/kernel/{ostype,osrelease,version,arch}"; on the real root
// whatever those leave empty comes from uname().
KernelFacts ReadKernel(const MachineFiles &Files);

// One "key : value" block of "proc/cpuinfo" per logical processor, in the
// file's order; nullopt when the file cannot be read. Only the first 1 MiB
// is read.
using CpuBlock = std::map<std::string, std::string>;
std::optional<std::vector<CpuBlock>> ReadCpuInfo(const MachineFiles &Files);
// The number in a field of a block, decimal or "0x" hexadecimal (the ARM
// fields); -1 when the field is missing or does not begin with a number.
int CpuNumber(const CpuBlock &Block, const std::string &Key);

// A field of the firmware's table, "sys/class/dmi/id/<Name>" (board_name,
// product_uuid ...); nullopt when absent (no such table on many machines)
// or unreadable (the serial numbers are root's only).
std::optional<std::string> DmiField(const MachineFiles &Files, const std::string &Name);

// The id of the file system that holds Root (statvfs' f_fsid); nullopt and
// the system's reason in Why when it cannot be read.
std::optional<std::uint64_t> FileSystemId(const MachineFiles &Files, std::string &Why);

// An IPv4 address of a network interface (getifaddrs).
struct InterfaceAddress {
    std::string Name;
    std::uint32_t Address = 0; // host byte order
    bool Up = false;
    bool Loopback = false;
};
std::vector<InterfaceAddress> InterfaceAddresses();

// The IPv4 addresses the resolver gives for this machine's host name, in
// its order (host byte order); empty when the name has none.
std::vector<std::uint32_t> HostNameAddresses();

} // namespace qdm
