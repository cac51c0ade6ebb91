#include "reports/ExportFiles.h"

#include "core/HeldDirectory.h"

#include <vector>

namespace qdm {

namespace {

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

} // namespace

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

    HeldDirectory dir = HeldDirectory::Open(base, true);
    if (!dir.IsOpen()) {
        result.Outcome = ExportWrite::CannotCreateDirectory;
        return result;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        result.Directory += "/" + parts[i];
        HeldDirectory next;
        const HeldDirectory::Step step = dir.OpenChild(parts[i], CreateDirectories, next);
        if (step == HeldDirectory::Step::Missing) {
            // The rest of the path is missing too: name it whole.
            for (std::size_t k = i + 1; k + 1 < parts.size(); ++k)
                result.Directory += "/" + parts[k];
            result.Outcome = ExportWrite::DirectoryMissing;
            return result;
        }
        if (step == HeldDirectory::Step::Failed) {
            result.Outcome = ExportWrite::CannotCreateDirectory;
            return result;
        }
        dir = std::move(next);
    }
    result.Outcome =
        dir.ReplaceFile(parts.back(), Bytes) ? ExportWrite::Written : ExportWrite::CannotWrite;
    return result;
}

} // namespace qdm
