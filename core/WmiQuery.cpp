#include "core/WmiQuery.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace qdm {

namespace {

// One instance of a class: its properties that have a value, by upper-cased
// name. A known property missing here is null.
using Instance = std::map<std::string, std::string>;
// All instances of a class; nullopt when the class's source cannot be read.
using Instances = std::optional<std::vector<Instance>>;

struct ClassProvider {
    const char *Name;
    std::vector<const char *> Properties;
    std::function<Instances(const MachineFiles &)> Read;
};

// A value as the program shows it: Windows-1251, printable, bounded.
std::string ShownText(const std::string &Utf8)
{
    std::string t = Utf8ToWin(TrimCopy(Utf8.substr(0, 255)));
    for (char &c : t)
        if (static_cast<unsigned char>(c) < ' ')
            c = ' ';
    return t;
}

void Put(Instance &I, const char *Property, const std::optional<std::string> &Value)
{
    if (Value && !Value->empty())
        I[UpperCaseLatin(Property)] = ShownText(*Value);
}

void PutNumber(Instance &I, const char *Property, long Value)
{
    if (Value >= 0)
        I[UpperCaseLatin(Property)] = std::to_string(Value);
}

Instances ComputerSystemProduct(const MachineFiles &M)
{
    Instance i;
    Put(i, "IdentifyingNumber", DmiField(M, "product_serial"));
    Put(i, "Name", DmiField(M, "product_name"));
    Put(i, "SKUNumber", DmiField(M, "product_sku"));
    Put(i, "UUID", DmiField(M, "product_uuid"));
    Put(i, "Vendor", DmiField(M, "sys_vendor"));
    Put(i, "Version", DmiField(M, "product_version"));
    return std::vector<Instance>{i};
}

Instances BaseBoard(const MachineFiles &M)
{
    Instance i;
    const auto product = DmiField(M, "board_name");
    const auto maker = DmiField(M, "board_vendor");
    if (product || maker)
        Put(i, "Name", std::string("Base Board"));
    Put(i, "Product", product);
    Put(i, "Manufacturer", maker);
    Put(i, "SerialNumber", DmiField(M, "board_serial"));
    Put(i, "Version", DmiField(M, "board_version"));
    return std::vector<Instance>{i};
}

Instances Bios(const MachineFiles &M)
{
    Instance i;
    // The firmware's serial number is the system's (the product's).
    Put(i, "SerialNumber", DmiField(M, "product_serial"));
    return std::vector<Instance>{i};
}

std::optional<std::string> Field(const CpuBlock &B, const char *Key)
{
    const auto it = B.find(Key);
    if (it == B.end())
        return std::nullopt;
    return it->second;
}

bool HasFlag(const CpuBlock &B, const std::string &Flag)
{
    const auto flags = Field(B, "flags");
    return flags && (" " + *flags + " ").find(" " + Flag + " ") != std::string::npos;
}

// The EDX word of the processor's identification: the feature bits of
// CPUID leaf 1, from the flags the kernel lists.
std::uint32_t FeatureWord(const CpuBlock &B)
{
    static const std::pair<const char *, int> kBits[] = {
        {"fpu", 0},      {"vme", 1},  {"de", 2},    {"pse", 3},  {"tsc", 4},    {"msr", 5},
        {"pae", 6},      {"mce", 7},  {"cx8", 8},   {"apic", 9}, {"sep", 11},   {"mtrr", 12},
        {"pge", 13},     {"mca", 14}, {"cmov", 15}, {"pat", 16}, {"pse36", 17}, {"pn", 18},
        {"clflush", 19}, {"dts", 21}, {"acpi", 22}, {"mmx", 23}, {"fxsr", 24},  {"sse", 25},
        {"sse2", 26},    {"ss", 27},  {"ht", 28},   {"tm", 29},  {"ia64", 30},  {"pbe", 31}};
    std::uint32_t w = 0;
    for (const auto &[flag, bit] : kBits)
        if (HasFlag(B, flag))
            w |= 1u << bit;
    return w;
}

// The EAX word: stepping, model and family, split into base and extended
// parts the way the processor reports them.
std::uint32_t SignatureWord(int Family, int Model, int Stepping)
{
    const std::uint32_t baseFamily = Family >= 15 ? 15 : static_cast<std::uint32_t>(Family);
    const std::uint32_t extFamily = Family >= 15 ? static_cast<std::uint32_t>(Family - 15) : 0;
    return (static_cast<std::uint32_t>(Stepping) & 0xF) |
           (static_cast<std::uint32_t>(Model) & 0xF) << 4 | baseFamily << 8 |
           (static_cast<std::uint32_t>(Model) >> 4 & 0xF) << 16 | (extFamily & 0xFF) << 20;
}

// A frequency file of the processor in kHz as MHz.
long FrequencyMHz(const MachineFiles &M, const std::string &Cpu, const char *File)
{
    const auto text = M.Line("sys/devices/system/cpu/cpu" + Cpu + "/cpufreq/" + File);
    if (!text || text->empty() || (*text)[0] < '0' || (*text)[0] > '9')
        return -1;
    return std::atol(text->c_str()) / 1000;
}

// The level 2 cache of the processor in KB.
long L2CacheKb(const MachineFiles &M, const std::string &Cpu)
{
    for (int i = 0; i < 8; ++i) {
        const std::string dir =
            "sys/devices/system/cpu/cpu" + Cpu + "/cache/index" + std::to_string(i);
        if (M.Line(dir + "/level").value_or("") != "2")
            continue;
        const auto size = M.Line(dir + "/size");
        if (!size || size->empty() || (*size)[0] < '0' || (*size)[0] > '9')
            return -1;
        const long n = std::atol(size->c_str());
        return size->back() == 'M' ? n * 1024 : n;
    }
    return -1;
}

// The average load of the last minute over all processors, in percent.
long LoadPercentage(const MachineFiles &M, std::size_t Processors)
{
    const auto text = M.Line("proc/loadavg");
    if (!text || text->empty() || Processors == 0)
        return -1;
    const double load = std::atof(text->c_str());
    return std::lround(std::min(100.0, 100.0 * load / static_cast<double>(Processors)));
}

// The management classes' code of the processor architecture the system
// runs on, from the kernel's machine name: 0 x86, 1 MIPS, 2 Alpha, 3
// PowerPC, 5 ARM, 6 Itanium, 9 x64, 12 ARM64; -1 (null) for a name without
// a code, or none.
long ArchitectureCode(const std::string &Machine)
{
    auto starts = [&Machine](const char *p) { return Machine.rfind(p, 0) == 0; };
    if (Machine == "x86_64" || Machine == "amd64")
        return 9;
    if (Machine == "x86" || (Machine.size() == 4 && Machine[0] == 'i' && Machine[1] >= '3' &&
                             Machine[1] <= '6' && Machine.compare(2, 2, "86") == 0))
        return 0;
    if (Machine == "aarch64" || Machine == "arm64")
        return 12;
    if (starts("arm"))
        return 5;
    if (Machine == "ia64")
        return 6;
    if (starts("mips"))
        return 1;
    if (starts("alpha"))
        return 2;
    if (starts("ppc") || starts("powerpc"))
        return 3;
    return -1;
}

// The processor families of the firmware's processor records (structure
// type 4 of its table, in their order), which the management class
// reports; empty when the table cannot be read (it is root's only) or holds
// none. The table comes from the firmware: every length is checked.
std::vector<long> FirmwareProcessorFamilies(const MachineFiles &M)
{
    std::vector<long> families;
    const auto table = M.Text("sys/firmware/dmi/tables/DMI", std::size_t{1} << 20);
    if (!table)
        return families;
    const std::string &t = *table;
    auto byte = [&t](std::size_t at) { return static_cast<unsigned char>(t[at]); };
    std::size_t at = 0;
    while (at + 4 <= t.size()) {
        const unsigned type = byte(at);
        const std::size_t length = byte(at + 1);
        if (length < 4 || at + length > t.size() || type == 127)
            break;
        if (type == 4 && length > 6) {
            long family = byte(at + 6);
            // 0xFE: the family is in the second, wider field.
            if (family == 0xFE)
                family = length >= 0x2A ? long(byte(at + 0x28)) | long(byte(at + 0x29)) << 8 : -1;
            families.push_back(family);
        }
        // The record's texts follow its formatted part and end with two NULs.
        std::size_t end = at + length;
        while (end + 1 < t.size() && (t[end] != '\0' || t[end + 1] != '\0'))
            ++end;
        at = end + 2;
    }
    return families;
}

void PutX86(Instance &i, const CpuBlock &B, const std::string &Machine)
{
    const int family = CpuNumber(B, "cpu family");
    const int model = CpuNumber(B, "model");
    const int stepping = CpuNumber(B, "stepping");
    if (family >= 0 && model >= 0 && stepping >= 0) {
        const std::string caption = (Machine.empty() ? std::string("x86") : Machine) + " Family " +
                                    std::to_string(family) + " Model " + std::to_string(model) +
                                    " Stepping " + std::to_string(stepping);
        Put(i, "Caption", caption);
        Put(i, "Description", caption);
        Put(i, "Version",
            "Model " + std::to_string(model) + ", Stepping " + std::to_string(stepping));
        PutNumber(i, "Revision", model * 256 + stepping);
        char id[20];
        std::snprintf(id, sizeof id, "%08X%08X", FeatureWord(B),
                      SignatureWord(family, model, stepping));
        Put(i, "ProcessorId", std::string(id));
    }
    Put(i, "Name", Field(B, "model name"));
    Put(i, "Manufacturer", Field(B, "vendor_id"));
    PutNumber(i, "Architecture", ArchitectureCode(Machine));
    PutNumber(i, "Level", family);
    PutNumber(i, "Stepping", stepping);
    const int width = HasFlag(B, "lm") ? 64 : 32;
    PutNumber(i, "AddressWidth", width);
    PutNumber(i, "DataWidth", width);
}

void PutArm(Instance &i, const CpuBlock &B, const std::string &Machine)
{
    const int arch = CpuNumber(B, "CPU architecture");
    if (arch < 0)
        return;
    const std::string caption = (Machine.empty() ? "ARMv" + std::to_string(arch) : Machine) +
                                " Implementer " + Field(B, "CPU implementer").value_or("?") +
                                " Part " + Field(B, "CPU part").value_or("?") + " Revision " +
                                Field(B, "CPU revision").value_or("?");
    Put(i, "Caption", caption);
    Put(i, "Description", caption);
    Put(i, "Name", Field(B, "model name"));
    Put(i, "Manufacturer", Field(B, "CPU implementer"));
    PutNumber(i, "Architecture", ArchitectureCode(Machine));
    PutNumber(i, "Family", 280); // ARM, as the processor's own block says
    PutNumber(i, "Level", arch);
    PutNumber(i, "Stepping", CpuNumber(B, "CPU revision"));
    const int width = arch >= 8 ? 64 : 32;
    PutNumber(i, "AddressWidth", width);
    PutNumber(i, "DataWidth", width);
}

// One instance per processor package ("physical id"), described by the
// first logical processor of it; a machine that names no package has one.
Instances Processors(const MachineFiles &M)
{
    const auto blocks = ReadCpuInfo(M);
    if (!blocks)
        return std::nullopt;
    std::vector<const CpuBlock *> packages;
    std::vector<std::string> seen;
    for (const CpuBlock &b : *blocks) {
        const std::string id = Field(b, "physical id").value_or("");
        if (packages.empty() ||
            (!id.empty() && std::find(seen.begin(), seen.end(), id) == seen.end())) {
            packages.push_back(&b);
            seen.push_back(id);
        }
    }
    const std::string machine = ReadKernel(M).Machine;
    const std::vector<long> families = FirmwareProcessorFamilies(M);
    std::vector<Instance> list;
    for (std::size_t n = 0; n < packages.size(); ++n) {
        const CpuBlock &b = *packages[n];
        const std::string cpu = Field(b, "processor").value_or("0");
        Instance i;
        if (b.count("cpu family") || b.count("vendor_id"))
            PutX86(i, b, machine);
        else
            PutArm(i, b, machine);
        // The family is the firmware's record of the package; without it
        // an x86 processor's family cannot be known (null).
        if (n < families.size())
            PutNumber(i, "Family", families[n]);
        Put(i, "DeviceID", "CPU" + std::to_string(n));
        Put(i, "Role", std::string("CPU"));
        PutNumber(i, "ProcessorType", 3);
        long clock = FrequencyMHz(M, cpu, "scaling_cur_freq");
        if (clock < 0 && b.count("cpu MHz"))
            clock = std::lround(std::atof(b.at("cpu MHz").c_str()));
        PutNumber(i, "CurrentClockSpeed", clock);
        PutNumber(i, "MaxClockSpeed", FrequencyMHz(M, cpu, "cpuinfo_max_freq"));
        PutNumber(i, "L2CacheSize", L2CacheKb(M, cpu));
        const bool scaled =
            M.Line("sys/devices/system/cpu/cpu" + cpu + "/cpufreq/scaling_governor").has_value();
        Put(i, "PowerManagementSupported", std::string(scaled ? "True" : "False"));
        // A processor the kernel lists is running and enabled.
        PutNumber(i, "Availability", 3);
        Put(i, "Status", std::string("OK"));
        PutNumber(i, "CPUStatus", 1);
        PutNumber(i, "StatusInfo", 3);
        PutNumber(i, "LoadPercentage", LoadPercentage(M, blocks->size()));
        list.push_back(std::move(i));
    }
    return list;
}

const std::vector<ClassProvider> &Providers()
{
    static const std::vector<ClassProvider> providers = {
        {"Win32_ComputerSystemProduct",
         {"IdentifyingNumber", "Name", "SKUNumber", "UUID", "Vendor", "Version"},
         ComputerSystemProduct},
        {"Win32_BaseBoard",
         {"Name", "Model", "Product", "SerialNumber", "PartNumber", "OtherIdentifyingInfo",
          "SlotLayout", "Manufacturer", "Version"},
         BaseBoard},
        {"Win32_Processor",
         {"Caption",
          "Name",
          "Description",
          "ProcessorId",
          "UniqueId",
          "Architecture",
          "Family",
          "OtherFamilyDescription",
          "Level",
          "Version",
          "Revision",
          "Stepping",
          "AddressWidth",
          "DataWidth",
          "CurrentClockSpeed",
          "MaxClockSpeed",
          "ExtClock",
          "UpgradeMethod",
          "Manufacturer",
          "DeviceID",
          "PNPDeviceID",
          "Role",
          "ProcessorType",
          "InstallDate",
          "L2CacheSize",
          "L2CacheSpeed",
          "VoltageCaps",
          "CurrentVoltage",
          "PowerManagementSupported",
          "PowerManagementCapabilities",
          "SocketDesignation",
          "Availability",
          "Status",
          "CPUStatus",
          "StatusInfo",
          "LoadPercentage",
          "ConfigManagerErrorCode",
          "ConfigManagerUserConfig",
          "LastErrorCode",
          "ErrorDescription",
          "ErrorCleared"},
         Processors},
        {"Win32_BIOS", {"IdentificationCode", "SerialNumber"}, Bios},
    };
    return providers;
}

} // namespace

std::string WmiFailureText()
{
    return "Отказ WMI. Возможно WMI не установлен."_w;
}

std::string WmiQueryProperty(const std::string &Server, const std::string &ClassName,
                             const std::string &PropertyName, const MachineFiles &Machine)
{
    if (!Server.empty() && Server != ".")
        return WmiFailureText();
    const std::string className = UpperCaseLatin(ClassName);
    const std::string property = UpperCaseLatin(PropertyName);
    for (const ClassProvider &c : Providers()) {
        if (UpperCaseLatin(c.Name) != className)
            continue;
        bool known = false;
        for (const char *p : c.Properties)
            known = known || UpperCaseLatin(p) == property;
        const Instances instances = known ? c.Read(Machine) : std::nullopt;
        if (!instances)
            return WmiFailureText();
        std::string value;
        for (const Instance &i : *instances) {
            const auto it = i.find(property);
            value = it == i.end() ? "null" : it->second;
        }
        return value;
    }
    return WmiFailureText();
}

bool WmiAvailable(const MachineFiles &Machine)
{
    return WmiQueryProperty("", "WIN32_Processor", "Description", Machine) != WmiFailureText();
}

} // namespace qdm
