// A machine's files in a temporary directory, as `MachineFiles` reads them:
// the release files, the kernel's, the processor blocks, the firmware's
// table. Samples of real machines are given below.
#pragma once

#include "TempHome.h"

#include <string>

namespace qdm::test {

class FakeMachine {
public:
    // Root: the tree's directory with a trailing "/".
    std::string Root() const { return m_dir.dir(); }
    // Writes Text to Root + Path, making its directories.
    void Write(const std::string &Path, const std::string &Text) const;
    // A field the process may not read: a directory in place of the file.
    void Unreadable(const std::string &Path) const;
    // A kernel that names itself, its release and its architecture.
    void Kernel(const std::string &Release, const std::string &Arch = "x86_64") const;
    // Firmware fields "name=value" under sys/class/dmi/id/.
    void Dmi(std::initializer_list<std::pair<const char *, const char *>> Fields) const;

private:
    TempDir m_dir;
};

// /proc/cpuinfo of a machine with one x86 package of two logical processors.
extern const char *const kCpuInfoX86;
// /proc/cpuinfo of two x86 packages (physical id 0 and 1), one core each,
// the second an older model.
extern const char *const kCpuInfoTwoSockets;
// /proc/cpuinfo of an aarch64 machine with two cores.
extern const char *const kCpuInfoAarch64;

} // namespace qdm::test
