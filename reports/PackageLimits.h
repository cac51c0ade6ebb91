// How much of a workbook package is read, parsed and made, whatever its
// files claim. Each bound keeps the filling of one workbook within a few
// hundred megabytes and a few seconds, for the most a real workbook holds;
// a workbook over a bound is refused, with the bound named.
#pragma once

#include <cstddef>

namespace qdm {

struct PackageLimits {
    std::size_t MaxPackageBytes = std::size_t{100} << 20;  // the whole file
    std::size_t MaxPartBytes = std::size_t{100} << 20;     // one part, unpacked
    std::size_t MaxUnpackedBytes = std::size_t{512} << 20; // all parts read, unpacked
    std::size_t MaxParts = 20000;
    std::size_t MaxSheets = 1000; // worksheets listed by the workbook, each part once
    // The parts read into a tree whole (the workbook, its relationships,
    // the content types): their size, and their elements and attributes.
    std::size_t MaxTreePartBytes = std::size_t{16} << 20;
    std::size_t MaxTreeNodes = 1000000;
    // One worksheet row, read into a tree when it changes: its elements.
    std::size_t MaxRowElements = 262144;
    // The shared and array formulas of the filled worksheet.
    std::size_t MaxFormulaRanges = 1000000;
};

} // namespace qdm
