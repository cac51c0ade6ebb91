// The system's printer as the program gets it: from the printing module
// ("qdm-print.so" beside the executable, core/ProgramModules.h), loaded when
// the first printer is made, so that Qt Print Support and CUPS are loaded
// only by a run that prints or previews.
#pragma once

#include "core/ProgramModules.h"
#include "printing/ui/WindowPrinter.h"

#include <QString>
#include <memory>
#include <string>

namespace qdm {

// What the printing module exports: the system's printer
// (`QtJobPrinter::ForSystem`), owned by the caller.
inline constexpr char kSystemPrinterEntry[] = "qdm_system_printer_2";
using SystemPrinterEntry = WindowPrinter *(*)(QWidget *dialogParent, const QString &standInFile);

// "qdmprint.pdf" in the program's home: where a PDF printer standing in for
// a missing one writes.
QString StandInPrintFile();

// The system's printer from the module in ModuleDirectory. When the module
// cannot be loaded, a printer that is not available, whose print runs fail
// and whose dialogs show a box instead, each saying
// "Печать недоступна: " and why.
std::unique_ptr<WindowPrinter>
MakeSystemPrinter(QWidget *dialogParent, const std::string &ModuleDirectory = ProgramDirectory());

} // namespace qdm
