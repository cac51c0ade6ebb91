/*
 * Resolves the filler by giving ModuleFunction the module's file name and its versioned entry
 * name.
 */
#include "reports/WorkbookFilling.h"

namespace qdm {

ModuleLoad<PackageFiller> LoadWorkbookFiller(const std::string &ModuleDirectory)
{
    return ModuleFunction<PackageFiller>(ModuleDirectory, kWorkbookModuleFile,
                                         kWorkbookFillerEntry);
}

} // namespace qdm
