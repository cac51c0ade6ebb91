/*
 * Saves and loads the options window's two sound edits in the per-user file, under the keys of
 * SettingsKeys. It also supplies the sound chooser's title, start directory and filter. The Choose
 * functions change only the session's edits; nothing reaches the file until SaveSounds.
 */
#include "settings/SoundSettings.h"

#include "core/Session.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"

namespace qdm {

bool SaveSounds(const Session &S, const std::string &IniPath)
{
    if (IniPath.empty())
        return false;
    BufferedProfileFile ini(IniPath);
    const keys::TextKey &success = keys::OperRegSuccessSound;
    const keys::TextKey &error = keys::GeneralErrorSound;
    // If the first write fails, the second is skipped, but UpdateFile still runs. The result is
    // true only when both writes and the update succeed.
    const bool ok = ini.WriteString(success.Section, success.Key, S.Sounds.OperRegSuccessEdit) &&
                    ini.WriteString(error.Section, error.Key, S.Sounds.GeneralErrorSoundEdit);
    return ini.UpdateFile() && ok;
}

void LoadSounds(Session &S, const std::string &IniPath)
{
    // An empty path leaves the current edits untouched.
    if (IniPath.empty())
        return;
    const ProfileFile ini(IniPath);
    const keys::TextKey &success = keys::OperRegSuccessSound;
    const keys::TextKey &error = keys::GeneralErrorSound;
    S.Sounds.OperRegSuccessEdit = ini.ReadString(success.Section, success.Key, success.Default);
    S.Sounds.GeneralErrorSoundEdit = ini.ReadString(error.Section, error.Key, error.Default);
}

std::string SoundChooserTitle()
{
    return "Pick a sound file";
}

QString SoundChooserDirectory()
{
    return QStringLiteral("/usr/share/sounds");
}

QString SoundChooserFilter()
{
    // The bracket patterns match .wav and .mp3 in any mix of upper and lower case.
    return QStringLiteral("Sound files (*.[wW][aA][vV] *.[mM][pP]3)");
}

void ChooseSuccessSound(Session &S, const std::string &File)
{
    S.Sounds.OperRegSuccessEdit = File;
}

void ChooseErrorSound(Session &S, const std::string &File)
{
    S.Sounds.GeneralErrorSoundEdit = File;
}

} // namespace qdm
