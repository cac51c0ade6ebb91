#include "settings/JournalLook.h"

#include "core/ExeDir.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"

namespace qdm {

bool SaveJournalView(bool Traditional, bool Table)
{
    TMemIniFile ini(QdmIniPath());
    const bool ok = ini.WriteBool(keys::JournalTraditional.Section, keys::JournalTraditional.Key,
                                  Traditional) &&
                    ini.WriteBool(keys::JournalTable.Section, keys::JournalTable.Key, Table);
    return ini.UpdateFile() && ok;
}

} // namespace qdm
