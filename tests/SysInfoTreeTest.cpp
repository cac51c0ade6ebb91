/*
 * Checks the text added after WMI property values in the system information tree: the bracketed
 * meaning of a code in each lookup table, the voltage reading, and which values are hidden.
 */
#include "tools/SysInfoTree.h"

#include "core/WmiQuery.h"

#include <gtest/gtest.h>

using namespace qdm;

TEST(SysInfoTree, CodeTablesDecodeTheirValues)
{
    using T = SysInfoCodeTable;
    // Suffixes are compared byte for byte, so the leading blank and the wording are part of what
    // is tested. Both differ between tables for a code the table does not list.
    struct Case {
        T table;
        std::string value, suffix;
    } cases[] = {
        {T::Family, "17", " (Pentium III)"},
        {T::Family, "54", " (Code not supported.)"},
        {T::Family, "null", " (Unknown error.)"},
        {T::Family, "34", " ( Power PC 603)"},
        {T::Family, "320", " (WinChip)"},
        {T::CPUStatus, "1", " (CPU Enabled)"},
        {T::CPUStatus, "9", "(Result code usupported)"},
        {T::Architecture, "0", " (x86)"},
        {T::Architecture, "12", " (Result code unsupported)"},
        {T::Architecture, WmiFailureText(), " (Unknown error)"},
        {T::Architecture, "-1", " (Unknown error)"},
        {T::Availability, "21", " (Quiesced)"},
        {T::Availability, "22", "(Result code usupported)"},
        {T::StatusInfo, "6", " (Result code usupported)"},
        {T::UpgradeMethod, "12", " (Slot M.)"},
        {T::ProcessorType, "3", " (Central Processor)"},
        {T::VoltageCaps, "3", " (Code not supported.)"},
        {T::PowerManagementCapabilities, "0", " (Unknown)"},
        {T::ConfigManagerErrorCode, "0", " (This device is working properly.)"},
        {T::ConfigManagerErrorCode, "32", "(Result code usupported)"},
        {T::ConfigManagerErrorCode, "3.5", " (Unknown error.)"},
    };
    // Values that are not a whole number, such as "null", "-1", "3.5" or the WMI failure text, get
    // the table's unknown-error text rather than its unsupported-code text.
    for (const Case &c : cases)
        EXPECT_EQ(CodeSuffix(c.table, c.value), c.suffix) << c.value;
}

TEST(SysInfoTree, VoltageAndNullValues)
{
    // The reading is the raw value followed by its low 6 bits as tenths of a volt, with the given
    // decimal separator. For 33 the low bits are 33, which is 3.3 volts, so "33" is followed by
    // "3,3".
    EXPECT_EQ(VoltageText("33", ','), "333,3 (Volts)");
    EXPECT_EQ(VoltageText("33", '.'), "333.3 (Volts)");
    // A value that does not parse reads as zero tenths.
    EXPECT_EQ(VoltageText("0x", '.'), "0x0 (Volts)");
    EXPECT_EQ(VoltageText("138", ','), "1381 (Volts)"); // the low 6 bits: 10 tenths
    EXPECT_EQ(VoltageText("null", ','),
              "null (Not set. Probably SMBIOS does not designate a voltage value.)");
    // Lower-case values beginning with "null" are hidden when the flag is false. A true flag keeps
    // a bare "null" shown, and the upper-case "NULL" is not hidden.
    EXPECT_TRUE(HiddenProperty("nullable", false));
    EXPECT_TRUE(HiddenProperty("null (Unknown error.)", false));
    EXPECT_FALSE(HiddenProperty("null", true));
    EXPECT_FALSE(HiddenProperty("NULL", false));
}
