#include "reports/WorkbookFilling.h"

namespace qdm {

PackageFiller LoadWorkbookFiller(std::string &Why, const std::string &ModuleDirectory)
{
    const auto entry = reinterpret_cast<WorkbookFillerEntry>(
        ModuleEntry(ModuleDirectory, kWorkbookModuleFile, kWorkbookFillerEntry, Why));
    return entry ? entry() : nullptr;
}

} // namespace qdm
