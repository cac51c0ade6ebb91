// The profile-file reader on any file: every section, key and value read;
// then one value written, which must read back while every other value
// reads as before (the writer keeps the lines it does not touch).
#include "FuzzSupport.h"
#include "platform/ProfileFile.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <tuple>
#include <vector>

namespace {

using Values = std::vector<std::tuple<std::string, std::string, std::string>>;

// Section, key and value of every key the file holds, in file order.
Values ReadAll(const qdm::ProfileFile &ini)
{
    Values values;
    for (const std::string &section : ini.ReadSections()) {
        for (const std::string &key : ini.ReadSection(section)) {
            values.emplace_back(section, key, ini.ReadString(section, key, ""));
            ini.ReadInteger(section, key, 0);
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    static const test::TempDir dir;
    const std::string path = dir.dir() + "qdm.ini";
    test::WriteFileBytes(path, fuzz::Bytes(data, size));

    ProfileFile ini(path);
    const Values before = ReadAll(ini);
    const std::string section = before.empty() ? "Main" : std::get<0>(before.front());
    const std::string key = "FuzzKey";
    if (!ProfileFile::ValidSectionName(section))
        return 0;
    fuzz::Require(ini.WriteString(section, key, "value 1"));
    fuzz::Require(ini.ReadString(section, key, "") == "value 1");
    for (const auto &[s, k, v] : before)
        if (!SameProfileName(s, section) || !SameProfileName(k, key))
            fuzz::Require(ini.ReadString(s, k, "") == v);
    return 0;
}
