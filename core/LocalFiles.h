// Local files: reading a whole text file and creating a directory path.
#pragma once

#include <string>
#include <string_view>

namespace qdm {

// The whole file, every line followed by CR LF (LF and CR LF end a line).
// '' when the file cannot be opened, is no regular file or is larger than
// 64 MiB; when a read fails on the way, the lines read before it.
std::string ReadTextFile(const std::string &FileName);

// Data as `ReadTextFile` gives it: every line followed by CR LF. Without
// Whole (the read stopped at a failure), the line the failure cut is left
// out.
std::string TextFileLines(std::string_view Data, bool Whole);

// Creates every missing directory of Path ("/"-separated; a relative path
// starts at the current directory). True when the whole path exists after.
bool ForceDirectoryPath(const std::string &Path);

} // namespace qdm
