#include "settings/ui/OptionsChoosers.h"

#include "core/Win1251.h"
#include "settings/SoundSettings.h"

#include <QFileDialog>
#include <QFontDialog>

namespace qdm {

bool OptionsChoosers::ChooseFont(QWidget *Parent, QFont &Font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, Font, Parent);
    if (ok)
        Font = chosen;
    return ok;
}

bool OptionsChoosers::ChooseSoundFile(QWidget *Parent, std::string &FileName)
{
    const QString file = QFileDialog::getOpenFileName(
        Parent, WinToQString(SoundChooserTitle()), SoundChooserDirectory(), SoundChooserFilter());
    if (file.isEmpty())
        return false;
    FileName = QStringToWin(file);
    return true;
}

} // namespace qdm
