#include "link/ReportCache.h"

#include "core/ExeDir.h"
#include "platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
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

namespace {

// Opens the cache file for writing over it, never through a link: a link
// planted in its place is removed and a plain file made instead.
int OpenCacheFile(const std::string &path)
{
    constexpr int kFlags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(path.c_str(), kFlags, 0644);
    if (fd < 0) {
        ::unlink(path.c_str());
        fd = ::open(path.c_str(), kFlags | O_EXCL, 0644);
    }
    return fd;
}

} // namespace

void StoreReportCache(const std::string &Packed)
{
    // Written over the earlier file in place (from its start: the
    // descriptor is fresh) and cut to the new length when the earlier one
    // was longer: a new file for every report, with the old one removed,
    // costs the file system several times the write itself, and a cut to
    // the length it already has still writes the file's times to the
    // journal.
    const std::string path = ReportCacheFile();
    const int fd = OpenCacheFile(path);
    struct stat st {};
    const auto size = static_cast<off_t>(Packed.size());
    bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && WriteAllToFd(fd, Packed) &&
              (st.st_size <= size || ::ftruncate(fd, size) == 0);
    if (fd >= 0 && ::close(fd) != 0)
        ok = false;
    if (!ok)
        ::unlink(path.c_str());
}

void RemoveReportCache()
{
    ::unlink(ReportCacheFile().c_str());
}

} // namespace qdm
