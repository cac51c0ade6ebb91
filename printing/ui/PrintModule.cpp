// The printing module (qdm-print.so): the one entry point the program looks
// up (printing/ui/SystemPrinter.h). Built with QtJobPrinter and the
// stateless helpers it uses; every other symbol stays inside the module.
#include "printing/ui/QtJobPrinter.h"
#include "printing/ui/SystemPrinter.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) qdm::WindowPrinter *
qdm_system_printer_2(QWidget *dialogParent, const QString &standInFile)
{
    return qdm::QtJobPrinter::ForSystem(standInFile, dialogParent).release();
}

static_assert(std::is_same_v<decltype(&qdm_system_printer_2), qdm::SystemPrinterEntry>);
