// File > Follow Log: a log that grows, is renamed away or cut is read again,
// and the report, history or tracking shown comes back at the user's place,
// equal to a load of the file as it is; and File > Keep Snapshots.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include "app/captioned_list.h"
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/quarvex_view.h"
#include "engine/load/snapshot.h"
#include "gui_harness.h"
#include "reports/history_report.h"
#include "reports/report_commands.h"
#include "reports/report_table.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

namespace {

// Updates come this soon after a change in the tests.
constexpr int kTestInterval = 50;

// The first `lines` lines of a generated log of `total`, or the rest after them.
QByteArray linesOf(const QByteArray& log, int from, int to) {
    const QList<QByteArray> all = log.split('\n');
    QByteArray part;
    for (int i = from; i < to && i < all.size(); ++i) part += all[i] + '\n';
    return part;
}

QString statusOf(Program& program) { return program.frame()->messagePane()->text(); }

// Adds lines to the log; the status bar is cleared, so that the next update is told anew.
void append(Program& program, const QString& path, const QByteArray& lines) {
    program.frame()->setIdleText(QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(lines), lines.size());
}

// The item of a summary line; empty for a blank one.
std::string itemOf(const Line& line) {
    const size_t start = line.text.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    return line.text.substr(start, line.text.find("  ", start) - start);
}

// `times` lines of the log's first line, each for `file`.
QByteArray repeated(const QByteArray& log, const std::string& file, int times) {
    QByteArray line = log.left(log.indexOf('\n') + 1);
    const qsizetype path = line.indexOf("/pages/");
    line.replace(path, line.indexOf(' ', path) - path, QByteArray::fromStdString(file));
    return line.repeated(times);
}

// The file an access line of a history names.
std::string accessedFile(const Line& line) {
    const size_t start = static_cast<size_t>(quarvex::kAccessTag - 1);
    return line.text.substr(start, line.text.find(' ', start) - start);
}

// Waits for the status bar to tell an update of `records` new records.
bool updatedWith(Program& program, int records) {
    const QRegularExpression told(QStringLiteral("^Updated \\d\\d:\\d\\d:\\d\\d, %1 new records$").arg(records));
    return QTest::qWaitFor([&] { return told.match(statusOf(program)).hasMatch(); }, 10000);
}

// Starts following with a short interval; the command is on and checked.
bool follow(Program& program) {
    program.view()->setFollowInterval(kTestInterval);
    return program.command(kFileFollowLog) && program.checked(kFileFollowLog) && program.view()->following();
}

// The first `opened` lines of a generated log of `total`, written and open in the program.
struct OpenLog {
    LogFolder folder;
    QByteArray whole;
    QString path;
    Program program;
    OpenLog(int total, int files, int opened)
        : whole(generatedLog(total, files)), path(folder.write(QStringLiteral("access.log"), linesOf(whole, 0, opened))) {}
    bool start() { return program.start({path}); }
};

QString snapshotFolder() { return QString::fromStdString(quarvex::snapshotFolderPath(qgetenv("XDG_CACHE_HOME").constData(), nullptr)); }

}  // namespace

class FollowTests : public QObject {
    Q_OBJECT
private slots:
    void init() {
        profile()->clear();
        profile()->sync();
        QDir(snapshotFolder()).removeRecursively();
    }

    void aGrowingLogUpdatesTheReportAtTheSameItem() {
        OpenLog open(3000, 40, 2000);
        QVERIFY(open.start());
        Program& program = open.program;
        const QByteArray& whole = open.whole;
        const QString& log = open.path;
        program.selectReport(quarvex::kFilesReport);
        // The item selected gains the most hits: the selection goes with it to the top.
        program.clickLine(30);
        const std::string selected = itemOf(program.reportLines()[30]);
        const int top = program.topLine();
        QVERIFY(!program.checked(kFileFollowLog));
        QVERIFY(follow(program));

        append(program, log, linesOf(whole, 2000, 3000) + repeated(whole, selected, 200));
        QVERIFY2(updatedWith(program, 1200), qPrintable(statusOf(program)));
        Reference reference;
        QVERIFY(reference.load(log));
        QCOMPARE(program.reportLines(), reference.report(quarvex::kFilesReport));
        QCOMPARE(program.engine().lineCount, 3200);
        QCOMPARE(itemOf(program.reportLines()[1]), selected);
        QCOMPARE(program.selectedLine(), 1);
        QCOMPARE(program.topLine(), top);

        // Turned off, the log is no longer read.
        QVERIFY(program.command(kFileFollowLog));
        QVERIFY(!program.checked(kFileFollowLog));
        append(program, log, linesOf(generatedLog(10, 3), 0, 10));
        QTest::qWait(10 * kTestInterval);
        QCOMPARE(program.engine().lineCount, 3200);
    }

    void aHistoryAndATrackingShownAreReadAgain() {
        OpenLog open(1200, 30, 800);
        QVERIFY(open.start());
        Program& program = open.program;
        const QByteArray& whole = open.whole;
        const QString& log = open.path;
        program.selectReport(quarvex::kVisitorsReport);
        program.clickLine(program.lineOf("crawler.bot.example.net"));
        QVERIFY(program.command(kHistory));
        // Scrolled into the history, with a line selected there.
        program.view()->reportList()->setTopRow(200);
        program.clickLine(205);
        QCOMPARE(program.topLine(), 200);
        QVERIFY(follow(program));

        append(program, log, linesOf(whole, 800, 1200));
        QVERIFY(updatedWith(program, 400));
        QVERIFY(program.view()->modes().historyShown);
        Reference reference;
        QVERIFY(reference.load(log));
        QCOMPARE(program.reportLines(), reference.history(quarvex::kVisitorsReport, "crawler.bot.example.net", 0, true));
        QCOMPARE(program.topLine(), 200);
        QCOMPARE(program.selectedLine(), 205);

        // A subset of that history, and the log rotated: the new file names
        // its items in another order, and the base history's criteria are made anew.
        program.clickLine(program.lineTagged(quarvex::kAccessTag));
        const std::string file = accessedFile(program.reportLines()[program.selectedLine()]);
        QVERIFY(program.command(kSubset));
        QVERIFY(program.view()->modes().subsetShown);
        QVERIFY(QFile::rename(log, open.folder.path(QStringLiteral("access.log.1"))));
        program.frame()->setIdleText(QString());
        open.folder.write(QStringLiteral("access.log"), linesOf(whole, 1000, 1200) + linesOf(whole, 0, 1000));
        QVERIFY(updatedWith(program, 1200));
        QVERIFY(program.view()->modes().subsetShown);
        Reference subset;
        QVERIFY(subset.load(log));
        subset.history(quarvex::kVisitorsReport, "crawler.bot.example.net", 0, true);
        QCOMPARE(program.reportLines(), subset.history(quarvex::kFilesReport, file, 0, false));

        // A tracking of a file.
        program.selectReport(quarvex::kFilesReport);
        program.clickLine(program.lineOf("/pages/page3.html"));
        QVERIFY(program.command(kTracking));
        append(program, log, linesOf(whole, 8, 20));
        QVERIFY(updatedWith(program, 12));
        QVERIFY(program.view()->modes().trackingShown);
        Reference grown;
        QVERIFY(grown.load(log));
        QCOMPARE(program.reportLines(), grown.tracking(quarvex::kFilesReport, "/pages/page3.html", 0));
    }

    // Rotation by rename: the new file is read from its start; by
    // truncation: the shorter file is read whole.
    void aRotatedOrTruncatedLogIsReadFromItsStart() {
        OpenLog open(900, 20, 600);
        QVERIFY(open.start());
        Program& program = open.program;
        const QByteArray& whole = open.whole;
        const QString& log = open.path;
        QVERIFY(follow(program));

        QVERIFY(QFile::rename(log, open.folder.path(QStringLiteral("access.log.1"))));
        open.folder.write(QStringLiteral("access.log"), linesOf(whole, 600, 900));
        QVERIFY(updatedWith(program, 300));
        Reference rotated;
        QVERIFY(rotated.load(log));
        QCOMPARE(withoutTiming(program.reportLines()), withoutTiming(rotated.report(quarvex::kGeneralReport)));

        program.frame()->setIdleText(QString());
        open.folder.write(QStringLiteral("access.log"), linesOf(whole, 700, 800));
        QVERIFY(updatedWith(program, 100));
        QCOMPARE(program.engine().lineCount, 100);
        program.selectReport(quarvex::kFilesReport);
        Reference truncated;
        QVERIFY(truncated.load(log));
        QCOMPARE(program.reportLines(), truncated.report(quarvex::kFilesReport));
    }

    // A W3C log followed is read on from its snapshot, in the columns its
    // last "#Fields:" line gave, and in those of one that comes with the lines.
    void aW3cLogIsReadOnInItsColumns() {
        LogFolder folder;
        const QString log = folder.write(QStringLiteral("access.log"),
                                         "#Version: 1.0\n"
                                         "#Fields: date time c-ip cs-method cs-uri-stem sc-status cs(User-Agent)\n"
                                         "2026-03-01 00:00:01 192.0.2.10 GET /index.html 200 Wget/1.21\n"
                                         "2026-03-01 00:00:02 192.0.2.11 GET /about.html 200 Wget/1.21\n");
        Program program;
        QVERIFY(program.start({log}));
        QVERIFY(follow(program));
        append(program, log, "2026-03-01 00:01:01 192.0.2.12 GET /index.html 200 curl/8.5.0\n");
        QVERIFY2(updatedWith(program, 1), qPrintable(statusOf(program)));
        const int64_t kept = QFileInfo(log).size();
        append(program, log,
               "#Fields: date time c-ip cs-method cs-uri-stem cs-uri-query sc-status\n"
               "2026-03-01 00:02:01 192.0.2.13 GET /search q=a 404\n"
               "2026-03-01 00:02:02 192.0.2.10 GET /index.html - 200\n");
        QVERIFY2(updatedWith(program, 2), qPrintable(statusOf(program)));
        QCOMPARE(program.engine().snapshot.resumedAt, kept);
        Reference reference;
        QVERIFY(reference.load(log));
        program.selectReport(quarvex::kFilesReport);
        QCOMPARE(program.reportLines(), reference.report(quarvex::kFilesReport));
    }

    // On by default: a followed log keeps a snapshot at each update, and the
    // next update goes on from it; off, every load reads the log whole.
    void keepSnapshotsMakesAnUpdateReadOnlyWhatWasAdded() {
        // Over the sample the line format is told from, so that it stays the same as the log grows.
        OpenLog open(6000, 50, 4000);
        QVERIFY(open.start());
        Program& program = open.program;
        const QByteArray& whole = open.whole;
        const QString& log = open.path;
        QVERIFY(program.checked(kFileKeepSnapshots));
        QVERIFY(QDir(snapshotFolder()).isEmpty());
        QVERIFY(follow(program));
        append(program, log, linesOf(whole, 4000, 5000));
        QVERIFY(updatedWith(program, 1000));
        QCOMPARE(QDir(snapshotFolder()).entryList(QDir::Files).size(), 1);
        const int64_t kept = QFileInfo(log).size();
        append(program, log, linesOf(whole, 5000, 5500));
        QVERIFY(updatedWith(program, 500));
        QCOMPARE(program.engine().snapshot.resumedAt, kept);
        Reference reference;
        QVERIFY(reference.load(log));
        program.selectReport(quarvex::kFilesReport);
        QCOMPARE(program.reportLines(), reference.report(quarvex::kFilesReport));

        QVERIFY(program.command(kFileKeepSnapshots));
        QVERIFY(!program.checked(kFileKeepSnapshots));
        QCOMPARE(profile()->value("Settings/KEEPSNAPSHOTS").toInt(), 0);
        append(program, log, linesOf(whole, 5500, 6000));
        QVERIFY(updatedWith(program, 500));
        QCOMPARE(program.engine().snapshot.resumedAt, 0);
    }
};

int runFollowTests(int argc, char** argv) {
    FollowTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_follow.moc"
