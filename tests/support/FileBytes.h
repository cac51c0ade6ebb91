// Whole files as bytes, for tests that look at what the program wrote.
#pragma once

#include <filesystem>
#include <string>

namespace qdm::test {

// The whole file; '' when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path &path);
// Creates or replaces the file with exactly `bytes`.
void WriteFileBytes(const std::filesystem::path &path, const std::string &bytes);
// A path from a UTF-8 name written in a test's source.
inline std::filesystem::path U8(const char *Utf8)
{
    return std::filesystem::path(std::string(Utf8));
}

} // namespace qdm::test
