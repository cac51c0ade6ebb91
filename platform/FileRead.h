// Reading a whole open file into memory.
#pragma once

#include <string>

namespace qdm {

// Appends everything left in the open descriptor `fd` to `data`, retrying
// on interruption. False when a read fails; `data` then holds a partial
// text that the caller must not pass off as the whole file. Does not close
// `fd`.
bool ReadAllFromFd(int fd, std::string &data);

} // namespace qdm
