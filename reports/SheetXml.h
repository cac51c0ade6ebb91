// Edits of a workbook's XML parts: the cells of a worksheet, the cached
// results of its formulas and the workbook's calculation flag. Every edit
// keeps what it does not touch: cell styles, merged cells, frozen panes,
// conditional formats, other cells and their formulas.
//
// Texts are UTF-8; errors and notes are Windows-1251, for the user and the
// log. A document type declaration is refused: workbooks never carry one,
// and entity tricks ride on it.
#pragma once

#include "reports/SheetValues.h"

#include <string>
#include <vector>

namespace qdm {

struct SheetWrite {
    int Row = 1;    // 1-based, within the sheet's limits
    int Column = 1; // 1-based, within the sheet's limits
    SheetValue Value;
};

// Writes the values into the worksheet part Xml, in order (a later write to
// a cell wins). A cell keeps its style; an empty value clears the cell's
// contents. Formula cells lose their cached results so that they are
// computed afresh. A write into the range of a shared or array formula
// would break the formula's other cells: it is refused and named in
// Refused ("B3: ..."). False with Error when Xml is no worksheet.
bool FillSheetXml(std::string &Xml, const std::vector<SheetWrite> &Writes,
                  std::vector<std::string> &Refused, std::string &Error);

// Drops the cached results of the worksheet's formulas. Changed tells
// whether there was any.
bool DropFormulaResults(std::string &Xml, bool &Changed, std::string &Error);

// Sets the workbook part's calculation to be done in full when the
// workbook is loaded.
bool SetFullCalculationOnLoad(std::string &WorkbookXml, std::string &Error);

} // namespace qdm
