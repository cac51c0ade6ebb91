/*
 * Reads a descriptor to its end into a string under a byte limit, and writes a buffer out whole.
 * All readers share ReadUpTo; ReadRegularFileFromFd first checks through fstat that the descriptor
 * is a regular file within the limit, and reserves room for it.
 */
#include "platform/FileRead.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace qdm {

namespace {

FileReadOutcome ReadUpTo(int fd, std::string &data, std::size_t limit)
{
    char buf[65536];
    std::size_t taken = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileReadOutcome::ReadFailed;
        if (n == 0)
            return FileReadOutcome::Whole;
        taken += static_cast<std::size_t>(n);
        // The limit counts only this call's bytes. The chunk that crosses it is not appended, so
        // data keeps only the earlier chunks.
        if (taken > limit)
            return FileReadOutcome::Refused;
        data.append(buf, static_cast<std::size_t>(n));
    }
}

} // namespace

bool ReadAllFromFd(int fd, std::string &data)
{
    // max_size stands for no limit.
    return ReadAllFromFd(fd, data, data.max_size());
}

bool ReadAllFromFd(int fd, std::string &data, std::size_t limit)
{
    return ReadUpTo(fd, data, limit) == FileReadOutcome::Whole;
}

FileReadOutcome ReadRegularFileFromFd(int fd, std::string &data, std::size_t limit)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) > limit)
        return FileReadOutcome::Refused;
    data.reserve(data.size() + static_cast<std::size_t>(st.st_size));
    return ReadUpTo(fd, data, limit);
}

bool WriteAllToFd(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace qdm
