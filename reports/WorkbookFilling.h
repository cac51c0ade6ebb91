// Filling a workbook package in memory (WorkbookPackage.h), as the program
// gets it: from the workbook module ("qdm-workbook.so" beside the
// executable, core/ProgramModules.h), which alone links minizip and
// pugixml, loaded on the first workbook export. Tests pass
// `FillWorkbookPackage` itself.
#pragma once

#include "core/ProgramModules.h"
#include "reports/PackageLimits.h"
#include "reports/SheetXml.h"

#include <atomic>
#include <string>
#include <vector>

namespace qdm {

// `FillWorkbookPackage`'s signature.
using PackageFiller = bool (*)(const std::string &Package, const std::vector<SheetWrite> &Writes,
                               std::string &Out, std::vector<std::string> &Refused,
                               std::string &Error, const PackageLimits &Limits,
                               const std::atomic<bool> *Stop) noexcept;

// What the workbook module exports: it returns its `FillWorkbookPackage`.
// The number changes with the signature, so that a module of another build
// is refused when it is loaded instead of being called wrongly.
inline constexpr char kWorkbookFillerEntry[] = "qdm_workbook_filler_2";
using WorkbookFillerEntry = PackageFiller (*)();

// The filling of the module in ModuleDirectory, or why the module cannot be
// loaded.
ModuleLoad<PackageFiller>
LoadWorkbookFiller(const std::string &ModuleDirectory = ProgramDirectory());

} // namespace qdm
