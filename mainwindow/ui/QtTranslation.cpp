/*
 * Loads and installs Qt's Russian base translation on App, which owns the translator; if loading
 * or installing fails, it deletes the translator and returns nullptr.
 */
#include "mainwindow/ui/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qdm {

QTranslator *InstallQtRussianTranslation(QCoreApplication &App)
{
    auto *translator = new QTranslator(&App);
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace qdm
