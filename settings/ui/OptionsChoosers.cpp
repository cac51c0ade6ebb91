/*
 * Standard-dialog versions of the two choosers. An unconfirmed font dialog or an empty file name
 * becomes `std::nullopt`, and the chosen path is returned in Windows-1251.
 */
#include "settings/ui/OptionsChoosers.h"

#include "core/Win1251.h"
#include "settings/SoundSettings.h"

#include <QFileDialog>
#include <QFontDialog>

namespace qdm {

std::optional<QFont> OptionsChoosers::ChooseFont(QWidget *Parent, const QFont &Current)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, Current, Parent);
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}

std::optional<std::string> OptionsChoosers::ChooseSoundFile(QWidget *Parent)
{
    const QString file = QFileDialog::getOpenFileName(
        Parent, WinToQString(SoundChooserTitle()), SoundChooserDirectory(), SoundChooserFilter());
    if (file.isEmpty())
        return std::nullopt;
    return QStringToWin(file);
}

} // namespace qdm
