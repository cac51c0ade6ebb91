// Local files: reading a whole text file and creating a directory path.
#pragma once

#include <string>

namespace qdm {

// The whole file, every line followed by CR LF (LF and CR LF end a line).
// '' when the file cannot be opened, is no regular file, is larger than
// 64 MiB, or a read fails on the way.
std::string ReadTextFile(const std::string &FileName);

// Creates every missing directory of Path ("/"-separated; a relative path
// starts at the current directory). True when the whole path exists after.
bool ForceDirectoryPath(const std::string &Path);

} // namespace qdm
