/*
 * Opens a local file through the desktop's handler for its kind, and picks a font with Qt's dialog
 * limited to fixed-pitch fonts.
 */
#include "widgets/CommandDesktop.h"

#include <QDesktopServices>
#include <QFontDialog>
#include <QUrl>

namespace qdm {

bool CommandDesktop::OpenDocument(const std::string &Path)
{
    return QDesktopServices::openUrl(
        QUrl::fromLocalFile(QString::fromUtf8(Path.data(), static_cast<qsizetype>(Path.size()))));
}

std::optional<QFont> CommandDesktop::ChooseFont(QWidget *Parent, const QFont &Current)
{
    bool ok = false;
    const QFont chosen =
        QFontDialog::getFont(&ok, Current, Parent, QString(), QFontDialog::MonospacedFonts);
    // Cancelling gives no font, not Current.
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}

} // namespace qdm
