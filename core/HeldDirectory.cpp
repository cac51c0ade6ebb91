/*
 * Implements the descriptor-held directory: a HeldDirectory owns one directory descriptor, moved
 * but never copied, and closes it on destruction. Open starts a chain from a path, OpenChild goes
 * down one level from a held directory, and CreateNewFile, ReplaceFile and the two removals act
 * only on a single plain name directly inside the held directory, through the openat family of
 * calls with link-refusing flags.
 */
#include "core/HeldDirectory.h"

#include "core/LocalFiles.h"
#include "platform/FileRead.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdm {

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// Refuses any name that would leave the directory or go deeper: '', ".", ".." and anything holding
// "/".
bool IsPlainStep(const std::string &Name)
{
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos;
}

} // namespace

HeldDirectory::HeldDirectory(HeldDirectory &&Other) noexcept : m_fd(Other.m_fd)
{
    Other.m_fd = -1;
}

HeldDirectory &HeldDirectory::operator=(HeldDirectory &&Other) noexcept
{
    if (this != &Other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = Other.m_fd;
        Other.m_fd = -1;
    }
    return *this;
}

HeldDirectory::~HeldDirectory()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

HeldDirectory HeldDirectory::Open(const std::string &Path, bool Create)
{
    std::string path = Path;
    // Trailing slashes are dropped so that the last step is the directory name itself, the one
    // O_NOFOLLOW checks; "/" alone stays.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty() || (Create && !ForceDirectoryPath(path)))
        return {};
    return HeldDirectory(::open(path.c_str(), kDirFlags));
}

HeldDirectory::Step HeldDirectory::OpenChild(const std::string &Name, bool Create,
                                             HeldDirectory &Child) const
{
    // Child is reset first, so after any failure it is closed rather than left holding an older
    // directory.
    Child = HeldDirectory();
    if (m_fd < 0 || !IsPlainStep(Name))
        return Step::Failed;
    int fd = ::openat(m_fd, Name.c_str(), kDirFlags);
    bool made = false;
    // Only ENOENT counts as missing; a link or a non-directory makes openat fail with another
    // error and ends as Failed.
    if (fd < 0 && errno == ENOENT) {
        if (!Create)
            return Step::Missing;
        made = ::mkdirat(m_fd, Name.c_str(), 0755) == 0;
        // EEXIST means the directory appeared between the two calls; it is then opened and
        // reported as Opened, not Made.
        if (made || errno == EEXIST)
            fd = ::openat(m_fd, Name.c_str(), kDirFlags);
    }
    if (fd < 0)
        return Step::Failed;
    Child = HeldDirectory(fd);
    return made ? Step::Made : Step::Opened;
}

HeldDirectory::NewFile HeldDirectory::CreateNewFile(const std::string &Name,
                                                    std::string_view Bytes) const
{
    if (m_fd < 0 || !IsPlainStep(Name))
        return NewFile::Failed;
    const int fd = ::openat(m_fd, Name.c_str(), kNewFileFlags, 0644);
    if (fd < 0)
        return errno == EEXIST ? NewFile::NameTaken : NewFile::Failed;
    bool ok = WriteAllToFd(fd, Bytes);
    // close can report a late write error, so its result counts too; a file not written whole is
    // unlinked so nothing partial remains.
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlinkat(m_fd, Name.c_str(), 0);
    return ok ? NewFile::Written : NewFile::Failed;
}

bool HeldDirectory::ReplaceFile(const std::string &Name, std::string_view Bytes) const
{
    if (m_fd < 0 || !IsPlainStep(Name))
        return false;
    static std::atomic<unsigned> counter{0};
    // The temporary name is hidden and unique per process and per call (the counter is shared by
    // all threads), its stem cut to 200 bytes: "a.ini" in process 4242 gives ".a.ini.tmp4242-0"
    // first.
    const std::string temp = "." + Name.substr(0, 200) + ".tmp" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++);
    if (CreateNewFile(temp, Bytes) != NewFile::Written)
        return false;
    // renameat puts the new file in place of Name in one step, replacing a file or a link there;
    // on failure the temporary is removed.
    if (::renameat(m_fd, temp.c_str(), m_fd, Name.c_str()) == 0)
        return true;
    ::unlinkat(m_fd, temp.c_str(), 0);
    return false;
}

bool HeldDirectory::RemoveFile(const std::string &Name) const
{
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW makes a link report itself as a link, so only a regular file reaches
    // unlinkat.
    return m_fd >= 0 && IsPlainStep(Name) &&
           ::fstatat(m_fd, Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           ::unlinkat(m_fd, Name.c_str(), 0) == 0;
}

bool HeldDirectory::RemoveEmptyDirectory(const std::string &Name) const
{
    // With AT_REMOVEDIR, unlinkat fails on a directory that is not empty and on anything that is
    // not a directory.
    return m_fd >= 0 && IsPlainStep(Name) && ::unlinkat(m_fd, Name.c_str(), AT_REMOVEDIR) == 0;
}

} // namespace qdm
