// The left lists as they are drawn: the counts of every entry in one column
// measured from the font, and cut names shown whole as a tooltip.
#include <QHelpEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolTip>

#include <algorithm>

#include "reports/report_table.h"
#include "app/captioned_list.h"
#include "app/list_delegate.h"
#include "app/main_frame.h"
#include "app/quarvex_view.h"
#include "gui_harness.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

namespace {

// The name of an entry fits before the column of its list.
bool nameFits(SelectList* list, int row) {
    const QString text = list->model()->index(row, 0).data().toString();
    return !list->rowDelegate()->isCut(text, list->rowRect(row).width(), list->font());
}

// The tooltip a pause over an entry shows; empty when none.
QString tooltipOf(SelectList* list, int row) {
    // A tooltip fades out: wait until the last one is gone.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000)) return QStringLiteral("(a tooltip stayed)");
    const QRect rect = list->rowRect(row);
    QHelpEvent event(QEvent::ToolTip, rect.center(), list->viewport()->mapToGlobal(rect.center()));
    QCoreApplication::sendEvent(list->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

class ListTests : public QObject {
    Q_OBJECT
private slots:
    void theCountsOfTheReportKindsLineUpAfterTheWidestName() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        SelectList* kinds = program.view()->reportKindsList();
        QCOMPARE(kinds->count(), quarvex::kReportCount);
        const QFontMetrics metrics(kinds->font());
        const int column = kinds->rowDelegate()->column(kinds->rowRect(0).width());
        QVERIFY(column >= kinds->rowDelegate()->tabStop());
        for (int row = 0; row < kinds->count(); ++row) {
            const QString text = kinds->model()->index(row, 0).data().toString();
            const QString name = text.section(QLatin1Char('\t'), 0, 0);
            // Every name ends, with a blank to spare, before the one column of counts.
            QVERIFY2(metrics.horizontalAdvance(name) + metrics.horizontalAdvance(QLatin1Char(' ')) <= column,
                     qPrintable(name));
            QVERIFY2(nameFits(kinds, row), qPrintable(name));
            QCOMPARE(tooltipOf(kinds, row), QString());
        }
    }

    void aCutTypeShowsItsWholeEntryAsATooltip() {
        LogFolder folder;
        QByteArray log;
        for (const char* file : {"/index.html", "/a.gif", "/export.compressedstatisticsarchive"})
            log += QByteArray("h.example.de - - [10/Oct/2026:13:00:00 +0100] \"GET ") + file + " HTTP/1.0\" 200 1\n";
        Program program;
        QVERIFY(program.start({folder.write(QStringLiteral("types.log"), log)}));
        program.selectReport(3);
        SelectList* types = program.view()->subKindsList();
        const int cut = program.subKindRow(QStringLiteral(".compressedstatisticsarchive"));
        QVERIFY(cut >= 0);
        // The pane keeps its width: the long name gives way to the counts.
        QVERIFY(!nameFits(types, cut));
        const QString entry = types->model()->index(cut, 0).data().toString();
        QCOMPARE(tooltipOf(types, cut), QString(entry).replace(QLatin1Char('\t'), QStringLiteral("  ")));
        // The counts stay inside the pane.
        const QFontMetrics metrics(types->font());
        const int column = types->rowDelegate()->column(types->rowRect(cut).width());
        QVERIFY(column + metrics.horizontalAdvance(entry.section(QLatin1Char('\t'), 1)) <= types->rowRect(cut).width());
        for (int row = 0; row < types->count(); ++row)
            if (nameFits(types, row)) QCOMPARE(tooltipOf(types, row), QString());
    }

    void theBorderBetweenTheLeftListsAndTheReportMoves() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        program.selectReport(3);
        const Lines report = program.reportLines();
        auto* splitter = program.view()->findChild<QSplitter*>(QStringLiteral("splitter"));
        QVERIFY(splitter);
        QCOMPARE(program.view()->reportKindsPane()->width(), 130);
        splitter->setSizes({220, program.view()->width() - 221});
        QCOMPARE(program.view()->reportKindsPane()->width(), 220);
        QCOMPARE(program.view()->subKindsPane()->width(), 220);
        QCOMPARE(program.view()->reportPane()->geometry().left(), 221);
        QCOMPARE(program.view()->reportPane()->geometry().right(), program.view()->width() - 1);
        QCOMPARE(program.reportLines(), report);
    }

    void reportLinesWiderThanThePaneScrollSideways() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        program.selectReport(3);
        SelectList* report = program.view()->reportList();
        size_t widest = 0;
        for (const Line& line : program.reportLines()) widest = std::max(widest, line.text.size());
        const int needed = int(widest) * QFontMetrics(report->font()).horizontalAdvance(QLatin1Char('0'));
        // Narrower than the widest line, then wide enough for it.
        program.frame()->resize(130 + needed / 2, program.frame()->height());
        QTRY_VERIFY(report->horizontalScrollBar()->isVisible());
        QVERIFY(report->horizontalScrollBar()->maximum() + report->viewport()->width() >= needed);
        program.frame()->resize(130 + needed + 80, program.frame()->height());
        QTRY_VERIFY(!report->horizontalScrollBar()->isVisible());
    }
};

int runListTests(int argc, char** argv) {
    ListTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_lists.moc"
