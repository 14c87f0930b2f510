// quarvex: the desktop program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "app/main_frame.h"
#include "app/quarvex_app.h"
#include "app/quarvex_view.h"
#include "app/translations.h"
#include "engine/load/linked_libraries.h"

namespace {

// The program's own options; QApplication has taken Qt's (-platform, ...) already.
struct CommandLine {
    QStringList arguments;  // the program name and the files of the log to open, if any
    QString screenshot;
    int report = -1;  // the report to show in the screenshot
};

// Parses the command line; exits after --help and --version (status 0) and
// after a wrong option (status 2, as quarvex-cli).
CommandLine parseCommandLine() {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Browse the reports of a web-server access log."));
    const QCommandLineOption help = parser.addHelpOption();
    // -V as quarvex-cli has it, not Qt's -v.
    const QCommandLineOption version(QStringList{QStringLiteral("V"), QStringLiteral("version")},
                                     QStringLiteral("Displays version information."));
    parser.addOption(version);
    // --screenshot FILE [--report N]: once the window is up and the log loaded
    // (and report N chosen), save a picture of the window as the screen shows it
    // (its own rendering where the screen cannot be read) and quit.
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the window to FILE and quit."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("With --screenshot: the report number to show."),
                                    QStringLiteral("N"));
    parser.addOption(screenshot);
    parser.addOption(report);
    parser.addPositionalArgument(QStringLiteral("LOGFILE"), QStringLiteral("The log to open; several files are one log."),
                                 QStringLiteral("[LOGFILE...]"));
    const QStringList arguments = QCoreApplication::arguments();
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "quarvex: %s\n", qPrintable(parser.errorText()));
        std::exit(2);
    }
    if (parser.isSet(help)) parser.showHelp(0);
    if (parser.isSet(version)) {
        std::fputs(quarvex::versionText("quarvex", {{"Qt", qVersion()}}).c_str(), stdout);
        std::exit(0);
    }
    return {QStringList{arguments.value(0)} + parser.positionalArguments(), parser.value(screenshot),
            parser.isSet(report) ? parser.value(report).toInt() : -1};
}

// --help and --version need no display: they run on a plain core application.
std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "--help-all", "-V", "--version"})
            if (std::strcmp(argv[i], option) == 0) return std::make_unique<QCoreApplication>(argc, argv);
    return std::make_unique<QApplication>(argc, argv);
}

void saveScreenshot(quarvex::app::CMainFrame* frame, const QString& path) {
    QPixmap picture;
    const QRect outer = frame->frameGeometry();
    if (QScreen* screen = frame->screen()) picture = screen->grabWindow(0, outer.x(), outer.y(), outer.width(), outer.height());
    if (picture.isNull()) picture = frame->grab();
    picture.save(path);
}

}  // namespace

int main(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> application = createApplication(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARVEX_VERSION));
    quarvex::app::installTranslations(*application);
    const auto [arguments, screenshot, report] = parseCommandLine();
    // Ties the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quarvex"));

    quarvex::app::CQuarvexApp app;
    if (!app.initInstance(arguments)) {
        app.exitInstance();
        return 1;
    }
    if (!screenshot.isEmpty()) {
        if (report >= 0) app.mainFrame()->view()->selectReport(report);
        QTimer::singleShot(1500, &app, [&app, screenshot] {
            saveScreenshot(app.mainFrame(), screenshot);
            app.mainFrame()->close();
        });
    }
    const int status = QApplication::exec();
    app.exitInstance();
    return status;
}
