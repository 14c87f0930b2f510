// The window keeps its outer rectangle from run to run. Run offscreen with the
// other GUI tests, and under a real X server with a window manager, whose
// frame is known only some time after the window shows.
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include "app/main_frame.h"
#include "gui_harness.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

namespace {

// Starts the program, waits until its frame has the outer rectangle `outer`,
// and closes it; false (with a test failure) when it never gets there.
bool runOnce(const QRect& outer) {
    Program program;
    if (!program.start()) return false;
    bool placed = QTest::qWaitFor([&] { return program.frame()->frameGeometry() == outer; }, 5000);
    if (!placed) qWarning() << "frame" << program.frame()->frameGeometry() << "client" << program.frame()->geometry();
    program.stop();
    return placed;
}

}  // namespace

class GeometryTests : public QObject {
    Q_OBJECT
private slots:
    void init() { profile()->clear(); }

    void startCloseAndStartAgainKeepTheOuterRectangle_data() {
        QTest::addColumn<QRect>("outer");
        QTest::newRow("small") << QRect(37, 41, 700, 520);
        // Nearly the whole screen (offscreen it is 800x600).
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("large") << QRect(area.left() + 20, area.top() + 16, area.width() - 40, area.height() - 32);
    }
    void startCloseAndStartAgainKeepTheOuterRectangle() {
        QFETCH(QRect, outer);
        storePlacement(outer);
        for (int run = 0; run < 3; ++run) {
            QVERIFY2(runOnce(outer), qPrintable(QStringLiteral("run %1").arg(run)));
            QCOMPARE(storedPlacement(), outer);
        }
    }

    // A rectangle kept on a larger screen, or at another scale, is fitted to this one.
    void aStoredRectangleOffTheScreenIsFittedToIt() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect cases[][2] = {
            {QRect(area.width() / 3, area.height() / 3, area.width() * 3 / 2, area.height() * 3 / 2), area},
            {QRect(area.right() - 100, area.bottom() - 100, 600, 400),
             QRect(area.right() - 599, area.bottom() - 399, 600, 400)},
        };
        for (const auto& [stored, expected] : cases) {
            storePlacement(stored);
            QVERIFY(runOnce(expected));
            QCOMPARE(storedPlacement(), expected);
        }
    }

    void aFirstStartGivesThreeQuartersOfTheScreenAsTheOuterRectangle() {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        const QRect expected(screen.width() / 8, screen.height() / 8, screen.width() * 6 / 8, screen.height() * 6 / 8);
        QVERIFY(runOnce(expected));
        QCOMPARE(storedPlacement(), expected);
        QVERIFY(runOnce(expected));
    }
};

int runGeometryTests(int argc, char** argv) {
    GeometryTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_geometry.moc"
