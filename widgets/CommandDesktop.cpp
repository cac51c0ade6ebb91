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

bool CommandDesktop::ChooseFont(QWidget *Parent, QFont &Font)
{
    bool ok = false;
    const QFont chosen =
        QFontDialog::getFont(&ok, Font, Parent, QString(), QFontDialog::MonospacedFonts);
    if (ok)
        Font = chosen;
    return ok;
}

} // namespace qdm
