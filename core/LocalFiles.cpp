#include "core/LocalFiles.h"

#include "platform/FileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdm {

namespace {

// The largest text file read whole: far above any form or stamp file, low
// enough that a stray huge file cannot fill the memory.
constexpr std::size_t kMaxTextFile = std::size_t{64} << 20;

} // namespace

std::string ReadTextFile(const std::string &FileName)
{
    // Without blocking: a pipe under the file's name would hold the window.
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    std::string data;
    const FileReadOutcome outcome = ReadRegularFileFromFd(fd, data, kMaxTextFile);
    ::close(fd);
    if (outcome == FileReadOutcome::Refused)
        return {};
    return TextFileLines(data, outcome == FileReadOutcome::Whole);
}

std::string TextFileLines(std::string_view Data, bool Whole)
{
    // A read that failed leaves a line cut where the read stopped: only the
    // lines read before it count.
    if (!Whole) {
        const std::size_t lf = Data.rfind('\n');
        Data = lf == std::string_view::npos ? std::string_view() : Data.substr(0, lf + 1);
    }
    std::string text;
    text.reserve(Data.size() + Data.size() / 16 + 2);
    std::size_t pos = 0;
    while (pos < Data.size()) {
        auto lf = Data.find('\n', pos);
        const bool last = lf == std::string_view::npos;
        if (last)
            lf = Data.size();
        std::size_t end = lf;
        if (!last && end > pos && Data[end - 1] == '\r')
            --end;
        text.append(Data, pos, end - pos);
        text += "\r\n";
        pos = lf + 1;
    }
    return text;
}

bool ForceDirectoryPath(const std::string &Path)
{
    if (Path.empty())
        return false;
    std::string path = Path;
    if (path.back() != '/')
        path += '/';
    struct stat st {};
    const std::string root = path[0] == '/' ? "/" : ".";
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    for (std::size_t i = path[0] == '/' ? 1 : 0; i < path.size(); ++i) {
        if (path[i] != '/' || path[i - (i ? 1 : 0)] == '/')
            continue; // not a separator, or an empty level ("//")
        const std::string prefix = path.substr(0, i + 1);
        if (::stat(prefix.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace qdm
