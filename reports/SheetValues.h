// What a value of a report becomes in a worksheet cell, and cell references.
#pragma once

#include <string>

namespace qdm {

struct SheetValue {
    enum class Kind { Empty, Number, Text, Formula };
    Kind What = Kind::Empty;
    // UTF-8: the number in the file's notation ("-1250.5"), the text, or the
    // formula without its "=". Characters a workbook cannot hold (control
    // characters other than tab, CR and LF) are left out.
    std::string Utf8;
};

// A value of a report (Windows-1251): "" clears the cell; a number (blanks
// around it, a sign, "." or "," as the decimal mark, an exponent) is a
// number; a text beginning with "=" and more is a formula; anything else is
// text, kept as it stands.
SheetValue ClassifyValue(const std::string &Win1251);

// "A1" for row 1, column 1; "XFD1048576" at the far corner.
std::string CellReference(int Row, int Column);
// The row and column of "B12" ("$B$12" too); false for anything else.
bool ParseCellReference(const std::string &Ref, int &Row, int &Column);

} // namespace qdm
