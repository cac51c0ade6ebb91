// Workbooks in the older binary format (.xls) and in the open document
// format (.ods) are turned into workbook packages (.xlsx) before they are
// filled, by the office suite's converter run headless: started directly
// (no shell), with a profile and a HOME of its own in a temporary directory
// (so that it never meets a running office, the user's settings or another
// conversion), and stopped when it overruns its time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace qdm {

// The converter program ("soffice" on the PATH), or "" when there is none.
std::string OfficeConverterProgram();

// Runs the converter on a copy of Source named "source" + its extension,
// with Format as the converter's target ("xlsx", "xls", or a filter with
// its options); the results land in OutDir (made when missing), named
// after "source". TimeoutMs and Stop as below.
bool RunOfficeConverter(const std::filesystem::path &Source, const std::string &Format,
                        const std::filesystem::path &OutDir, std::string &Error, int TimeoutMs,
                        const std::function<bool()> &Stop = {});

// Converts Source (.xls, .ods, or a workbook saved as HTML or XML) into the
// bytes of a package (.xlsx), Package, of at most MaxBytes; a file that does
// not begin like a workbook is refused, since the suite would take it for
// text. TimeoutMs bounds the whole run; Stop, when given, is asked about
// every tenth of a second and ends the conversion when it says true. False
// with Error (Windows-1251) when the conversion failed.
bool ConvertToWorkbookPackage(const std::filesystem::path &Source, std::string &Package,
                              std::string &Error, int TimeoutMs = 180000,
                              const std::function<bool()> &Stop = {},
                              std::size_t MaxBytes = std::size_t{100} << 20);

} // namespace qdm
