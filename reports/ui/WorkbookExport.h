// The export of a report that holds workbook blocks: every workbook named by
// a block gets the block's values in its first worksheet. The workbook
// itself is never written: a filled, dated copy is made and opened with the
// desktop's spreadsheet program, where it stays for the user to check and
// save.
#pragma once

#include "reports/WorkbookFilling.h"

#include <string>

namespace qdm {

class Session;
class CommandDesktop;

// Fills every workbook the report (code page 866, the data stamp cut off)
// names. The work is done off the window's thread; the window keeps
// answering, and a box with "Отмена" shows when it takes more than a
// moment. Each time a workbook cannot be found, read or filled,
// "Не могу установить OLE связь с " + its path and the reason show through
// the session's dialogs as it happens, and the run goes on (a later block
// for that workbook tries it again); after a few such boxes the rest are
// gathered into one box at the end. Skipped lines and every failure go to
// the log. Fill fills the packages; nullptr: the workbook module's
// filling, loaded on first use. When the module cannot be loaded, nothing
// is filled and one box says "Заполнение книг Excel недоступно: " and why.
void ExportExcelBlocks(Session &S, CommandDesktop &Desktop, const std::string &ReportCp866,
                       PackageFiller Fill = nullptr);

} // namespace qdm
