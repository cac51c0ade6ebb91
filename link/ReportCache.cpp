#include "link/ReportCache.h"

#include "core/ExeDir.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qdm {

std::string ReportCacheFile()
{
    return ExeDir + "qdmcache/qdreport.qdh";
}

bool IsReportLetter(char Kind, bool Tcp)
{
    switch (Kind) {
    case 'R':
    case 'J':
    case 'F':
    case 'L':
        return true;
    case 'G':
        return Tcp;
    default:
        return false;
    }
}

void StoreReportCache(const std::string &Packed)
{
    const std::string path = ReportCacheFile();
    const std::string tmp = path + ".part";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    std::size_t done = 0;
    while (ok && done < Packed.size()) {
        const ssize_t n = ::write(fd, Packed.data() + done, Packed.size() - done);
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    if (fd >= 0 && ::close(fd) != 0)
        ok = false;
    // The old file goes first: a rename over an existing file makes some
    // file systems (ext4) write the new data out at once, which would cost
    // every report a disk write. The cache needs no such guarantee.
    ::unlink(path.c_str());
    if (ok && std::rename(tmp.c_str(), path.c_str()) == 0)
        return;
    ::unlink(tmp.c_str());
    ::unlink(path.c_str());
}

void RemoveReportCache()
{
    ::unlink(ReportCacheFile().c_str());
}

} // namespace qdm
