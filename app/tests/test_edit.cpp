// The Edit menu on the report list (Copy, Select All, Find with its count and
// Find Next) and the keyboard: Enter on a line acts as a double click.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/captioned_list.h"
#include "app/commands.h"
#include "app/find_bar.h"
#include "app/main_frame.h"
#include "app/quarvex_view.h"
#include "gui_harness.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

namespace {

// Qt does the folding, so both texts become QString first. An empty needle is held by every text.
bool holdsFolded(const std::string& text, const std::string& needle) {
    return QString::fromStdString(text).contains(QString::fromStdString(needle), Qt::CaseInsensitive);
}

// The lines that hold `needle`, A-Z in either case.
QList<int> linesHolding(const Lines& lines, const std::string& needle) {
    // The rows come in ascending order, so rows[0] is the first match from the top; the Find test
    // counts on that.
    QList<int> rows;
    for (int i = 0; i < int(lines.size()); ++i)
        if (holdsFolded(lines[i].text, needle)) rows << i;
    return rows;
}

bool activate(Program& program) {
    program.frame()->activateWindow();
    return QTest::qWaitForWindowActive(program.frame());
}

}  // namespace

class EditTests : public QObject {
    Q_OBJECT
private slots:
    void copyTakesTheSelectedLinesAndSelectAllTakesEveryLine() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        program.selectReport(6);
        QVERIFY(!program.enabled(kEditCopy));
        const Lines lines = program.reportLines();
        const int row = program.lineOf("pc1.example.de");
        program.clickLine(row);
        QVERIFY(program.enabled(kEditCopy));
        // Ctrl+C is sent as a key here, so the window must be active and the list must hold the
        // focus; further down the same command is run by its id.
        QVERIFY(activate(program));
        program.view()->reportList()->setFocus();
        QTest::keyClick(program.view()->reportList(), Qt::Key_C, Qt::ControlModifier);
        // Each copied line ends with a line feed, a single one too.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(lines[row].text) + QLatin1Char('\n'));

        QVERIFY(program.command(kEditSelectAll));
        QVERIFY(program.command(kEditCopy));
        QString all;
        for (const Line& line : lines) all += QString::fromStdString(line.text) + QLatin1Char('\n');
        QCOMPARE(QGuiApplication::clipboard()->text(), all);
        // The commands of a line still take one line: the current one.
        QCOMPARE(program.selectedLine(), row);
    }

    void findSelectsEachLineWithTheTextAndCountsThem() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        program.selectReport(6);
        const QList<int> rows = linesHolding(program.reportLines(), "example");
        // With fewer than two matches, going to the next line and going round to the first
        // couldn't be told apart.
        QVERIFY(rows.size() >= 2);
        QVERIFY(activate(program));
        QTest::keyClick(program.frame(), Qt::Key_F, Qt::ControlModifier);
        FindBar* bar = program.view()->findBar();
        QVERIFY(bar->isVisible());
        // The focus may reach the edit only after the event loop has run, so it is polled.
        QTRY_VERIFY(bar->edit()->hasFocus());
        // The report gives the bar its room.
        QCOMPARE(program.view()->reportPane()->geometry().bottom() + 1, bar->geometry().top());

        QTest::keyClicks(bar->edit(), QStringLiteral("EXAMPLE"));
        auto* matches = bar->findChild<QLabel*>(QStringLiteral("findMatches"));
        QCOMPARE(program.selectedLine(), rows[0]);
        QCOMPARE(matches->text(), QStringLiteral("1 of %1 lines").arg(rows.size()));
        // One step per match brings the selection back to the start. With three matches n = 1
        // gives rows[1] and "2 of 3 lines", n = 2 gives rows[2] and "3 of 3 lines", n = 3 gives
        // rows[0] and "1 of 3 lines".
        for (int n = 1; n <= int(rows.size()); ++n) {
            QTest::keyClick(program.frame(), Qt::Key_F3);
            // Round past the end to the first again.
            QCOMPARE(program.selectedLine(), rows[n % rows.size()]);
            QCOMPARE(matches->text(), QStringLiteral("%1 of %2 lines").arg(n % rows.size() + 1).arg(rows.size()));
        }
        // Enter in the bar finds the next line too.
        QTest::keyClick(bar->edit(), Qt::Key_Return);
        QCOMPARE(program.selectedLine(), rows[1 % rows.size()]);

        // Selecting the old text makes the first typed character replace it; otherwise the search
        // would be for both texts together.
        bar->edit()->selectAll();
        QTest::keyClicks(bar->edit(), QStringLiteral("no such text"));
        QCOMPARE(matches->text(), QStringLiteral("No line holds the text"));
        QTest::keyClick(bar->edit(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        // QRect's bottom() is top + height - 1, so a pane that reaches the end of a view 400
        // pixels high has its bottom at 399.
        QCOMPARE(program.view()->reportPane()->geometry().bottom(), program.view()->height() - 1);
    }

    void enterOnALineDoesWhatADoubleClickDoes() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        program.selectReport(6);
        program.clickLine(program.lineOf("pc1.example.de"));
        // Return on the main keyboard and Enter on the keypad are separate keys in Qt; the test
        // sends the first here and the second below.
        QTest::keyClick(program.view()->reportList(), Qt::Key_Return);
        QVERIFY(program.view()->modes().historyShown);
        QCOMPARE(program.reportCaption(), QStringLiteral("History for ... pc1.example.de "));
        // Nothing selected: Enter does nothing.
        program.view()->reportList()->selectRow(-1);
        const Lines history = program.reportLines();
        QTest::keyClick(program.view()->reportList(), Qt::Key_Enter);
        QCOMPARE(program.reportLines(), history);
    }
};

int runEditTests(int argc, char** argv) {
    EditTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_edit.moc"
