// The tab "Звуки" of the options window in the per-user file: section
// [Sounds], one key per sound edit, named after the edit; a missing key
// reads as "A,C," (a text that names no file: nothing is played).
#pragma once

#include <QString>
#include <string>

namespace qdm {

class Session;

// Writes `Session::Sounds`; false when IniPath is '' or a write failed.
bool SaveSounds(const Session &S, const std::string &IniPath);
// Reads [Sounds] into `Session::Sounds`; IniPath '' reads nothing.
void LoadSounds(Session &S, const std::string &IniPath);
// The sound files the options window's edits hold (`Sounds`), as typed or
// chosen: played after a registration, and after a failed command.
void ChooseSuccessSound(Session &S, const std::string &File);
void ChooseErrorSound(Session &S, const std::string &File);

// The sound-file chooser: its title, the directory it starts in, and its
// filter, which matches the extensions in any case ("ding.WAV", "a.Mp3").
std::string SoundChooserTitle();
QString SoundChooserDirectory();
QString SoundChooserFilter();

} // namespace qdm
