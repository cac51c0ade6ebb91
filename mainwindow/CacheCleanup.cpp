#include "mainwindow/CacheCleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdm {

int ClearCacheDirectory(const std::string &Dir)
{
    // A final "/" would make the system follow a link named Dir.
    std::string path = Dir;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return -1;
    // O_NOFOLLOW: a cache directory replaced by a link to another directory
    // is not emptied. Every entry is then examined and deleted relative to
    // the directory opened, never by a path that could be redirected.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return -1;
    }
    int deleted = 0;
    while (const dirent *entry = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0)
            ++deleted;
    }
    ::closedir(dir); // closes fd as well
    return deleted;
}

} // namespace qdm
