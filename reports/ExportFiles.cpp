#include "reports/ExportFiles.h"

#include "core/LocalFiles.h"
#include "platform/FileRead.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qdm {

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { Reset(-1); }
    void Reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int Get() const { return m_fd; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

std::vector<std::string> Parts(const std::string &Path)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= Path.size()) {
        std::size_t end = Path.find('/', from);
        if (end == std::string::npos)
            end = Path.size();
        parts.push_back(Path.substr(from, end - from));
        from = end + 1;
    }
    return parts;
}

bool IsPlainPart(const std::string &Part)
{
    return !Part.empty() && Part != "." && Part != "..";
}

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The first Count parts joined by "/".
std::string JoinParts(const std::vector<std::string> &Parts, std::size_t Count)
{
    std::string path;
    for (std::size_t i = 0; i < Count && i < Parts.size(); ++i)
        path += (i ? "/" : "") + Parts[i];
    return path;
}

// The directory that holds the last part of RelativePath under Base,
// opened without following a link anywhere on the way; -1 when there is
// none such.
int OpenParentOf(const std::string &Base, const std::vector<std::string> &Parts)
{
    Fd dir(::open(Base.c_str(), kDirFlags));
    for (std::size_t i = 0; dir.Get() >= 0 && i + 1 < Parts.size(); ++i) {
        if (!IsPlainPart(Parts[i]))
            return -1;
        dir.Reset(::openat(dir.Get(), Parts[i].c_str(), kDirFlags));
    }
    return dir.Release();
}

} // namespace

void ExportedFiles::Note(const std::string &RelativePath, const ExportWriteResult &Write)
{
    Directories.insert(Directories.end(), Write.MadeDirectories.begin(),
                       Write.MadeDirectories.end());
    if (Write.Outcome == ExportWrite::Written &&
        std::find(Files.begin(), Files.end(), RelativePath) == Files.end())
        Files.push_back(RelativePath);
}

void RemoveExportedFiles(const std::string &BaseDir, const ExportedFiles &Made)
{
    // A final "/" would make the system follow a link named Base.
    std::string Base = BaseDir;
    while (Base.size() > 1 && Base.back() == '/')
        Base.pop_back();
    for (const std::string &file : Made.Files) {
        const std::vector<std::string> parts = Parts(file);
        Fd dir(OpenParentOf(Base, parts));
        struct stat st {};
        if (dir.Get() >= 0 && IsPlainPart(parts.back()) &&
            ::fstatat(dir.Get(), parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            ::unlinkat(dir.Get(), parts.back().c_str(), 0);
    }
    std::vector<std::string> dirs = Made.Directories;
    std::stable_sort(dirs.begin(), dirs.end(), [](const std::string &a, const std::string &b) {
        return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
    });
    for (const std::string &made : dirs) {
        const std::vector<std::string> parts = Parts(made);
        Fd dir(OpenParentOf(Base, parts));
        // Removes an empty directory only; a link in its place is no
        // directory and stays.
        if (dir.Get() >= 0 && IsPlainPart(parts.back()))
            ::unlinkat(dir.Get(), parts.back().c_str(), AT_REMOVEDIR);
    }
}

ExportWriteResult WriteExportFile(const std::string &Base, const std::string &RelativePath,
                                  const std::string &Bytes, bool CreateDirectories)
{
    ExportWriteResult result;
    std::string base = Base;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    result.Path = base + "/" + RelativePath;
    result.Directory = base;

    const std::vector<std::string> parts = Parts(RelativePath);
    for (const std::string &p : parts)
        if (!IsPlainPart(p)) {
            result.Outcome = ExportWrite::CannotWrite;
            return result;
        }

    struct stat st {};
    if (!CreateDirectories && ::lstat(base.c_str(), &st) != 0 && errno == ENOENT) {
        for (std::size_t k = 0; k + 1 < parts.size(); ++k)
            result.Directory += "/" + parts[k];
        result.Outcome = ExportWrite::DirectoryMissing;
        return result;
    }
    if (!ForceDirectoryPath(base)) {
        result.Outcome = ExportWrite::CannotCreateDirectory;
        return result;
    }
    Fd dir(::open(base.c_str(), kDirFlags));
    if (dir.Get() < 0) {
        result.Outcome = ExportWrite::CannotCreateDirectory;
        return result;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        result.Directory += "/" + parts[i];
        int next = ::openat(dir.Get(), parts[i].c_str(), kDirFlags);
        if (next < 0 && errno == ENOENT) {
            if (!CreateDirectories) {
                // The rest of the path is missing too: name it whole.
                for (std::size_t k = i + 1; k + 1 < parts.size(); ++k)
                    result.Directory += "/" + parts[k];
                result.Outcome = ExportWrite::DirectoryMissing;
                return result;
            }
            if (::mkdirat(dir.Get(), parts[i].c_str(), 0755) == 0) {
                result.MadeDirectories.push_back(JoinParts(parts, i + 1));
                next = ::openat(dir.Get(), parts[i].c_str(), kDirFlags);
            } else if (errno == EEXIST) {
                next = ::openat(dir.Get(), parts[i].c_str(), kDirFlags);
            }
        }
        if (next < 0) {
            // Missing and not made, a file, or a link: never followed.
            result.Outcome = ExportWrite::CannotCreateDirectory;
            return result;
        }
        dir.Reset(next);
    }

    static std::atomic<unsigned> counter{0};
    const std::string &name = parts.back();
    const std::string temp = "." + name.substr(0, 200) + ".tmp" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++);
    const int fd = ::openat(dir.Get(), temp.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && WriteAllToFd(fd, Bytes);
    if (fd >= 0 && ::close(fd) != 0)
        ok = false;
    ok = ok && ::renameat(dir.Get(), temp.c_str(), dir.Get(), name.c_str()) == 0;
    if (!ok)
        ::unlinkat(dir.Get(), temp.c_str(), 0);
    result.Outcome = ok ? ExportWrite::Written : ExportWrite::CannotWrite;
    return result;
}

} // namespace qdm
