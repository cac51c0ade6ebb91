// The two choosers the options window opens: the default form font and a
// sound file. The program uses the standard dialogs; tests put a scripted
// chooser in their place (`TOptionsForm::SetChoosers`).
#pragma once

#include <QFont>
#include <optional>
#include <string>

class QWidget;

namespace qdm {

class OptionsChoosers {
public:
    virtual ~OptionsChoosers() = default;
    // The chooser starts at Current; the font the user confirms, none when
    // the user cancels.
    virtual std::optional<QFont> ChooseFont(QWidget *Parent, const QFont &Current);
    // A sound file: the chooser starts in `SoundChooserDirectory` with
    // `SoundChooserFilter` (settings/SoundSettings.h). The file the user
    // confirms (Windows-1251), none when the user cancels.
    virtual std::optional<std::string> ChooseSoundFile(QWidget *Parent);
};

} // namespace qdm
