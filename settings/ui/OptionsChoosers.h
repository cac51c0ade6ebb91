// The two choosers the options window opens: the default form font and a
// sound file. The program uses the standard dialogs; tests put a scripted
// chooser in their place (`TOptionsForm::SetChoosers`).
#pragma once

#include <QFont>
#include <string>

class QWidget;

namespace qdm {

class OptionsChoosers {
public:
    virtual ~OptionsChoosers() = default;
    // Font starts as the current choice; true (Font changed) when the user
    // confirms.
    virtual bool ChooseFont(QWidget *Parent, QFont &Font);
    // A sound file: the chooser starts in `SoundChooserDirectory` with
    // `SoundChooserFilter` (settings/SoundSettings.h). True (FileName set,
    // Windows-1251) when the user confirms a file.
    virtual bool ChooseSoundFile(QWidget *Parent, std::string &FileName);
};

} // namespace qdm
