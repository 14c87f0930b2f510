// A load runs off the window's thread: the window paints and answers during
// it, and Cancel (or closing the window) ends it with no half log left.
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include "app/captioned_list.h"
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/quarvex_view.h"
#include "gui_harness.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

namespace {

// Once the progress bar shows progress, runs `act` (queued, as a user's click
// would come) and counts what the window painted meanwhile.
struct DuringLoad : QObject {
    std::function<void()> act;
    bool acted = false;
    int viewPaints = 0;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        if (auto* bar = qobject_cast<QProgressBar*>(object)) {
            if (!acted && bar->value() > 0) {
                acted = true;
                QMetaObject::invokeMethod(this, act, Qt::QueuedConnection);
            }
        } else if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->window()->inherits("quarvex::app::CMainFrame")) {
            ++viewPaints;
        }
        return false;
    }
};

// A load on one thread, so that it lasts past the click on any machine: on
// all cores the long log loads in about as long as the window takes to
// answer a busy test machine. (The engine's own tests cancel loads in parts.)
void outlastTheClick(Program& program) { program.view()->loadOptions().threads = 1; }

QPushButton* cancelButton(Program& program) {
    return program.frame()->statusBar()->findChild<QPushButton*>(QStringLiteral("cancelLoad"));
}

}  // namespace

class LoadingTests : public QObject {
    Q_OBJECT
private slots:
    // QUARVEX_LONG_LOG names a log to use instead, such as the 2,000,000-line
    // benchmark log (bench/compare --large writes it), loaded with File >
    // Large logs; it is copied, as the engine writes its filter list beside the log.
    void initTestCase() {
        const QString given = qEnvironmentVariable("QUARVEX_LONG_LOG");
        if (given.isEmpty()) m_log = m_folder.write(QStringLiteral("long.log"), generatedLog(150000, 500));
        else if (QFile::copy(given, m_folder.path(QStringLiteral("long.log")))) m_log = m_folder.path(QStringLiteral("long.log"));
        QVERIFY(!m_log.isEmpty());
    }
    void init() {
        profile()->clear();
        if (qEnvironmentVariableIsSet("QUARVEX_LONG_LOG")) profile()->setValue("Settings/LARGE", 1);
        profile()->sync();
    }

    void cancelLeavesNoLogAndSaysSo() {
        LogFolder folder;
        const QString first = folder.copyFixture(QStringLiteral("fixture.log"));
        Program program;
        QVERIFY(program.start({first}));
        QVERIFY(program.engine().loaded);
        outlastTheClick(program);
        DuringLoad during;
        QElapsedTimer clicked;
        bool commandsOff = false;
        bool oldReportGone = false;
        during.act = [&] {
            // The window answers: the commands wait, the Cancel button works.
            commandsOff = !program.enabled(kFileOpen) && !program.enabled(kFileClose) && !program.enabled(kHistory);
            // The lists of the new log, empty yet, have replaced the old report.
            oldReportGone = program.reportLines().empty() && program.reportKinds().isEmpty();
            QVERIFY(cancelButton(program));
            cancelButton(program)->click();
            clicked.start();
        };
        qApp->installEventFilter(&during);
        QVERIFY(program.app().openDocumentFile(m_log));
        qInfo("the load ended %lld ms after Cancel; the window painted %d times", clicked.elapsed(), during.viewPaints);
        qApp->removeEventFilter(&during);
        QVERIFY(during.acted);
        QVERIFY(commandsOff);
        QVERIFY(oldReportGone);
        QVERIFY2(during.viewPaints > 0, "the window did not paint during the load");

        // Nothing is loaded, the window shows no lists, and the status bar says so.
        QVERIFY(!program.engine().loaded);
        QVERIFY(program.view()->logPath().isEmpty());
        QVERIFY(!program.view()->listsShown());
        QVERIFY(program.reportKinds().isEmpty());
        QCOMPARE(program.frame()->messagePane()->text(), QStringLiteral("Loading cancelled: no log is open."));
        QCOMPARE(program.frame()->windowTitle(), QStringLiteral("Quarvex"));
        QVERIFY(!cancelButton(program));
        QVERIFY(!program.enabled(kFileClose));
        QVERIFY(program.enabled(kFileOpen));

        // The next load starts from a clean engine.
        QVERIFY(program.app().openDocumentFile(first));
        QCOMPARE(program.frame()->messagePane()->text(), QStringLiteral("Ready"));
        Reference reference;
        QVERIFY(reference.load(first));
        program.selectReport(6);
        QCOMPARE(program.reportLines(), reference.report(6));
        QCOMPARE(program.engine().lineCount, reference.state().lineCount);
    }

    void escapeCancelsALoad() {
        Program program;
        QVERIFY(program.start());
        program.frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(program.frame()));
        outlastTheClick(program);
        DuringLoad during;
        during.act = [&] {
            QVERIFY(cancelButton(program));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : program.frame(), Qt::Key_Escape);
        };
        qApp->installEventFilter(&during);
        QVERIFY(program.app().openDocumentFile(m_log));
        qApp->removeEventFilter(&during);
        QVERIFY(during.acted);
        QVERIFY(!program.engine().loaded);
        QVERIFY(program.view()->logPath().isEmpty());
        QCOMPARE(program.frame()->messagePane()->text(), QStringLiteral("Loading cancelled: no log is open."));
    }

    void closingTheWindowDuringALoadCancelsItAndThenCloses() {
        Program program;
        QVERIFY(program.start());
        outlastTheClick(program);
        DuringLoad during;
        during.act = [&] { program.frame()->close(); };
        qApp->installEventFilter(&during);
        QVERIFY(program.app().openDocumentFile(m_log));
        qApp->removeEventFilter(&during);
        QVERIFY(during.acted);
        QVERIFY(!program.engine().loaded);
        QTRY_VERIFY(!program.frame()->isVisible());
    }

    void aFileNamedTwiceIsReadOnceAndTheStatusBarSaysSo() {
        LogFolder folder;
        const QString log = folder.copyFixture(QStringLiteral("fixture.log"));
        Program program;
        QVERIFY(program.start());
        QVERIFY(program.app().openDocumentFiles({log, log}));
        QVERIFY(program.engine().loaded);
        QTRY_COMPARE(program.frame()->messagePane()->text(),
                     QStringLiteral("\"%1\" is named twice: it is read once.").arg(log));
        Reference reference;
        QVERIFY(reference.load(log));
        QCOMPARE(program.engine().lineCount, reference.state().lineCount);
    }

private:
    LogFolder m_folder;
    QString m_log;
};

int runLoadingTests(int argc, char** argv) {
    LoadingTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_loading.moc"
