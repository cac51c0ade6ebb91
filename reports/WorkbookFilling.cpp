#include "reports/WorkbookFilling.h"

namespace qdm {

PackageFiller LoadWorkbookFiller(std::string &Why, const std::string &ModuleDirectory)
{
    return ModuleFunction<PackageFiller>(ModuleDirectory, kWorkbookModuleFile, kWorkbookFillerEntry,
                                         Why);
}

} // namespace qdm
