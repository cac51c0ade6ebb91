// Filling the first worksheet of a workbook package (.xlsx, .xlsm), in
// memory. Only the parts that must change are rewritten: the first
// worksheet; the calculation chain is dropped with its relationship and
// content type, and the workbook is marked for full calculation on load, so
// that any spreadsheet program shows fresh results; other worksheets lose
// the cached results of their formulas (they may refer to the filled
// sheet). Every other part is copied byte for byte.
#pragma once

#include "reports/PackageLimits.h"
#include "reports/SheetXml.h"

#include <atomic>
#include <string>
#include <vector>

namespace qdm {

// Package: the workbook file's bytes. False with Error (Windows-1251) when
// the package is damaged, over the limits, has no worksheet, when memory
// runs out on the way, or when Stop was set; Refused names the cells that
// were not written (SheetXml.h). Never throws.
bool FillWorkbookPackage(const std::string &Package, const std::vector<SheetWrite> &Writes,
                         std::string &Out, std::vector<std::string> &Refused, std::string &Error,
                         const PackageLimits &Limits = {},
                         const std::atomic<bool> *Stop = nullptr) noexcept;

} // namespace qdm
