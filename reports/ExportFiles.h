// Writing an exported document under a directory of ours (the cache
// directory): never outside it, never through a link planted on the way,
// and atomically (a temporary file renamed over the old one), so a reader
// never sees half a document.
#pragma once

#include <string>
#include <vector>

namespace qdm {

enum class ExportWrite {
    Written,
    DirectoryMissing,      // a directory of the path is missing and may not be made
    CannotCreateDirectory, // making it failed, or a part of the path is no directory
    CannotWrite,           // the file could not be written or renamed into place
};

struct ExportWriteResult {
    ExportWrite Outcome = ExportWrite::CannotWrite;
    std::string Path;      // Base + RelativePath
    std::string Directory; // the file's directory (Base + the path's directories)
    // The directories of the path this write made, relative to Base,
    // outermost first.
    std::vector<std::string> MadeDirectories;
};

// Writes Bytes to Base + "/" + RelativePath ("/"-separated parts that are
// neither empty, "." nor ".."; `SafeExportPath` makes such paths). Missing
// directories of the path, Base included, are made when CreateDirectories
// is set; otherwise the outcome is `DirectoryMissing`.
ExportWriteResult WriteExportFile(const std::string &Base, const std::string &RelativePath,
                                  const std::string &Bytes, bool CreateDirectories);

// What the writes of a run made under one base: their files and the
// directories they made, as relative paths.
struct ExportedFiles {
    std::vector<std::string> Files;
    std::vector<std::string> Directories;
    // Notes a write of RelativePath (written or not: directories it made stay).
    void Note(const std::string &RelativePath, const ExportWriteResult &Write);
};

// Removes what Made lists under Base: each file that is still a regular
// file, then each directory that is empty by then, the deepest first. A
// link met on the way, in place of a directory or a file, is neither
// followed nor removed, and nothing else under Base is touched. Failures
// are silent.
void RemoveExportedFiles(const std::string &Base, const ExportedFiles &Made);

} // namespace qdm
