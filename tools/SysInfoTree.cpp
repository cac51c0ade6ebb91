/*
 * Builds the flat, ordered node list of the system-information tree, where each node carries its
 * depth level and SysInfoNodes fixes the order by calling TreeBuilder and the helpers in sequence.
 * Property nodes read Win32 class properties through WmiQueryProperty only when Wmi is true.
 * Headings, the operating-system nodes, the processor type, the non-WMI revision and the C: volume
 * are added either way. Decoded decorates each raw value according to its Shown mode, using
 * TableOf's code tables, fixed hints or VoltageText. The code OperatingSystem returns feeds the
 * processor type and goes back to the caller with the nodes.
 */
#include "tools/SysInfoTree.h"

#include "core/CLocaleNumbers.h"
#include "core/MachineQueries.h"
#include "core/WmiQuery.h"

#include <map>

namespace qdm {

namespace {

// One decoding table. A numeric value maps through Rows to a suffix that CodeSuffix appends after
// the value.
struct CodeTable {
    const char *UnknownError; // -1 or not a number
    const char *Other;        // a code not in Rows
    std::map<int, const char *> Rows;
};

// Every SysInfoCodeTable passed to CodeSuffix needs an entry here, since at throws
// std::out_of_range for a missing one.
const CodeTable &TableOf(SysInfoCodeTable T)
{
    // Built once, on the first call, as a function-local static. Rows are matched by exact code,
    // so gaps fall to Other: Family 20 to 23, or VoltageCaps 3, which is not read as 1 plus 2.
    static const std::map<SysInfoCodeTable, CodeTable> tables = {
        {SysInfoCodeTable::Architecture,
         {" (Unknown error)",
          " (Result code unsupported)",
          {{0, " (x86)"}, {1, " (MIPS)"}, {2, " (Alpha)"}, {3, " (PowerPC)"}}}},
        {SysInfoCodeTable::Family,
         {" (Unknown error.)",
          " (Code not supported.)",
          {{1, " (Other)"},
           {2, " (Unknown)"},
           {3, " (8086)"},
           {4, " (80286)"},
           {5, " (80386)"},
           {6, " (80486)"},
           {7, " (8087)"},
           {8, " (80287)"},
           {9, " (80387)"},
           {10, " (80487)"},
           {11, " (Pentium Family)"},
           {12, " (Pentium Pro)"},
           {13, " (Pentium II)"},
           {14, " (Pentium MMX)"},
           {15, " (Celeron)"},
           {16, " (Pentium II Xeon)"},
           {17, " (Pentium III)"},
           {18, " (M1 Family)"},
           {19, " (M2 Family)"},
           {24, " (K5 Family)"},
           {25, " (K6 Family)"},
           {26, " (K6-2)"},
           {27, " (K6-III)"},
           {28, " (Athlon)"},
           {32, " (Power PC Family)"},
           {33, " (Power PC 601)"},
           {34, " ( Power PC 603)"},
           {35, " (Power PC 603+)"},
           {36, " (Power PC 604)"},
           {48, " (Alpha Family)"},
           {64, " (MIPS Family)"},
           {80, " (SPARC Family)"},
           {96, " (68040)"},
           {97, " (68xxx Family)"},
           {98, " (68000)"},
           {99, " (68010)"},
           {100, " (68020)"},
           {101, " (68030)"},
           {112, " (Hobbit Family)"},
           {128, " (Weitek)"},
           {144, " (PA-RISC Family)"},
           {160, " (V30 Family)"},
           {176, " (Pentium III Xeon)"},
           {180, " (AS400 Family)"},
           {200, " (IBM390 Family)"},
           {250, " (i860)"},
           {251, " (i960)"},
           {260, " (SH-3)"},
           {261, " (SH-4)"},
           {280, " (ARM)"},
           {281, " (StrongARM)"},
           {300, " (6x86)"},
           {301, " (MediaGX)"},
           {302, " (MII)"},
           {320, " (WinChip)"}}}},
        {SysInfoCodeTable::UpgradeMethod,
         {" (Unknown error.)",
          " (Code not supported.)",
          {{1, " (Other.)"},
           {2, " (Unknown.)"},
           {3, " (Daughter Board.)"},
           {4, " (ZIF Socket.)"},
           {5, " (Replacement/Piggy Back.)"},
           {6, " (None.)"},
           {7, " (LIF Socket.)"},
           {8, " (Slot 1.)"},
           {9, " (Slot 2.)"},
           {10, " (370 Pin Socket.)"},
           {11, " (Slot A.)"},
           {12, " (Slot M.)"}}}},
        {SysInfoCodeTable::ProcessorType,
         {" (Unknown error.)",
          " (Code not supported.)",
          {{1, " (Other)"},
           {2, " (Unknown)"},
           {3, " (Central Processor)"},
           {4, " (Math Processor)"},
           {5, " (DSP Processor)"},
           {6, " (Video Processor)"}}}},
        {SysInfoCodeTable::VoltageCaps,
         {" (Unknown error.)",
          " (Code not supported.)",
          {{1, " (5 Volts)"}, {2, " (3.3 Volts)"}, {4, " (2.9 Volts)"}}}},
        {SysInfoCodeTable::PowerManagementCapabilities,
         {" (Unknown error.)",
          " (Code not supported.)",
          {{0, " (Unknown)"},
           {1, " (Not Supported)"},
           {2, " (Disabled)"},
           {3, " (Enabled)"},
           {4, " (Power Saving Modes Entered Automatically)"},
           {5, " (Power State Settable)"},
           {6, " (Power Cycling Supported)"},
           {7, " (Timed Power On Supported)"}}}},
        {SysInfoCodeTable::Availability,
         {" (Unknown error)",
          "(Result code usupported)",
          {{1, " (Other)"},
           {2, " (Unknown)"},
           {3, " (Running/Full Power)"},
           {4, " (Warning)"},
           {5, " (In Test)"},
           {6, " (Not Applicable)"},
           {7, " (Power Off)"},
           {8, " (Off Line)"},
           {9, " (Off Duty)"},
           {10, " (Degraded)"},
           {11, " (Not Installed)"},
           {12, " (Install Error)"},
           {13, " (Power Save - Unknown)"},
           {14, " (Power Save - Low Power Mode)"},
           {15, " (Power Save - Standby)"},
           {16, " (Power Cycle)"},
           {17, " (Power Save - Warning)"},
           {18, " (Paused)"},
           {19, " (Not Ready)"},
           {20, " (Not Configured)"},
           {21, " (Quiesced)"}}}},
        {SysInfoCodeTable::CPUStatus,
         {" (Unknown error.)",
          "(Result code usupported)",
          {{0, " (Unknown)"},
           {1, " (CPU Enabled)"},
           {2, " (CPU Disabled by User via BIOS Setup)"},
           {3, " (CPU Disabled By BIOS (POST Error))"},
           {4, " (CPU is Idle)"},
           {5, " (Reserved)"},
           {6, " (Reserved)"},
           {7, " (Other)"}}}},
        {SysInfoCodeTable::StatusInfo,
         {" (Unknown error.)",
          " (Result code usupported)",
          {{1, " (Other)"},
           {2, " (Unknown)"},
           {3, " (Enabled)"},
           {4, " (Disabled)"},
           {5, " (Not Applicable)"}}}},
        {SysInfoCodeTable::ConfigManagerErrorCode,
         {" (Unknown error.)",
          "(Result code usupported)",
          {{0, " (This device is working properly.)"},
           {1, " (This device is not configured correctly.)"},
           {2, " (Windows cannot load the driver for this device.)"},
           {3, " (The driver for this device might be corrupted, or your system may be running "
               "low on memory or other resources.)"},
           {4, " (This device is not working properly. One of its drivers or your registry might "
               "be corrupted.)"},
           {5, " (The driver for this device needs a resource that Windows cannot manage.)"},
           {6, " (The boot configuration for this device conflicts with other devices.)"},
           {7, " (Cannot filter.)"},
           {8, " (The driver loader for the device is missing.)"},
           {9, " (This device is not working properly because the controlling firmware is "
               "reporting the resources for the device incorrectly.)"},
           {10, " (This device cannot start.)"},
           {11, " (This device failed.)"},
           {12, " (This device cannot find enough free resources that it can use.)"},
           {13, " (Windows cannot verify this device's resources.)"},
           {14, " (This device cannot work properly until you restart your computer.)"},
           {15, " (This device is not working properly because there is probably a "
                "re-enumeration problem.)"},
           {16, " (Windows cannot identify all the resources this device uses.)"},
           {17, " (This device is asking for an unknown resource type.)"},
           {18, " (Reinstall the drivers for this device.)"},
           {19, " (Failure using the VXD loader.)"},
           {20, " (Your registry might be corrupted.)"},
           {21, " (System failure: Try changing the driver for this device. If that does not "
                "work, see your hardware documentation. Windows is removing this device.)"},
           {22, " (This device is disabled.)"},
           {23, " (System failure: Try changing the driver for this device. If that doesn't "
                "work, see your hardware documentation.)"},
           {24, " (This device is not present, is not working properly, or does not have all "
                "its drivers installed.)"},
           {25, " (Windows is still setting up this device.)"},
           {26, " (Windows is still setting up this device.)"},
           {27, " (This device does not have valid log configuration.)"},
           {28, " (The drivers for this device are not installed.)"},
           {29, " (This device is disabled because the firmware of the device did not give it "
                "the required resources.)"},
           {30, " (This device is using an Interrupt Request (IRQ) resource that another device "
                "is using.)"},
           {31, " (This device is not working properly because Windows cannot load the drivers "
                "required for this device.)"}}}},
    };
    // The reference points into the static map and stays valid for the rest of the program.
    return tables.at(T);
}

// The value as a whole decimal number; -1 when it is not one.
int CodeOf(const std::string &Value)
{
    // A stored "-1" and text that is not a number both give -1, so CodeSuffix cannot tell them
    // apart.
    return IntegerOfText(Value).value_or(-1);
}

// The text compared against to spot an unset value in Decoded, VoltageText and HiddenProperty.
const std::string kNull = "null";

// How a property's value is shown.
enum class Shown {
    Plain,
    TableAlways, // the table, "null" included
    TableOrNull, // the table, a "null" value without a suffix
    NullHint,    // a "null" value followed by the hint, others plain
    Always,      // the hint after any value
    HintOrTable, // a "null" value followed by the hint, others by the table
    // Goes through VoltageText with the builder's decimal separator; Hint and Table are not used.
    Voltage,
};

// Aggregate-initialised in the lists below, e.g. {"Caption"} sets only Name. Decoded appends Hint
// unchecked for NullHint, Always and HintOrTable, so those modes need a non-null Hint. Table is
// read only by the modes that call CodeSuffix.
struct Property {
    const char *Name;
    Shown How = Shown::Plain;
    const char *Hint = nullptr;
    SysInfoCodeTable Table = SysInfoCodeTable::Architecture;
};

// Builds the nodes in order.
class TreeBuilder {
public:
    // M is held by reference, so the MachineFiles must outlive the builder; SysInfoNodes meets
    // this because the builder is one of its locals.
    TreeBuilder(const MachineFiles &M, bool Wmi, char Separator)
        : m_machine(M), m_wmi(Wmi), m_separator(Separator)
    {
    }

    // A heading: the flag false and an empty value. ExpandParent is true only for Computer System
    // Product and BaseBoard.
    void Node(int Level, const std::string &Text, bool ExpandParent = false)
    {
        m_nodes.push_back({Level, Text, false, {}, ExpandParent});
    }
    // A property row: the flag true, with Name and Value kept apart. It is also used for values
    // that do not come from WMI, such as the processor type.
    void PropertyNode(int Level, const std::string &Name, const std::string &Value)
    {
        m_nodes.push_back({Level, Name, true, Value, false});
    }
    // The class's properties as nodes of Level; none without the classes.
    void Properties(int Level, const char *Class, std::initializer_list<Property> List,
                    const char *Server = "")
    {
        // Without WMI not even the names are added, so those headings keep only the nodes added to
        // them directly.
        if (!m_wmi)
            return;
        // One WmiQueryProperty call per entry, with the same Server and Class, in List order, so
        // List order is node order.
        for (const Property &p : List)
            PropertyNode(Level, p.Name,
                         Decoded(p, WmiQueryProperty(Server, Class, p.Name, m_machine)));
    }
    // Lets a caller add a fallback node when WMI is off, as ProcessorSpecification does for
    // Revision.
    bool Wmi() const { return m_wmi; }
    // Moves the nodes out and leaves the builder's list moved-from; call it once, after the last
    // node.
    std::vector<SysInfoNode> Take() { return std::move(m_nodes); }

private:
    // With TableOrNull and UpgradeMethod, "4" becomes "4 (ZIF Socket.)" and "null" stays "null".
    // With TableAlways and Architecture, "null" becomes "null (Unknown error)".
    std::string Decoded(const Property &P, const std::string &V) const
    {
        switch (P.How) {
        case Shown::Plain:
            return V;
        case Shown::TableAlways:
            return V + CodeSuffix(P.Table, V);
        case Shown::TableOrNull:
            return V == kNull ? V : V + CodeSuffix(P.Table, V);
        case Shown::NullHint:
            return V == kNull ? V + P.Hint : V;
        case Shown::Always:
            return V + P.Hint;
        case Shown::HintOrTable:
            return V == kNull ? V + P.Hint : V + CodeSuffix(P.Table, V);
        case Shown::Voltage:
            return VoltageText(V, m_separator);
        }
        // Reached only for a How outside the enumerators; such a value is shown as read.
        return V;
    }

    const MachineFiles &m_machine;
    bool m_wmi;
    char m_separator;
    std::vector<SysInfoNode> m_nodes;
};

constexpr const char *kProcessor = "Win32_Processor";

// The nodes of the operating system; the system's code.
int OperatingSystem(TreeBuilder &T, const MachineFiles &M)
{
    // Software sits at level 1 beside Hardware, with its details two levels below the version
    // name.
    T.Node(1, "Software");
    T.Node(2, "Operating system");
    OsVersionInfo info;
    std::string name;
    int Code = 0;
    // Fills info, name and Code in place. Code then picks how the build number is shown and,
    // later, the processor type.
    WindowsVersionName(M, info, name, Code);
    static const char *const kPlatforms[] = {"Win32s on Windows 3.1", "Win32 on Windows 95",
                                             "Win32 on Windows NT"};
    T.Node(3, name);
    T.Node(4, "Major version: " + std::to_string(info.MajorVersion));
    T.Node(4, "Minor version: " + std::to_string(info.MinorVersion));
    T.Node(4, "Build: " + BuildNumberText(Code, info.BuildNumber));
    // PlatformId indexes kPlatforms only within 0 to 2; any other value, negatives included, shows
    // the fallback text.
    T.Node(4, std::string("PlatformID: ") + (info.PlatformId >= 0 && info.PlatformId <= 2
                                                 ? kPlatforms[info.PlatformId]
                                                 : "Udefined"));
    // Shows at most the first 128 characters; a shorter service pack passes through substr
    // unchanged.
    T.Node(4, "Service Pack: " + info.ServicePack.substr(0, 128));
    return Code;
}

// Code comes from OperatingSystem, so that function must run first.
void ProcessorSpecification(TreeBuilder &T, const MachineFiles &M, int Code)
{
    using S = SysInfoCodeTable;
    // The hint shared by the two identifiers that may be null.
    const char *cpuid = " (Probably CPU does not support a CPUID instruction.)";
    T.Node(3, "Processor Specification");
    T.Properties(4, kProcessor,
                 {{"Caption"},
                  {"Name"},
                  {"Description"},
                  {"ProcessorId", Shown::NullHint, cpuid},
                  {"UniqueId", Shown::NullHint, cpuid}});
    // Filled by ProcessorTypeName alongside the text it returns.
    std::uint16_t arch = 0, level = 0;
    // Added even without WMI, because it comes from ReadSystemProcessor and Code, not from a WMI
    // class.
    T.PropertyNode(4, "Processor type",
                   ProcessorTypeName(Code, ReadSystemProcessor(M), arch, level));
    T.Properties(4, kProcessor,
                 {{"Architecture", Shown::TableAlways, nullptr, S::Architecture},
                  {"Family", Shown::TableAlways, nullptr, S::Family},
                  {"OtherFamilyDescription", Shown::NullHint,
                   " (Should be set to NULL when the \"Family\" property is any value other than "
                   "\"Other\")"},
                  {"Level"},
                  {"Version"}});
    // Revision is the only WMI property with a fallback: without WMI the node still appears, with
    // ProcessorRevisionText's value.
    if (T.Wmi())
        T.Properties(4, kProcessor, {{"Revision"}});
    else
        T.PropertyNode(4, "Revision", ProcessorRevisionText());
    // Widths and clock speeds carry their unit as an Always hint, so an unset value reads "null
    // [MHz]".
    T.Properties(4, kProcessor,
                 {{"Stepping"},
                  {"AddressWidth", Shown::Always, " [Bits]"},
                  {"DataWidth", Shown::Always, " [Bits]"},
                  {"CurrentClockSpeed", Shown::Always, " [MHz]"},
                  {"MaxClockSpeed", Shown::Always, " [MHz]"},
                  {"ExtClock", Shown::Always, " [MHz]"},
                  {"UpgradeMethod", Shown::TableOrNull, nullptr, S::UpgradeMethod},
                  {"Manufacturer"}});
}

// Three headings, each followed by Win32_Processor properties; without WMI only the headings
// remain.
void ProcessorParts(TreeBuilder &T)
{
    using S = SysInfoCodeTable;
    T.Node(3, "Processor in the system");
    // For VoltageCaps, "null" gets the unknown-capabilities hint and a number gets its table row.
    // CurrentVoltage goes through VoltageText.
    T.Properties(4, kProcessor,
                 {{"DeviceID"},
                  {"PNPDeviceID"},
                  {"Role"},
                  {"ProcessorType", Shown::TableOrNull, nullptr, S::ProcessorType},
                  {"InstallDate", Shown::NullHint,
                   " (Null does not mean that the device is not installed.)"},
                  {"L2CacheSize"},
                  {"L2CacheSpeed"},
                  {"VoltageCaps", Shown::HintOrTable, " (The voltage capabilities are unknown)",
                   S::VoltageCaps},
                  {"CurrentVoltage", Shown::Voltage},
                  {"PowerManagementSupported"},
                  {"PowerManagementCapabilities", Shown::TableOrNull, nullptr,
                   S::PowerManagementCapabilities},
                  {"SocketDesignation"}});
    T.Node(3, "Run-time Parameters");
    // TableAlways turns "null" into "null" plus the table's UnknownError text, while TableOrNull
    // leaves StatusInfo's "null" bare.
    T.Properties(4, kProcessor,
                 {{"Availability", Shown::TableAlways, nullptr, S::Availability},
                  {"Status"},
                  {"CPUStatus", Shown::TableAlways, nullptr, S::CPUStatus},
                  {"StatusInfo", Shown::TableOrNull, nullptr, S::StatusInfo},
                  {"LoadPercentage"}});
    T.Node(3, "Errors");
    // ConfigManagerErrorCode always gets a suffix: 0 shows the working-properly text and an unset
    // value shows "null (Unknown error.)".
    T.Properties(
        4, kProcessor,
        {{"ConfigManagerErrorCode", Shown::TableAlways, nullptr, S::ConfigManagerErrorCode},
         {"ConfigManagerUserConfig"},
         {"LastErrorCode"},
         {"ErrorDescription"},
         {"ErrorCleared"}});
}

} // namespace

// With the Architecture table, "3" gives " (PowerPC)", "7" gives " (Result code unsupported)", and
// "null" or "-1" give " (Unknown error)".
std::string CodeSuffix(SysInfoCodeTable Table, const std::string &Value)
{
    const CodeTable &t = TableOf(Table);
    const int code = CodeOf(Value);
    if (code == -1)
        return t.UnknownError;
    // Exact match only; a code in a gap of Rows gets the Other text.
    const auto it = t.Rows.find(code);
    return it == t.Rows.end() ? t.Other : it->second;
}

// A "null" value keeps its text and gains the SMBIOS hint. Any other value is read as a count of
// tenths of a volt.
std::string VoltageText(const std::string &Value, char DecimalSeparator)
{
    if (Value == kNull)
        return Value + " (Not set. Probably SMBIOS does not designate a voltage value.)";
    // Text that is not a number gives -1, clamped to 0. The mask keeps the low six bits, so the
    // result lies in 0 to 63: 33 stays 33, 100 becomes 36.
    const int tenths = std::max(0, CodeOf(Value)) & 0x3F;
    // Whole volts first, then the separator and a digit only when tenths remain: 33 gives "3" plus
    // the separator and "3", 30 gives just "3".
    std::string volts = std::to_string(tenths / 10);
    if (tenths % 10)
        volts += DecimalSeparator + std::to_string(tenths % 10);
    return Value + volts + " (Volts)";
}

// With ShowNull false, find matches "null" anywhere in the text. Decorated values such as "null
// [MHz]" or VoltageText's hint are hidden along with bare ones; with ShowNull true nothing is
// hidden.
bool HiddenProperty(const std::string &Value, bool ShowNull)
{
    return !ShowNull && Value.find(kNull) != std::string::npos;
}

// The order of calls below is the node order. With Wmi false, only the headings and the nodes that
// do not read WMI classes remain.
SysInfoFacts SysInfoNodes(const MachineFiles &Machine, bool Wmi, char DecimalSeparator)
{
    TreeBuilder t(Machine, Wmi, DecimalSeparator);
    t.Node(0, "System");
    // ExpandParent is set here and for BaseBoard only.
    t.Node(1, "Computer System Product", true);
    t.Properties(2, "Win32_ComputerSystemProduct",
                 {{"IdentifyingNumber"},
                  {"Name"},
                  {"SKUNumber"},
                  {"UUID"},
                  {"Vendor"},
                  {"Version", Shown::Always, " (not used in Win95)"}});
    // Must run before ProcessorSpecification, which needs the returned code. It also puts Software
    // between this product and Hardware.
    const int code = OperatingSystem(t, Machine);
    t.Node(1, "Hardware");
    t.Node(2, "BaseBoard", true);
    t.Properties(3, "Win32_BaseBoard",
                 {{"Name"},
                  {"Model"},
                  {"Product"},
                  {"SerialNumber"},
                  {"PartNumber"},
                  {"OtherIdentifyingInfo"},
                  {"SlotLayout"},
                  {"Manufacturer"}});
    t.Node(2, "Processor");
    ProcessorSpecification(t, Machine, code);
    ProcessorParts(t);
    t.Node(2, "BIOS");
    // Only the BIOS query passes "." as Server; the other queries use the default empty one.
    t.Properties(3, "Win32_BIOS", {{"IdentificationCode"}, {"SerialNumber"}}, ".");
    t.Node(2, "Disk Drives");
    t.Node(3, "Main HD");
    // Only drive C is listed, whatever other volumes MachineFiles holds.
    t.Node(4, "C: Volume ID: " + VolumeSerialText("C:\\", Machine));
    // A heading with no children.
    t.Node(2, "Network Adapter");
    // Take empties the builder, so the returned list is the only copy of the nodes, paired with
    // the operating-system code.
    return {t.Take(), code};
}

} // namespace qdm
