// One run over the workbook blocks of a report: every workbook named gets
// the values of all its blocks in its first worksheet, in a filled copy.
//
// Blocks are gathered by workbook in the order the workbooks first appear:
// two blocks for one workbook make one copy, whatever lies between them.
// A workbook is never written itself. A failing workbook ends nothing: the
// run goes on with the next one.
#pragma once

#include "reports/ExcelBlocks.h"
#include "reports/WorkbookFilling.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qdm {

struct WorkbookPlaces {
    std::filesystem::path Workbooks; // where the named workbooks are looked up
    std::filesystem::path Copies;    // where the filled copies go (made when missing)
    std::string Stamp;               // date and time in the copies' names
};

struct WorkbookOutcome {
    std::string Path; // as the report names it, Windows-1251
    bool Filled = false;
    bool Stopped = false;             // the user stopped the run first
    std::filesystem::path Copy;       // the filled copy
    std::string Error;                // why not filled, Windows-1251
    std::vector<std::string> Refused; // cells not written, Windows-1251
};

// Fill fills each package (WorkbookFilling.h). Stop, when given, is asked
// between workbooks and during conversions; when it says true the workbooks
// not yet done come back Stopped.
std::vector<WorkbookOutcome> FillWorkbooks(const ExcelBlocks &Blocks, const WorkbookPlaces &Places,
                                           PackageFiller Fill,
                                           const std::function<bool()> &Stop = {});

} // namespace qdm
