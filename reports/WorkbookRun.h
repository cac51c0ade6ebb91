// One run over the workbook blocks of a report: every workbook named gets
// the values of its blocks in its first worksheet, in a filled copy.
//
// The blocks are taken in the report's order. The first block that names a
// workbook opens it, and it gets the values of that block and of every
// later block naming it (in any spelling): one copy per workbook, whatever
// lies between its blocks. When the workbook fails, that block's values are
// lost, and the next block naming it tries the workbook again, so that the
// user may mend it meanwhile (the failure is told at once, before the run
// goes on); a workbook that has not changed since it failed fails again
// at once, without being read again. A workbook is never written itself,
// and a failing workbook ends nothing: the run goes on with the next block.
#pragma once

#include "reports/ExcelBlocks.h"
#include "reports/WorkbookFilling.h"

#include <atomic>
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

// One opening of a workbook and what came of it.
struct WorkbookOutcome {
    std::string Path; // as the block that opened it names it, Windows-1251
    int Line = 0;     // that block's begin line in the report
    bool Filled = false;
    bool Stopped = false;             // the user stopped the run first
    std::filesystem::path Copy;       // the filled copy
    std::string Error;                // why not filled, Windows-1251
    std::vector<std::string> Refused; // cells not written, Windows-1251
};

struct WorkbookRunHooks {
    // Set (from any thread) to stop the run: looked at between workbooks and
    // while one is read, converted or filled.
    const std::atomic<bool> *Stop = nullptr;
    // Told of each failure as it happens, on the run's thread, before the run
    // goes on.
    std::function<void(const WorkbookOutcome &)> Failed;
};

// Fill fills each package (WorkbookFilling.h). One outcome for each opening,
// in the order they happened; once Stop is set, each workbook not yet
// filled comes back Stopped.
std::vector<WorkbookOutcome> FillWorkbooks(const ExcelBlocks &Blocks, const WorkbookPlaces &Places,
                                           PackageFiller Fill, const WorkbookRunHooks &Hooks = {});

} // namespace qdm
