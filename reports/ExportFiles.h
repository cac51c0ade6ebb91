// Writing an exported document under a directory of ours (the cache
// directory): never outside it, never through a link planted on the way,
// and atomically (a temporary file renamed over the old one), so a reader
// never sees half a document.
#pragma once

#include <string>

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
};

// Writes Bytes to Base + "/" + RelativePath ("/"-separated parts that are
// neither empty, "." nor ".."; `SafeExportPath` makes such paths). The
// directories of the path below Base are made when CreateDirectories is
// set; Base itself is made when missing.
ExportWriteResult WriteExportFile(const std::string &Base, const std::string &RelativePath,
                                  const std::string &Bytes, bool CreateDirectories);

} // namespace qdm
