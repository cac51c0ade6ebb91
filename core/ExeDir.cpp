/*
 * Works out the program's home once, through InitExeDir, into the global ExeDir; every path helper
 * below only appends a fixed name to it, so before InitExeDir runs they give bare names.
 * ExeDirWarning checks that the home exists and takes a new file by creating and removing a probe
 * file in it.
 */
#include "core/ExeDir.h"

#include "core/Win1251.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qdm {

std::string ExeDir;

namespace {

std::string WithSlash(std::string dir)
{
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

// The trailing slash is kept: "/opt/qdm/bin" gives "/opt/qdm/", and a name with no slash gives ''.
std::string DirOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash + 1);
}

std::string CurrentDir()
{
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf))
        return buf;
    return ".";
}

} // namespace

void InitExeDir(const std::string &Argv0)
{
    if (const char *home = std::getenv("QDM_HOME"); home && *home) {
        ExeDir = WithSlash(home);
        return;
    }
    char buf[PATH_MAX];
    // readlink writes no terminator, so the string is built from its n bytes alone.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        ExeDir = DirOf(std::string(buf, static_cast<std::size_t>(n)));
        if (!ExeDir.empty())
            return;
    }
    std::string dir = DirOf(Argv0);
    if (dir.empty())
        dir = CurrentDir();
    else if (dir[0] != '/')
        dir = WithSlash(CurrentDir()) + dir;
    ExeDir = WithSlash(dir);
}

MaybeMessage ExeDirWarning()
{
    const std::string prefix = "Настройки не будут сохранены: каталог программы "_w;
    struct stat st {};
    if (ExeDir.empty() || ::stat(ExeDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return WarningMessage(prefix + ExeDir + " не найден."_w);
    // mkstemp replaces the six X's with a unique name and creates the file exclusively, so the
    // probe never touches an existing file; it is closed and removed at once.
    std::string probe = ExeDir + ".qdm-write-test.XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return WarningMessage(prefix + ExeDir + " недоступен для записи ("_w +
                              std::strerror(errno) + ")."_w);
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

std::string QdmIniPath()
{
    return ExeDir + "qdm.ini";
}

std::string QdmLogPath()
{
    return ExeDir + "qdm.log.txt";
}

std::string CacheDirPath()
{
    return ExeDir + "qdmcache/";
}

} // namespace qdm
