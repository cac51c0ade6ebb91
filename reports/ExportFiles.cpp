/*
 * Writes an exported document under a base directory by walking its relative path one held
 * directory at a time, and later removes what a run wrote. WriteExportFile checks every part of
 * the path, then opens each directory from the base down, making it when asked, and has the last
 * one replace the file. ExportedFiles::Note collects the files written and the directories made.
 * RemoveExportedFiles walks the same paths again from the base to remove the files first and then
 * the directories. Both trim trailing slashes off the base before joining parts to it.
 */
#include "reports/ExportFiles.h"

#include "core/HeldDirectory.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace qdm {

namespace {

// Splits on every "/" and keeps empty parts: "a/b" gives two parts, "a/" gives "a" and "", and an
// empty path gives one empty part, which IsPlainPart rejects.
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

// The first Count parts joined by "/".
std::string JoinParts(const std::vector<std::string> &Parts, std::size_t Count)
{
    std::string path;
    for (std::size_t i = 0; i < Count && i < Parts.size(); ++i)
        path += (i ? "/" : "") + Parts[i];
    return path;
}

// The directory that holds the last part of RelativePath under Base,
// opened without following a link anywhere on the way; not open when there
// is none such.
HeldDirectory OpenParentOf(const std::string &Base, const std::vector<std::string> &Parts)
{
    // Each step opens only the child named by the next part; once the held directory is not open
    // the loop stops and that unopened directory is returned.
    HeldDirectory dir = HeldDirectory::Open(Base, false);
    for (std::size_t i = 0; dir.IsOpen() && i + 1 < Parts.size(); ++i) {
        HeldDirectory next;
        dir.OpenChild(Parts[i], false, next);
        dir = std::move(next);
    }
    return dir;
}

} // namespace

void ExportedFiles::Note(const std::string &RelativePath, const ExportWriteResult &Write)
{
    // Directories are noted even when the write failed, since a failed write may already have made
    // some of them; a file is listed once however often it is written.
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
    // Files go before directories, because a directory still holding a noted file is not empty and
    // would be left in place.
    for (const std::string &file : Made.Files) {
        const std::vector<std::string> parts = Parts(file);
        OpenParentOf(Base, parts).RemoveFile(parts.back());
    }
    std::vector<std::string> dirs = Made.Directories;
    // Sorted by the count of "/" descending, so "a/b" comes before "a"; the stable sort keeps the
    // noted order among equal depths.
    std::stable_sort(dirs.begin(), dirs.end(), [](const std::string &a, const std::string &b) {
        return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
    });
    for (const std::string &made : dirs) {
        const std::vector<std::string> parts = Parts(made);
        OpenParentOf(Base, parts).RemoveEmptyDirectory(parts.back());
    }
}

ExportWriteResult WriteExportFile(const std::string &Base, const std::string &RelativePath,
                                  const std::string &Bytes, bool CreateDirectories)
{
    ExportWriteResult result;
    std::string base = Base;
    // Trailing slashes are trimmed as in RemoveExportedFiles; a lone "/" stays.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    // Path and Directory are filled before any check, so every outcome, failures included, names
    // where the write was aimed.
    result.Path = base + "/" + RelativePath;
    result.Directory = base;

    const std::vector<std::string> parts = Parts(RelativePath);
    // A part that is empty, "." or ".." refuses the whole write before anything on disk is
    // touched: "a//b" or "../x" gives CannotWrite.
    for (const std::string &p : parts)
        if (!IsPlainPart(p)) {
            result.Outcome = ExportWrite::CannotWrite;
            return result;
        }

    struct stat st {};
    // Only a base that is surely absent (ENOENT) is reported missing here, with Directory naming
    // the whole directory path; any other lstat failure goes on to the open below, which decides.
    if (!CreateDirectories && ::lstat(base.c_str(), &st) != 0 && errno == ENOENT) {
        for (std::size_t k = 0; k + 1 < parts.size(); ++k)
            result.Directory += "/" + parts[k];
        result.Outcome = ExportWrite::DirectoryMissing;
        return result;
    }
    HeldDirectory dir = HeldDirectory::Open(base, true);
    if (!dir.IsOpen()) {
        result.Outcome = ExportWrite::CannotCreateDirectory;
        return result;
    }
    // Directory grows by one part before each step, so a failure names the directory that failed.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        result.Directory += "/" + parts[i];
        HeldDirectory next;
        switch (dir.OpenChild(parts[i], CreateDirectories, next)) {
        case HeldDirectory::Step::Made:
            // For parts "x", "y", "f" with both directories made this records "x" and then "x/y",
            // outermost first.
            result.MadeDirectories.push_back(JoinParts(parts, i + 1));
            break;
        case HeldDirectory::Step::Opened:
            break;
        case HeldDirectory::Step::Missing:
            // The rest of the path is missing too: name it whole.
            for (std::size_t k = i + 1; k + 1 < parts.size(); ++k)
                result.Directory += "/" + parts[k];
            result.Outcome = ExportWrite::DirectoryMissing;
            return result;
        case HeldDirectory::Step::Failed:
            // Not made, a file, or a link: never followed.
            result.Outcome = ExportWrite::CannotCreateDirectory;
            return result;
        }
        dir = std::move(next);
    }
    // The last part is the file name; when replacing it fails, the directories already made are
    // still returned in MadeDirectories for Note.
    result.Outcome =
        dir.ReplaceFile(parts.back(), Bytes) ? ExportWrite::Written : ExportWrite::CannotWrite;
    return result;
}

} // namespace qdm
