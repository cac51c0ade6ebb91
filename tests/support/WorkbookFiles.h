// Workbook files for tests: a minimal workbook package with one sheet, and
// the first sheet's XML read back from a filled copy.
#pragma once

#include <filesystem>
#include <string>

namespace qdm::test {

// The bytes of a one-sheet workbook package whose sheetData holds Rows
// (XML of <row> elements).
std::string OneSheetWorkbook(const std::string &Rows);

// The XML of "xl/worksheets/sheet1.xml" in the package File; "" (and a
// test failure) when it cannot be read.
std::string FirstSheetXml(const std::filesystem::path &File);

} // namespace qdm::test
