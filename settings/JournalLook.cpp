#include "settings/JournalLook.h"

#include "core/ExeDir.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"

namespace qdm {

bool SaveJournalView(bool Traditional, bool Table)
{
    TIniFile ini(QdmIniPath());
    const bool ok = ini.WriteBool(keys::JournalTraditional.Section, keys::JournalTraditional.Key,
                                  Traditional) &&
                    ini.WriteBool(keys::JournalTable.Section, keys::JournalTable.Key, Table);
    ini.UpdateFile();
    return ok;
}

} // namespace qdm
