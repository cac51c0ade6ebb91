// The profile-file reader on any file: every section, key and value read,
// then one value written and read back (the writer keeps the lines it does
// not touch, so the file must stay readable).
#include "FuzzSupport.h"
#include "platform/ProfileFile.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    static const test::TempDir dir;
    const std::string path = dir.dir() + "qdm.ini";
    test::WriteFileBytes(path, fuzz::Bytes(data, size));

    TIniFile ini(path);
    std::vector<std::string> sections, keys;
    ini.ReadSections(sections);
    for (const std::string &section : sections) {
        ini.ReadSection(section, keys);
        for (const std::string &key : keys) {
            ini.ReadString(section, key, "");
            ini.ReadInteger(section, key, 0);
        }
    }
    const std::string section = sections.empty() ? "Main" : sections.front();
    if (!TIniFile::ValidSectionName(section))
        return 0;
    fuzz::Require(ini.WriteString(section, "FuzzKey", "value 1"));
    fuzz::Require(ini.ReadString(section, "FuzzKey", "") == "value 1");
    return 0;
}
