/*
 * Reads and writes whole files in binary mode through streams. A file that cannot be read reads as
 * empty, and a failed write is not reported.
 */
#include "FileBytes.h"

#include <fstream>
#include <sstream>

namespace qdm::test {

std::string ReadFileBytes(const std::filesystem::path &path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void WriteFileBytes(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace qdm::test
