/*
 * Tries two catalogues for the default locale and installs each one that loads, so a text found in
 * neither keeps its source wording.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quarvex::app {

void installTranslations(QCoreApplication& application) {
    const QLocale locale;
    // The program's catalogue, built in; then Qt's, where Debian installed it.
    auto* own = new QTranslator(&application);
    if (own->load(locale, QStringLiteral("quarvex"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(own);
    // Qt asks the translator installed last first, so this catalogue is searched before the
    // program's own.
    auto* qt = new QTranslator(&application);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
}

}  // namespace quarvex::app
