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
#include <string_view>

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

// Writes Bytes as the filled copy of Workbook in Directory (made when
// missing), named after the workbook, the date and time (Stamp,
// "2026-12-12 23-58-01") and Extension (".xlsx"), with " (2)", " (3)" ...
// before the extension while the name is taken. The names are easy to
// guess: the copy is only ever made as a new file, never through a link
// planted under its name, and the directory is never reached through a
// link. False with Error (Windows-1251) when no copy was made.
bool WriteFilledCopy(const std::filesystem::path &Directory, const std::filesystem::path &Workbook,
                     const std::string &Stamp, const std::string &Extension, std::string_view Bytes,
                     std::filesystem::path &Copy, std::string &Error);

} // namespace qdm
