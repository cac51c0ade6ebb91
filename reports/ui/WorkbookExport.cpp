#include "reports/ui/WorkbookExport.h"

#include "core/DebugLog.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/CommandDesktop.h"
#include "reports/ExcelBlocks.h"

#include <set>

namespace qdm {

void ExportExcelBlocks(Session &S, CommandDesktop &Desktop, const std::string &ReportCp866)
{
    const ExcelBlocks blocks = ReadExcelBlocks(ReportCp866);
    for (const auto &skipped : blocks.Skipped)
        DebugLog("Excel: строка "_w + std::to_string(skipped.Line) + ": " + skipped.Reason);
    // Filling comes with the sheet writer; until then every workbook is
    // reported as not reached.
    std::set<std::string> shown;
    for (const auto &block : blocks.Blocks)
        if (shown.insert(block.Path).second)
            S.Dialogs().ShowError("Не могу установить OLE связь с "_w + block.Path);
    (void)Desktop;
}

} // namespace qdm
