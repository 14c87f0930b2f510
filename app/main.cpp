// quarvex: the desktop program.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "app/main_frame.h"
#include "app/quarvex_app.h"
#include "app/quarvex_view.h"

namespace {

// --screenshot FILE [--report N]: once the window is up and the log loaded
// (and report N chosen), save a picture of the window as the screen shows it
// (its own rendering where the screen cannot be read) and quit.
QString takeOption(QStringList& arguments, const QString& name) {
    const qsizetype at = arguments.indexOf(name);
    if (at < 0 || at + 1 >= arguments.size()) return {};
    const QString value = arguments[at + 1];
    arguments.remove(at, 2);
    return value;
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
    QApplication application(argc, argv);
    // Ties the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quarvex"));
    QStringList arguments = QCoreApplication::arguments();
    const QString screenshot = takeOption(arguments, QStringLiteral("--screenshot"));
    const QString report = takeOption(arguments, QStringLiteral("--report"));

    quarvex::app::CQuarvexApp app;
    if (!app.initInstance(arguments)) {
        app.exitInstance();
        return 1;
    }
    if (!screenshot.isEmpty()) {
        if (!report.isEmpty()) app.mainFrame()->view()->selectReport(report.toInt());
        QTimer::singleShot(1500, &app, [&app, screenshot] {
            saveScreenshot(app.mainFrame(), screenshot);
            app.mainFrame()->close();
        });
    }
    const int status = QApplication::exec();
    app.exitInstance();
    return status;
}
