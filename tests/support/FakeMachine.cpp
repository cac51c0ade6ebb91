/*
 * Fills a FakeMachine's temporary tree with the files a machine reader looks for, each path
 * relative to the tree's root, and holds sample /proc/cpuinfo texts. Kernel and Dmi are built on
 * Write, so every value lands in a file of its own, ending in a newline.
 */
#include "FakeMachine.h"

#include <filesystem>
#include <fstream>

namespace qdm::test {

void FakeMachine::Write(const std::string &Path, const std::string &Text) const
{
    // Parent directories are created first. The text is written exactly as given, replacing any
    // existing file, with no newline added.
    const std::filesystem::path p = m_dir.path() / Path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << Text;
}

void FakeMachine::Unreadable(const std::string &Path) const
{
    // Opening this path as a file fails because a directory stands there.
    std::filesystem::create_directories(m_dir.path() / Path);
}

void FakeMachine::Kernel(const std::string &Release, const std::string &Arch) const
{
    // Each of the four values goes into its own file with a trailing newline; the version text is
    // the same whatever Release is given.
    Write("proc/sys/kernel/ostype", "Linux\n");
    Write("proc/sys/kernel/osrelease", Release + "\n");
    Write("proc/sys/kernel/version", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)\n");
    Write("proc/sys/kernel/arch", Arch + "\n");
}

void FakeMachine::Dmi(std::initializer_list<std::pair<const char *, const char *>> Fields) const
{
    // One file per field, named as given and holding the value and a newline; a name listed twice
    // keeps the later value.
    for (const auto &[name, value] : Fields)
        Write(std::string("sys/class/dmi/id/") + name, std::string(value) + "\n");
}

// Two processor blocks separated by a blank line, both with physical id 0; only the first carries
// the siblings, core id and cpu cores fields.
const char *const kCpuInfoX86 = R"(processor	: 0
vendor_id	: GenuineIntel
cpu family	: 6
model		: 158
model name	: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz
stepping	: 10
microcode	: 0xf4
cpu MHz		: 3191.998
cache size	: 12288 KB
physical id	: 0
siblings	: 2
core id		: 0
cpu cores	: 2
flags		: fpu vme de pse tsc msr pae mce cx8 apic sep mtrr pge mca cmov pat pse36 clflush dts acpi mmx fxsr sse sse2 ss ht tm pbe syscall nx lm constant_tsc
address sizes	: 39 bits physical, 48 bits virtual

processor	: 1
vendor_id	: GenuineIntel
cpu family	: 6
model		: 158
model name	: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz
stepping	: 10
cpu MHz		: 3192.000
physical id	: 0
flags		: fpu vme de pse tsc msr pae mce cx8 apic sep mtrr pge mca cmov pat pse36 clflush dts acpi mmx fxsr sse sse2 ss ht tm pbe syscall nx lm constant_tsc

)";

// Each block has a different physical id and model, and the text ends without a blank line after
// the last block.
const char *const kCpuInfoTwoSockets = R"(processor	: 0
vendor_id	: GenuineIntel
cpu family	: 6
model		: 85
model name	: Intel(R) Xeon(R) Gold 6130 CPU @ 2.10GHz
stepping	: 4
cpu MHz		: 2100.000
physical id	: 0
flags		: fpu lm

processor	: 1
vendor_id	: GenuineIntel
cpu family	: 15
model		: 4
model name	: Intel(R) Xeon(TM) CPU 3.00GHz
stepping	: 3
cpu MHz		: 2999.700
physical id	: 1
flags		: fpu lm
)";

// These blocks carry no model name or physical id, only the CPU implementer, architecture,
// variant, part and revision fields.
const char *const kCpuInfoAarch64 = R"(processor	: 0
BogoMIPS	: 50.00
Features	: fp asimd evtstrm aes pmull sha1 sha2 crc32 atomics fphp asimdhp cpuid asimdrdm lrcpc dcpop asimddp ssbs
CPU implementer	: 0x41
CPU architecture: 8
CPU variant	: 0x3
CPU part	: 0xd0c
CPU revision	: 1

processor	: 1
BogoMIPS	: 50.00
Features	: fp asimd evtstrm aes pmull sha1 sha2 crc32 atomics fphp asimdhp cpuid asimdrdm lrcpc dcpop asimddp ssbs
CPU implementer	: 0x41
CPU architecture: 8
CPU variant	: 0x3
CPU part	: 0xd0c
CPU revision	: 1
)";

} // namespace qdm::test
