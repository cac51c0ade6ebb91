// The facts of the system information window as a tree: the computer
// product, the operating system, the base board, the processor in detail,
// the firmware and the system disk, with the decoding of the management
// classes' codes.
#pragma once

#include "platform/MachineFiles.h"

#include <string>
#include <vector>

namespace qdm {

struct SysInfoNode {
    int Level = 0;    // 0: "System"; a node's parent is the nearest node before it one level up
    std::string Text; // of a property: its name
    // A property: shown as Text + ": " + Value, hidden when Value holds
    // "null" and null values are not shown.
    bool Property = false;
    std::string Value;
    // Once this node is made, its parent is expanded.
    bool ExpandParent = false;
};

// The nodes in order, and the system's code as `WindowsVersionName` gives
// it.
struct SysInfoFacts {
    std::vector<SysInfoNode> Nodes;
    int WindowsVersionCode = 0;
};

// Wmi: whether the management classes answer (`WmiAvailable`); without them
// no class property is read and those nodes are not made. DecimalSeparator:
// the system's, for the processor's voltage.
SysInfoFacts SysInfoNodes(const MachineFiles &Machine, bool Wmi, char DecimalSeparator);

// A property whose value holds "null" (case-sensitive) hides when null
// values are not shown.
bool HiddenProperty(const std::string &Value, bool ShowNull);

// The code tables: the suffix a value gets (the value read as a whole
// decimal number, -1 when it is not one).
enum class SysInfoCodeTable {
    Architecture,
    Family,
    UpgradeMethod,
    ProcessorType,
    VoltageCaps,
    PowerManagementCapabilities,
    Availability,
    CPUStatus,
    StatusInfo,
    ConfigManagerErrorCode,
};
std::string CodeSuffix(SysInfoCodeTable Table, const std::string &Value);

// CurrentVoltage as shown: V followed directly by its low 6 bits in tenths
// of a volt ("33" gives "333,3 (Volts)" with ","), or the null hint.
std::string VoltageText(const std::string &Value, char DecimalSeparator);

} // namespace qdm
