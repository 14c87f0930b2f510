// The program as a user of other Qt programs expects it: the window's title,
// status notes that go with the next command, the standard keys shown in the
// menus, the keyboard in the report, the Open dialog's filter, the About text
// and the main toolbar.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QToolBar>

#include "app/about_box.h"
#include "app/captioned_list.h"
#include "app/commands.h"
#include "app/find_bar.h"
#include "app/main_frame.h"
#include "app/period_menu.h"
#include "app/quarvex_view.h"
#include "app/report_export.h"
#include "gui_harness.h"
#include "reports/history_report.h"
#include "reports/report_commands.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

namespace {



QString statusText(Program& program) { return program.frame()->messagePane()->text(); }

// Makes the window the active one, so that its keys reach it.
bool activate(Program& program) {
    // activateWindow() only asks the window system, which answers later, so the wait must follow.
    // The result is false when the window isn't active in time; callers check it, because keys
    // sent to an inactive window could miss their shortcuts.
    program.frame()->activateWindow();
    return QTest::qWaitForWindowActive(program.frame());
}

// Sends a key to the widget that has the focus, as the keyboard does.
void press(Program& program, int key, Qt::KeyboardModifiers modifiers = {}) {
    // The focus is looked up anew for each key, because the key before may have moved it: Ctrl+F
    // opens the find bar, and the Escape after it must go where the focus is then. With no focus
    // widget the frame takes the key.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : program.frame();
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// A history of the first visitor, with an access line selected.
bool showAHistory(Program& program) {
    program.selectReport(quarvex::kVisitorsReport);
    program.doubleClickLine(1);
    program.clickLine(program.lineTagged(quarvex::kAccessTag));
    return program.view()->modes().historyShown && program.selectedLine() > 0;
}

}  // namespace

// Qt Test runs the private slots as tests, apart from init() and the _data slot. Each test builds
// its own Program, so what could pass from one to the next is the profile, which init() clears.
class DesktopTests : public QObject {
    Q_OBJECT
private slots:
    // Called before each test and before each row of a table-driven one. Two Programs inside one
    // test still share the profile, which the toolbar test relies on to carry a setting to the
    // second run.
    void init() { profile()->clear(); }

    void theTitleNamesTheLogOrOnlyTheProgram() {
        LogFolder folder;
        const QString log = folder.copyFixture(QStringLiteral("fixture.log"));
        Program program;
        QVERIFY(program.start());
        QCOMPARE(program.frame()->windowTitle(), QStringLiteral("Quarvex"));
        QVERIFY(program.app().openDocumentFile(log));
        QCOMPARE(program.frame()->windowTitle(), log + QStringLiteral(" - Quarvex"));
        // A setting that loads the log again keeps the title whole.
        QVERIFY(program.command(kFileAddressCountries));
        QCOMPARE(program.frame()->windowTitle(), log + QStringLiteral(" - Quarvex"));
        QVERIFY(program.command(kFileClose));
        QCOMPARE(program.frame()->windowTitle(), QStringLiteral("Quarvex"));
    }

    void aStatusNoteGoesWithTheNextCommandOrReport() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start());
        program.view()->setNameResolver(std::make_shared<SlowNoNames>());
        QVERIFY(program.command(kFileLookUpNames));
        QVERIFY(program.app().openDocumentFile(folder.write(QStringLiteral("numeric.log"), kNumericLog)));
        QVERIFY(program.command(kFileCancelLookUp));
        QCOMPARE(statusText(program), QStringLiteral("Look-up of host names cancelled."));
        {
            ModalWatcher about([](QWidget*) {});
            QVERIFY(program.command(kAppAbout));
            QCOMPARE(about.seen(), 1);
        }
        QCOMPARE(statusText(program), QStringLiteral("Ready"));
        // A note after a load goes with the next report chosen.
        QVERIFY(program.app().openDocumentFile(folder.path(QStringLiteral("numeric.log"))));
        QVERIFY(program.command(kFileCancelLookUp));
        program.selectReport(quarvex::kDaysReport);
        QCOMPARE(statusText(program), QStringLiteral("Ready"));
    }

    // Qt Test pairs this slot with the test by the _data suffix. The column names and types must
    // agree with the QFETCH lines; the ids are cast because the column holds int and not the enum,
    // while Qt Test stores the plain literals as QString.
    void theStandardKeysAreShownAndWork_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("keys");
        QTest::newRow("Open") << int(kFileOpen) << "Ctrl+O";
        QTest::newRow("Close") << int(kFileClose) << "Ctrl+W";
        QTest::newRow("Exit") << int(kAppExit) << "Ctrl+Q";
        QTest::newRow("Refresh") << int(kRefresh) << "F5";
        QTest::newRow("Back") << int(kBack) << "Alt+Left";
        QTest::newRow("Find") << int(kEditFind) << "Ctrl+F";
        QTest::newRow("Find Next") << int(kEditFindNext) << "F3";
        QTest::newRow("Copy") << int(kEditCopy) << "Ctrl+C";
    }
    void theStandardKeysAreShownAndWork() {
        QFETCH(int, id);
        QFETCH(QString, keys);
        Program program;
        QVERIFY(program.start());
        // The menus show an action's first key beside its text.
        QAction* action = program.frame()->action(id);
        QVERIFY(action);
        // PortableText gives the same spelling on each platform and in each language. shortcut()
        // is the first of the action's keys: Back shows Alt+Left, though Backspace works as well
        // in the next test.
        QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), keys);
        // A key works through the widgets its action was added to. Being among the frame's own
        // actions, it doesn't depend on a menu being open.
        QVERIFY(program.frame()->actions().contains(action));
    }

    void keysReachTheirCommandsWithTheMenusClosed() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        QVERIFY(activate(program));
        QVERIFY(showAHistory(program));
        press(program, Qt::Key_Left, Qt::AltModifier);
        QVERIFY(!program.view()->modes().historyShown);
        QVERIFY(showAHistory(program));
        press(program, Qt::Key_Backspace);
        QVERIFY(!program.view()->modes().historyShown);
        // With the window 30 by 20 pixels larger, Refresh has to be available. F5 must turn it off
        // again, which is how the test sees that the key reached the command.
        program.frame()->resize(program.frame()->size() + QSize(30, 20));
        QVERIFY(program.enabled(kRefresh));
        press(program, Qt::Key_F5);
        QVERIFY(!program.enabled(kRefresh));
        press(program, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(program.view()->findBar()->isVisible());
        press(program, Qt::Key_Escape);
        QVERIFY(!program.view()->findBar()->isVisible());
        press(program, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(program.view()->logPath().isEmpty());
        press(program, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!program.frame()->isVisible());
    }

    void afterALoadTheArrowKeysMoveInTheReport() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start());
        // The window must be active before the load, because focusWidget() is null for a program
        // without the keyboard focus and the comparison below would fail.
        QVERIFY(activate(program));
        QVERIFY(program.app().openDocumentFile(folder.copyFixture(QStringLiteral("fixture.log"))));
        QCOMPARE(QApplication::focusWidget(), program.view()->reportList());
        press(program, Qt::Key_Down);
        press(program, Qt::Key_Down);
        QVERIFY(program.selectedLine() > 0);
    }

    void shiftF10AndTheMenuKeyOpenThePopUpOfTheSelectedLine() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        QVERIFY(activate(program));
        program.selectReport(quarvex::kVisitorsReport);
        program.clickLine(2);
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}, {Qt::Key_Menu, {}}}) {
            QStringList shown;
            bool historyOn = false;
            // The texts and the state of History are copied while the menu is open, as its items
            // may not outlive it. They are checked outside the callback, because a failing QVERIFY
            // in there would only leave the callback and the test would go on.
            ModalWatcher watcher([&](QWidget* popup) {
                if (auto* menu = qobject_cast<QMenu*>(popup)) {
                    for (QAction* item : menu->actions()) shown << item->text();
                    historyOn = program.frame()->action(kHistory)->isEnabled();
                }
            });
            // The keys of the report list, which has the focus after a click on a line.
            QTest::keyClick(program.view()->reportList(), key, modifiers);
            QTRY_VERIFY2(watcher.seen() == 1, qPrintable(QKeySequence(key | modifiers).toString()));
            QVERIFY2(shown.contains(QStringLiteral("History (Left Dbl Clk)")), qPrintable(shown.join(',')));
            QVERIFY(historyOn);
            QCOMPARE(program.selectedLine(), 2);
        }
    }

    void theOpenDialogOffersEveryKindOfLogName() {
        Program program;
        QVERIFY(program.start());
        QStringList filters;
        ModalWatcher watcher([&](QWidget* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) filters = files->nameFilters();
        });
        QVERIFY(program.command(kFileOpen));
        QTRY_COMPARE(watcher.seen(), 1);
        QVERIFY(!filters.isEmpty());
        // The first filter, the one shown, takes the usual names of logs.
        const QString patterns = filters.first().section(QLatin1Char('('), 1).chopped(1);
        // fromWildcard() matches the whole name, so *.log takes access.log but not access.log.1,
        // and the rotated names need patterns of their own. One matching pattern is enough for a
        // name.
        for (const QString name : {"access.log", "access_log", "access.log.1", "access.log.2.gz", "error_log.1"}) {
            bool matched = false;
            for (const QString& pattern : patterns.split(QLatin1Char(' ')))
                matched = matched || QRegularExpression::fromWildcard(pattern).match(name).hasMatch();
            QVERIFY2(matched, qPrintable(name));
        }
    }

    void theAboutBoxSaysWhatTheProgramReads() {
        const QString text = CAboutBox::entries().join(QLatin1Char(' '));
        QVERIFY(!text.contains(QStringLiteral("download")));
        QVERIFY(!text.contains(QStringLiteral("Common Logfile Format")));
        QVERIFY(text.contains(QStringLiteral("nginx")));
        QVERIFY(text.contains(QStringLiteral("compressed")));
    }

    // The lines without the text typed are hidden; the report and its counts stay as they are.
    void onlyMatchingLinesNarrowTheReportAsTheTextIsTyped() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        program.selectReport(quarvex::kFilesReport);
        // Taken before the bar narrows the list; hidden rows keep their numbers, so row n of the
        // list still belongs to all[n] in the lambda below.
        const Lines all = program.reportLines();
        QVERIFY(program.command(kEditFind));
        FindBar* bar = program.view()->findBar();
        bar->onlyMatchingBox()->setChecked(true);
        QTest::keyClicks(bar->edit(), QStringLiteral(".GIF"));
        SelectList* list = program.view()->reportList();
        const auto shown = [&] {
            Lines lines;
            for (int row = 0; row < static_cast<int>(all.size()); ++row)
                if (!list->isRowHidden(row)) lines.push_back(all[row]);
            return lines;
        };
        Lines expected;
        for (const Line& line : all)
            if (QString::fromStdString(line.text).contains(QStringLiteral(".gif"), Qt::CaseInsensitive))
                expected.push_back(line);
        // Guards the comparison after it: with no matching line, or with nothing but matching
        // ones, it would prove little.
        QVERIFY(!expected.empty() && expected.size() < all.size());
        QCOMPARE(shown(), expected);
        QCOMPARE(program.reportLines(), all);
        // A report made again is narrowed as it comes; off again, every line shows.
        QVERIFY(program.command(kSortOn));
        QCOMPARE(program.reportLines().size(), all.size());
        // Only the number of visible rows is compared, because sorting may have moved the lines
        // away from the order in all.
        int visible = 0;
        for (int row = 0; row < static_cast<int>(all.size()); ++row) visible += list->isRowHidden(row) ? 0 : 1;
        QCOMPARE(visible, static_cast<int>(expected.size()));
        bar->onlyMatchingBox()->setChecked(false);
        for (int row = 0; row < static_cast<int>(all.size()); ++row) QVERIFY(!list->isRowHidden(row));
    }

    void theMainToolbarCanBeHiddenForTheNextRun() {
        {
            // This Program lives in a block of its own, so that it is stopped and gone before the
            // second one starts and reads the setting.
            Program program;
            QVERIFY(program.start());
            QToolBar* toolbar = program.frame()->toolbar();
            QVERIFY(toolbar->isVisible());
            const QList<QAction*> actions = toolbar->actions();
            for (int id : {kFileOpen, kBack, kRefresh, kFilterOff, kFilterOn, kEditFind})
                QVERIFY2(actions.contains(program.frame()->action(id)), qPrintable(QString::number(id)));
            QVERIFY(actions.contains(program.frame()->periodMenu()->chooseAction()));
            QVERIFY(actions.contains(program.frame()->reportExport()->exportAction()));
            QVERIFY(program.checked(kViewToolbar));
            QVERIFY(program.command(kViewToolbar));
            QVERIFY(!toolbar->isVisible());
            QVERIFY(!program.checked(kViewToolbar));
            program.stop();
        }
        Program again;
        QVERIFY(again.start());
        QVERIFY(!again.frame()->toolbar()->isVisible());
        QVERIFY(again.command(kViewToolbar));
        QVERIFY(again.frame()->toolbar()->isVisible());
    }
};

// argc and argv go to Qt Test, so a single test can be named on the command line. The result is 0
// when all tests pass.
int runDesktopTests(int argc, char** argv) {
    DesktopTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_desktop.moc"
