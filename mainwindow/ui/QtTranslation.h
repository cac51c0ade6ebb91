// Qt's own texts (the buttons and titles of standard dialogs: "Да", "Нет",
// "Отмена" ...) in Russian: Qt's translation of its base library, as the
// system installs it (package qt6-translations-l10n on Debian).
#pragma once

class QCoreApplication;
class QTranslator;

namespace qdm {

// Loads "qtbase_ru" from Qt's translations directory and installs it on App;
// the translator is a child of App. Returns it, or nullptr when the file is
// missing or unreadable (Qt's English texts stay).
QTranslator *InstallQtRussianTranslation(QCoreApplication &App);

} // namespace qdm
