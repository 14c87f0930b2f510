// Runs the GUI test classes with the settings in a temporary folder, so that
// no test reads or writes the user's own settings. QUARVEX_GUI_SUITE=geometry
// runs only the window placement tests (the run under a real X server);
// QUARVEX_GUI_SUITE=translations the program in the system's language;
// QUARVEX_GUI_SUITE=follow only File > Follow Log's (its own run under Xvfb).
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/translations.h"

int runFrameTests(int argc, char** argv);
int runBrowserTests(int argc, char** argv);
int runSettingsTests(int argc, char** argv);
int runGeometryTests(int argc, char** argv);
int runListTests(int argc, char** argv);
int runLoadingTests(int argc, char** argv);
int runEditTests(int argc, char** argv);
int runExportPeriodTests(int argc, char** argv);
int runCommandTableTests(int argc, char** argv);
int runDesktopTests(int argc, char** argv);
int runTranslationTests(int argc, char** argv);
int runFollowTests(int argc, char** argv);

int main(int argc, char** argv) {
    QTemporaryDir configuration;
    if (!configuration.isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuration.path()));
    // The quarvex-cli the tests run reads no system configuration file but this absent one.
    qputenv("QUARVEX_SYSTEM_CONFIG", QFile::encodeName(configuration.path() + QStringLiteral("/system.conf")));
    // The cache of host names too.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(configuration.path() + QStringLiteral("/cache")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuration.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configuration.path());
    // The program's own translations, installed as the program installs them.
    if (qgetenv("QUARVEX_GUI_SUITE") == "translations") {
        quarvex::app::installTranslations(application);
        return runTranslationTests(argc, argv) == 0 ? 0 : 1;
    }
    if (qgetenv("QUARVEX_GUI_SUITE") == "follow") return runFollowTests(argc, argv) == 0 ? 0 : 1;
    int failures = runGeometryTests(argc, argv);
    if (qgetenv("QUARVEX_GUI_SUITE") == "geometry") return failures == 0 ? 0 : 1;
    failures += runFrameTests(argc, argv);
    failures += runBrowserTests(argc, argv);
    failures += runSettingsTests(argc, argv);
    failures += runListTests(argc, argv);
    failures += runLoadingTests(argc, argv);
    failures += runEditTests(argc, argv);
    failures += runExportPeriodTests(argc, argv);
    failures += runCommandTableTests(argc, argv);
    failures += runDesktopTests(argc, argv);
    failures += runFollowTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
