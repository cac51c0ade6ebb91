// Reading a whole open file into memory, and writing a whole buffer out.
#pragma once

#include <string>
#include <string_view>

namespace qdm {

// Appends everything left in the open descriptor `fd` to `data`, retrying
// on interruption. False when a read fails; `data` then holds a partial
// text that the caller must not pass off as the whole file. Does not close
// `fd`.
bool ReadAllFromFd(int fd, std::string &data);

// As above, but false as soon as more than `limit` bytes would be read, so
// a file that is larger than its reader can hold, or keeps growing, never
// fills the memory.
bool ReadAllFromFd(int fd, std::string &data, std::size_t limit);

// How a read of a whole regular file ended.
enum class FileReadOutcome {
    Whole,      // `data` holds the whole file
    ReadFailed, // a read failed: `data` holds what was read before it
    Refused,    // no regular file, or larger than the limit: nothing to use
};

// As above, for a descriptor that must be a regular file no larger than
// `limit`: a pipe, a device or a directory (opened without blocking) and
// a larger file are refused before anything is read, and so is a file that
// grows past `limit` while it is read.
FileReadOutcome ReadRegularFileFromFd(int fd, std::string &data, std::size_t limit);

// Writes all of `bytes` to the open descriptor `fd`, retrying on
// interruption and after a partial write. False when a write fails or
// writes nothing. Does not close `fd`.
bool WriteAllToFd(int fd, std::string_view bytes);

} // namespace qdm
