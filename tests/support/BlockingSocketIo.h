// Whole reads and writes on a connected, blocking socket, for the test
// peers and the benchmarks' loopback peers. A write to a peer that has gone
// fails instead of raising SIGPIPE.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string_view>
#include <sys/socket.h>
#include <sys/types.h>

namespace qdm::test {

// Reads exactly `n` bytes into `dst`; false when the connection ends or
// fails first.
inline bool ReadExactly(int fd, char *dst, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::recv(fd, dst + done, n - done, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

// Sends all of `bytes`; false when the connection fails first.
inline bool SendAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace qdm::test
