// Where the workbooks of report blocks are found and where their filled
// copies go.
//
// Blocks name Windows paths ("C:\REPORTS\BAL.XLS"). They are looked up in
// one workbook directory: the drive is dropped and every step of the rest
// is found in its directory without regard to letter case. A path can never
// lead out of the workbook directory: "..", network paths and links that
// point elsewhere are refused.
#pragma once

#include <filesystem>
#include <string>

namespace qdm {

// The workbook directory from "qdm.ini" (a relative one under `ExeDir`).
std::filesystem::path WorkbooksDirectory();
// The directory of the filled copies: "filled/" under `ExeDir`.
std::filesystem::path FilledCopiesDirectory();

// The existing file WinPath (Windows-1251) names inside Directory. False
// with Error (Windows-1251, for the log) when the path cannot be mapped or
// the file is not there.
bool MapWorkbookPath(const std::string &WinPath, const std::filesystem::path &Directory,
                     std::filesystem::path &File, std::string &Error);

// A name for the filled copy of Workbook in Directory that no file has yet:
// the workbook's name, the date and time (Stamp, "2026-12-12 23-58-01") and
// Extension (".xlsx").
std::filesystem::path FilledCopyPath(const std::filesystem::path &Directory,
                                     const std::filesystem::path &Workbook,
                                     const std::string &Stamp, const std::string &Extension);

} // namespace qdm
