/*
 * Reads and writes the journal-look flags Traditional and Table in "qdm.ini", each through its
 * settings key, falling back to the key's default on read.
 */
#include "settings/JournalLook.h"

#include "core/ExeDir.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"

namespace qdm {

JournalView LoadJournalView()
{
    const ProfileFile ini(QdmIniPath());
    const keys::BoolKey &traditional = keys::JournalTraditional;
    const keys::BoolKey &table = keys::JournalTable;
    return {ini.ReadBool(traditional.Section, traditional.Key, traditional.Default),
            ini.ReadBool(table.Section, table.Key, table.Default)};
}

bool SaveJournalView(bool Traditional, bool Table)
{
    BufferedProfileFile ini(QdmIniPath());
    const bool ok = ini.WriteBool(keys::JournalTraditional.Section, keys::JournalTraditional.Key,
                                  Traditional) &&
                    ini.WriteBool(keys::JournalTable.Section, keys::JournalTable.Key, Table);
    // The second flag is written only when the first write succeeds, but the file is flushed in
    // any case.
    return ini.UpdateFile() && ok;
}

} // namespace qdm
