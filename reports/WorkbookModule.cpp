// The workbook module (qdm-workbook.so): the one entry point the program
// looks up (reports/WorkbookFilling.h). Built with the package filling and
// the stateless helpers it uses; every other symbol stays inside the module.
#include "reports/WorkbookFilling.h"
#include "reports/WorkbookPackage.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) qdm::PackageFiller qdm_workbook_filler_2()
{
    return &qdm::FillWorkbookPackage;
}

static_assert(std::is_same_v<decltype(&qdm_workbook_filler_2), qdm::WorkbookFillerEntry>);
