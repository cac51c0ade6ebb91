// Edits of a workbook's XML parts: the cells of a worksheet, the cached
// results of its formulas and the workbook's calculation flag. Every edit
// keeps what it does not touch: cell styles, merged cells, frozen panes,
// conditional formats, other cells and their formulas.
//
// A worksheet is never read into a tree whole: it is read forward
// (XmlScanner.h), every row that does not change is copied byte for byte,
// and only a row that changes is read into a tree, edited and written
// again. The memory a worksheet takes is its text, the new text and a few
// bytes per row, whatever the rows hold.
//
// Texts are UTF-8; errors and notes are Windows-1251, for the user and the
// log. A document type declaration is refused: workbooks never carry one,
// and entity tricks ride on it.
#pragma once

#include "reports/PackageLimits.h"
#include "reports/SheetValues.h"

#include <atomic>
#include <string>
#include <vector>

namespace qdm {

struct SheetWrite {
    int Row = 1;    // 1-based, within the sheet's limits
    int Column = 1; // 1-based, within the sheet's limits
    SheetValue Value;
};

// At most this many cells are named in Refused; a last line counts the rest.
inline constexpr std::size_t kMaxNamedRefusals = 1000;

// Writes the values into the worksheet part Xml, in order (a later write to
// a cell wins). A cell keeps its style; an empty value clears the cell's
// contents. Formula cells lose their cached results so that they are
// computed afresh. A write into the range of a shared or array formula
// would break the formula's other cells: it is refused and named in
// Refused ("B3: ..."). False with Error, and Xml unchanged, when Xml is no
// worksheet, is over Limits, or Stop was set.
bool FillSheetXml(std::string &Xml, const std::vector<SheetWrite> &Writes,
                  std::vector<std::string> &Refused, std::string &Error,
                  const PackageLimits &Limits = {}, const std::atomic<bool> *Stop = nullptr);

// Drops the cached results of the worksheet's formulas. Changed tells
// whether there was any.
bool DropFormulaResults(std::string &Xml, bool &Changed, std::string &Error,
                        const PackageLimits &Limits = {}, const std::atomic<bool> *Stop = nullptr);

// Sets the workbook part's calculation to be done in full when the
// workbook is loaded.
bool SetFullCalculationOnLoad(std::string &WorkbookXml, std::string &Error,
                              const PackageLimits &Limits = {});

} // namespace qdm
