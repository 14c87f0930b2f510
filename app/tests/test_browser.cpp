// The report browser: reports, sub-kinds, history, subset, tracking, Back,
// Refresh, the filter commands, resizing and the view settings, each compared
// with what the reports library writes for the same request.
#include <QAction>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QProcess>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "app/captioned_list.h"
#include "app/commands.h"
#include "app/kinds_list_model.h"
#include "app/list_delegate.h"
#include "app/main_frame.h"
#include "app/quarvex_view.h"
#include "app/report_list_model.h"
#include "app/report_font.h"
#include "app/report_header.h"
#include "gui_harness.h"
#include "reports/filter_operations.h"
#include "reports/history_report.h"
#include "reports/report_commands.h"
#include "reports/summary_reports.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

namespace {

// It has to be a macro: QFAIL returns from the function it stands in, so a difference ends the
// test function itself, and it fits functions returning void. Both arguments are copied into
// locals first, the shown lines before the expected ones, so a report call passed as an argument
// runs once although its result is used twice. The do/while(false) makes the expansion a single
// statement, which an unbraced if/else needs.
#define COMPARE_LINES(actual, expected)                                                               \
    do {                                                                                              \
        const Lines actualLines = (actual);                                                           \
        const Lines expectedLines = (expected);                                                       \
        if (actualLines != expectedLines)                                                             \
            QFAIL(qPrintable(QStringLiteral("lines differ\n--- shown:\n%1\n--- expected:\n%2")        \
                                 .arg(describe(actualLines), describe(expectedLines))));              \
    } while (false)

// The index is the report number, so the order here must follow the library's numbering. A title
// too many does not compile, but a missing one leaves a null pointer at the end. Titles 3, 6 and 7
// end in "*", the restriction shown while no sub-kind is chosen; a chosen one takes its place, as
// in "... de".
const char* const kTitles[quarvex::kReportCount] = {
    "General Statistics.", "Daily Access", "Hourly Access", "Web File Access for file type of ... *",
    "Web File Type Access", "Web File Access Code", "Visitors with Domain type of ... *",
    "Visitors Domain Names of type ... *", "Visitor's Domain Type", "Visitor's Country",
    "Visitors with IP Address only", "Visitors who supplied a Username", "Referring Websites",
    "Referring Newsgroups", "Search Engine Phrases", "Individual Search Keywords", "Filter List",
    "Visitor's Agents", "Visitor's Browsers", "Visitor's Operating Systems", "Robots and Crawlers",
    "Visits per Day", "Entry Pages", "Exit Pages", "Visit Length", "Pages per Visit", "Visitor Activity",
    "Monthly Access", "Virtual Host Sites",
};

// Takes its list by value because it sorts in place. The order comes from the list model's own
// comparison, and the stable sort leaves kinds that compare equal in the order the library filled
// them in. That gives one definite expected list to hold against the rows on screen.
QStringList sortedKinds(std::vector<std::string> kinds) {
    std::stable_sort(kinds.begin(), kinds.end(), KindsListModel::lessThan);
    QStringList out;
    for (const auto& kind : kinds) out << QString::fromStdString(kind);
    return out;
}

// The program and a reference engine on one copy of a log.
struct Session {
    // Declared before the program and the reference, and therefore destroyed after them, since
    // members go in reverse order. Keep it first: the log that both of them loaded lies in this
    // folder.
    LogFolder folder;
    QString log;
    // The program is driven through its window, the reference directly through its state. Nothing
    // carries a setting from one to the other: a test that sends a command must make the same
    // change to the reference before it compares.
    Program program;
    Reference reference;

    // The steps depend on each other and stop at the first failure: an empty path means that no
    // copy was made, and then neither engine is started. Callers wrap the result in QVERIFY, so a
    // session that did not open ends the test before a command is sent.
    bool open(const QString& fixture) {
        log = folder.copyFixture(fixture);
        return !log.isEmpty() && program.start({log}) && reference.load(log);
    }
    // As open(), but the log is written from the line and file counts given. The tests that need
    // reports longer than the window use it.
    bool openGenerated(int lines, int files) {
        log = folder.write(QStringLiteral("generated.log"), generatedLog(lines, files));
        return !log.isEmpty() && program.start({log}) && reference.load(log);
    }
    // Opens the history of a visitor by a double click on its line; returns the line.
    int openVisitorHistory(const std::string& visitor) {
        // The visitor must be in the log and in report 6, because the line found is used without a
        // check. The single click selects it before the double click opens it. The returned line
        // number lets a caller check that Back selects the same line again.
        program.selectReport(6);
        const int line = program.lineOf(visitor);
        program.clickLine(line);
        program.doubleClickLine(line);
        return line;
    }
};

// A click in the middle of a section of the summary report's header.
void clickHeader(Program& program, int column) {
    // The click is sent to the viewport, so the position has to be the viewport's, which takes a
    // scrolled header into account. Half a section in keeps clear of the borders, where a press
    // would start a resize: a section at 200 that is 80 wide is clicked at 240.
    ReportHeader* header = program.view()->reportHeader();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
}

// Asks the header's model and not the painted header, so the text is the whole title even where a
// narrow section would cut it.
QString headerText(const Program& program, int column) {
    return program.view()->reportHeader()->model()->headerData(column, Qt::Horizontal).toString();
}

// isVisibleTo() asks whether the header would be visible if the frame were, so the answer depends
// on the header and the widgets between the two, not on whether the frame itself is on screen at
// that moment.
bool headerShown(const Program& program) { return program.view()->reportHeader()->isVisibleTo(program.frame()); }

}  // namespace

// Qt Test runs the private slots in the order of their declaration, with init() before each test.
// A test builds its own program and, in most cases, a reference engine, so nothing but the stored
// settings could pass from one test to the next. The usual course is a command to the program, the
// same change to the reference's state, a recount where the counts depend on it, and then a
// comparison of the lines.
class BrowserTests : public QObject {
    Q_OBJECT
private slots:
    // Clears what an earlier test stored before the next one builds its program. Several tests
    // rely on the defaults, such as the 8 point font, a width of 40 and a length of 10000, and
    // would depend on the order of the tests without this.
    void init() {
        QSettings settings{QStringLiteral("Korvane"), QStringLiteral("Quarvex")};
        settings.clear();
    }

    // Walks through the reports by number in one session, so each is reached from the one before
    // it and leftovers of the previous report would show up as a difference. Caption, lines,
    // engine state and sub-kinds are checked for each number.
    void everyReportShowsTheLinesOfTheReportsLibrary() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        for (int n = 0; n < quarvex::kReportCount; ++n) {
            s.program.selectReport(n);
            QCOMPARE(s.program.view()->reportNumber(), n);
            QCOMPARE(s.program.reportCaption(), QString::fromLatin1(kTitles[n]));
            // Fetched once and checked for content first: two empty reports would compare equal
            // and prove nothing.
            const Lines expected = s.reference.report(n);
            QVERIFY(!expected.empty());
            if (n == 0) {
                // The loading time differs between two loads; everything else is the same.
                COMPARE_LINES(withoutTiming(s.program.reportLines()), withoutTiming(expected));
                // The comparison above leaves the timing out, so the number of lines is compared
                // on the unfiltered reports as well.
                QCOMPARE(s.program.reportLines().size(), expected.size());
            } else {
                COMPARE_LINES(s.program.reportLines(), expected);
            }
            QVERIFY(!quarvex::failed(s.program.engine()));
            if (n == 3) {
                // The reference does not fill its kinds by running the report; they are asked for
                // here. Its order is the library's, so it is sorted as the list sorts before the
                // two are compared, which brings the "*" entry to the front.
                quarvex::fillFileTypes(s.reference.state());
                QCOMPARE(s.program.subKinds(), sortedKinds(s.reference.kinds()));
                QCOMPARE(s.program.subKinds().first(), QStringLiteral("*\t(all)"));
            } else if (n == 6 || n == 7) {
                // The visitors and the domain names reports are both restricted by domain group,
                // so one fill serves the two numbers.
                quarvex::fillDomainGroups(s.reference.state());
                QCOMPARE(s.program.subKinds(), sortedKinds(s.reference.kinds()));
            } else {
                QVERIFY(s.program.subKinds().isEmpty());
            }
        }
    }

    // A second check that does not go through the reference engine: the command line program loads
    // the same copy of the log in a process of its own, once for each report, and its printed
    // lines are held against the window's.
    void everyReportShowsWhatTheCommandLinePrints() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        for (int n = 0; n < quarvex::kReportCount; ++n) {
            QProcess cli;
            cli.start(QStringLiteral(QUARVEX_CLI_PATH), {s.log, "--report", QString::number(n), "--tags"});
            // False if the process could not be started or has not ended within 30 seconds, so a
            // hanging program fails the test instead of blocking the run.
            QVERIFY(cli.waitForFinished(30000));
            QCOMPARE(cli.exitCode(), 0);
            Lines printed;
            // A printed row is the tag, a tab and the text. The row is split at its first tab, so
            // further tabs stay in the text: "44", a tab and " /a.html" become tag 44 and the text
            // " /a.html". The empty piece that split() leaves after the last newline is skipped; a
            // blank report line still has its tag and tab and is kept.
            for (const QByteArray& row : cli.readAllStandardOutput().split('\n')) {
                if (row.isEmpty()) continue;
                const qsizetype tab = row.indexOf('\t');
                printed.push_back({row.mid(tab + 1).toStdString(), row.left(tab).toInt()});
            }
            s.program.selectReport(n);
            // Report 0 holds the loading time, which differs between the two processes, so it is
            // compared without it.
            if (n == 0) COMPARE_LINES(withoutTiming(s.program.reportLines()), withoutTiming(printed));
            else COMPARE_LINES(s.program.reportLines(), printed);
        }
        QProcess kinds;
        kinds.start(QStringLiteral(QUARVEX_CLI_PATH), {s.log, "--kinds"});
        QVERIFY(kinds.waitForFinished(30000));
        // The rows are compared as a list, so their order counts too. Dropping empty parts removes
        // the piece after the final newline, which would otherwise be one row too many.
        const QStringList printed = QString::fromLatin1(kinds.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(s.program.reportKinds(), printed);
    }

    // The columns of a report are made with blanks, so they line up only in a font whose
    // characters advance alike. The size of 8 points is the default that init() brings back.
    void reportLinesUseTheFixedPitchFontAtTheFontSize() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        const QFont font = s.program.view()->reportList()->font();
        QCOMPARE(font.pointSizeF(), 8.0);
        QVERIFY2(hasEqualAdvances(font), qPrintable(QFontInfo(font).family()));
        // The first candidate installed whose glyphs advance alike.
        QString expected;
        // Goes through the candidates in their order of preference and keeps the first that is
        // both installed and truly of equal advances. On a machine with none of them the name
        // stays empty and the family is not compared, but the check of equal advances above still
        // holds.
        for (const QString& family : reportFontCandidates())
            if (expected.isEmpty() && QFontDatabase::hasFamily(family) && hasEqualAdvances(QFont(family))) expected = family;
        if (!expected.isEmpty()) QCOMPARE(font.family(), expected);
        // Run by each-monospaced-font: the one face left is the one taken.
        const QString only = qEnvironmentVariable("QUARVEX_ONLY_MONOSPACED_FACE");
        // (A face installed twice is named with its foundry: "Nimbus Mono PS [urw]".)
        if (!only.isEmpty()) QVERIFY2(QFontInfo(font).family().startsWith(only), qPrintable(QFontInfo(font).family()));
        // With uniform sizes the view measures one row and applies it to the rest. Without it a
        // layout would have to ask for the size of every row, which the test with a million lines
        // could not afford.
        QVERIFY(s.program.view()->reportList()->uniformItemSizes());
    }

    void equalAdvancesTellMonospacedFromProportionalFaces_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("monospaced");
        const std::pair<const char*, bool> faces[] = {
            {"DejaVu Sans Mono", true}, {"Liberation Mono", true}, {"Noto Sans Mono", true}, {"Noto Mono", true},
            {"Courier New", true},      {"DejaVu Sans", false},    {"Liberation Sans", false},
        };
        // Adds a row just for the families found on this machine, because asking for a missing
        // family gives a substitute font, and the result would then describe the substitute.
        for (const auto& [family, monospaced] : faces)
            if (QFontDatabase::hasFamily(QLatin1String(family))) QTest::newRow(family) << QString::fromLatin1(family) << monospaced;
    }
    void equalAdvancesTellMonospacedFromProportionalFaces() {
        QFETCH(QString, family);
        QFETCH(bool, monospaced);
        // Advances may be rounded differently at different sizes, so the answer has to hold at
        // several of them.
        for (const double points : {7.0, 8.0, 12.0}) {
            QFont font(family);
            font.setPointSizeF(points);
            QCOMPARE(hasEqualAdvances(font), monospaced);
        }
    }

    // Follows a restriction through three reports: chosen by file type in report 3, by country in
    // report 6, carried over to report 7, and found again on returning to 3 and to 6.
    void subKindsRestrictTheReportWithTheirWholeName() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(3);
        // ".statisticsarchive" has 18 characters, long enough to show a name that gets cut on the
        // way from the list to the report. A row above 0 rules out the "*" entry, which would
        // restrict nothing.
        const int row = s.program.subKindRow(QStringLiteral(".statisticsarchive"));
        QVERIFY(row > 0);
        s.program.selectSubKind(row);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("Web File Access for file type of ... .statisticsarchive"));
        COMPARE_LINES(s.program.reportLines(), s.reference.report(3, ".statisticsarchive"));
        QVERIFY(s.program.lineOf("/data/export.statisticsarchive") > 0);
        QCOMPARE(s.program.view()->subKindsList()->selectedRow(), row);
        // The restriction is stored with its whole name among the view's positions; this is what
        // brings it back when the report is chosen again.
        QCOMPARE(s.program.view()->positions().fileTypeRestriction, std::string(".statisticsarchive"));

        // Visitors by a country; the domains report keeps the list, its selection and the restriction.
        s.program.selectReport(6);
        const int de = s.program.subKindRow(QStringLiteral("de"));
        QVERIFY(de > 0);
        s.program.selectSubKind(de);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("Visitors with Domain type of ... de"));
        COMPARE_LINES(s.program.reportLines(), s.reference.report(6, "*", "de"));
        const QStringList groups = s.program.subKinds();
        // The spy counts resets of the sub-kinds model, and a reset means that the list was filled
        // again. Going from report 6 to 7 must leave it at 0, since both show the same groups; a
        // refill would risk losing the selected row.
        QSignalSpy refills(s.program.view()->subKindsList()->model(), &QAbstractItemModel::modelReset);
        s.program.selectReport(7);
        QCOMPARE(refills.count(), 0);
        QCOMPARE(s.program.subKinds(), groups);
        QCOMPARE(s.program.view()->subKindsList()->selectedRow(), de);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("Visitors Domain Names of type ... de"));
        COMPARE_LINES(s.program.reportLines(), s.reference.report(7, "*", "de"));

        // From the web files to the visitors the list is filled again.
        s.program.selectReport(3);
        QCOMPARE(s.program.view()->subKindsList()->selectedRow(), row);
        // The change to report 3 has filled the list already. Without clearing the count the check
        // below would pass even if the change to report 6 did nothing.
        refills.clear();
        s.program.selectReport(6);
        QVERIFY(refills.count() > 0);
        QCOMPARE(s.program.view()->subKindsList()->selectedRow(), de);
    }

    // The summary's lines and the clicked line are kept before the history opens, so that Back can
    // be checked against exactly what was on screen, selection included.
    void doubleClickOnASummaryLineOpensItsHistoryAndBackReturns() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(6);
        const Lines summary = s.program.reportLines();
        const int line = s.program.lineOf("gw.example.com");
        QVERIFY(line > 0);
        s.program.clickLine(line);
        QVERIFY(!s.program.enabled(kBack));
        s.program.doubleClickLine(line);
        QVERIFY(s.program.view()->modes().historyShown);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("History for ... gw.example.com "));
        // The arguments are the report, the item's name, its tag and whether this is a base
        // history. True stands for a history opened from a summary; the subset tests pass false
        // for one taken within the base already shown.
        COMPARE_LINES(s.program.reportLines(), s.reference.history(6, "gw.example.com", 0, true));
        QVERIFY(s.program.enabled(kBack));
        // Subset takes the item of the selected history line.
        QVERIFY(!s.program.enabled(kSubset));
        s.program.clickLine(s.program.lineTagged(quarvex::kAccessTag));
        QVERIFY(s.program.enabled(kSubset));

        QVERIFY(s.program.command(kBack));
        QVERIFY(!s.program.view()->modes().historyShown);
        COMPARE_LINES(s.program.reportLines(), summary);
        QCOMPARE(s.program.selectedLine(), line);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("Visitors with Domain type of ... *"));
        QVERIFY(!s.program.enabled(kBack));
    }

    void aCutNameFallsBackToTheLinesTag() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(12);
        const int line = s.program.lineOf("news:");
        QVERIFY(line > 0);
        const Lines lines = s.program.reportLines();
        // The tag has to be above 0 for this test to mean something, because 0 is what the other
        // tests pass when the name alone is to find the item.
        QVERIFY(lines[line].tag > 0);
        s.program.doubleClickLine(line);
        QVERIFY(s.program.view()->modes().historyShown);
        const std::string cut = "news:4a1b2c3d.5e6f@comp.infosystems.www.";
        COMPARE_LINES(s.program.reportLines(), s.reference.history(12, cut, lines[line].tag, true));
        // Guards against both sides being equal just because neither found the item and both hold
        // little more than headings.
        QVERIFY(s.program.reportLines().size() > 3);
    }

    void noHistoryForTheGeneralHoursAndKeywordsReports() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        // Double clicks a line in the middle of each report and expects nothing to happen: no
        // history, the same lines, and the item commands still off although a line was clicked.
        for (int n : {0, 2, 15}) {
            s.program.selectReport(n);
            const Lines shown = s.program.reportLines();
            s.program.doubleClickLine(3);
            QVERIFY(!s.program.view()->modes().historyShown);
            COMPARE_LINES(s.program.reportLines(), shown);
            QVERIFY(!s.program.enabled(kHistory));
            QVERIFY(!s.program.enabled(kTracking));
            QVERIFY(!s.program.enabled(kAddToFilter));
        }
    }

    // Goes two levels down, summary to history to subset, and back up one at a time. At each level
    // the caption, the lines and the selected line must be those left behind, so they are recorded
    // on the way down.
    void subsetThenBackShowsTheBaseHistoryAtItsPosition() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        const int visitor = s.openVisitorHistory("pc1.example.de");
        const Lines base = s.program.reportLines();
        COMPARE_LINES(base, s.reference.history(6, "pc1.example.de", 0, true));
        // A file line of the history: its name starts at column 44.
        int fileLine = -1;
        // The tag tells a file line from other lines that might mention the same name, and the
        // text picks the file. The loop does not stop at a match, so the last such line is taken.
        for (size_t i = 0; i < base.size(); ++i)
            if (base[i].tag == 44 && base[i].text.find("/docs/guide.html") != std::string::npos) fileLine = int(i);
        QVERIFY(fileLine > 0);
        s.program.popupAtLine(fileLine, kSubset);
        QVERIFY(s.program.view()->modes().subsetShown);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("History for ... pc1.example.de ... and ... /docs/guide.html"));
        // The subset is asked of the reference as history of report 3 with false as its last
        // argument. The base history was made by the comparison above, and the order matters: a
        // subset is taken within the base that came before it.
        COMPARE_LINES(s.program.reportLines(), s.reference.history(3, "/docs/guide.html", 0, false));
        QVERIFY(!s.program.enabled(kSubset));
        // While a history is shown the settings that re-run summaries are off, Length is on.
        for (int id : {kWidth40, kWidthVariable, kTop20, kTopAll, kCountHits, kCountBytes, kSortOff, kSortOn, kSortReverse})
            QVERIFY2(!s.program.enabled(id), qPrintable(QString::number(id)));
        // The length stays open while a history is shown because it governs histories; the
        // settings refused above shape summaries.
        QVERIFY(s.program.enabled(kLength1000));
        // The subset starts with no line selected: the item commands wait for one.
        QVERIFY(!s.program.enabled(kTracking));
        QVERIFY(!s.program.enabled(kAddToFilter));

        QVERIFY(s.program.command(kBack));
        QVERIFY(s.program.view()->modes().historyShown);
        QVERIFY(!s.program.view()->modes().subsetShown);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("History for ... pc1.example.de "));
        COMPARE_LINES(s.program.reportLines(), base);
        QCOMPARE(s.program.selectedLine(), fileLine);
        // The selection alone could be right in a list scrolled elsewhere, so the first visible
        // line is checked against the saved history position too.
        QCOMPARE(s.program.topLine(), s.program.view()->positions().historyPosition.top);

        QVERIFY(s.program.command(kBack));
        QVERIFY(!s.program.view()->modes().historyShown);
        COMPARE_LINES(s.program.reportLines(), s.reference.report(6));
        QCOMPARE(s.program.selectedLine(), visitor);
    }

    // A double click inside a history opens the history of the item on that line. It takes the
    // place of the first one and does not become a subset of it, so a single Back leads to the
    // summary.
    void historyOfAHistoryLineReplacesTheBaseItem() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(6);
        s.program.doubleClickLine(s.program.lineOf("dial5.isp.co.uk"));
        const Lines history = s.program.reportLines();
        // The visit header names the visitor at column 14; a referrer line names the site.
        int newsLine = -1;
        // Three conditions find a line of a news site: the tag gives the column of the name, the
        // text begins with a blank, and it contains "news:". The last match in the history wins.
        for (size_t i = 0; i < history.size(); ++i)
            if (history[i].tag == 14 && history[i].text.rfind(" ", 0) == 0 && history[i].text.find("news:") != std::string::npos)
                newsLine = int(i);
        QVERIFY(newsLine > 0);
        const std::string line = history[newsLine].text;
        // Columns count from 1 and string positions from 0, so the tag 14 is position 13. The name
        // runs to the next blank: with that blank at 40 the piece is 27 characters long. Without
        // any blank the count is larger than what is left, and substr() takes the rest of the
        // line.
        const std::string site = line.substr(13, line.find(' ', 13) - 13);
        s.program.doubleClickLine(newsLine);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("History for ... %1 ").arg(QString::fromStdString(site)));
        COMPARE_LINES(s.program.reportLines(), s.reference.history(12, site, 0, true));
        // The view must have made the line's item its new base, otherwise a later subset or replay
        // would still work on the visitor.
        QCOMPARE(s.program.view()->baseItem().name, site);
        // Back is one step: to the summary report.
        QVERIFY(s.program.command(kBack));
        QVERIFY(!s.program.view()->modes().historyShown);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("Visitors with Domain type of ... *"));
    }

    void searchPhraseLinesOfAHistoryNameTheirPhrase() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(6);
        s.program.doubleClickLine(s.program.lineOf("pc7.example.fr"));
        const Lines history = s.program.reportLines();
        int phraseLine = -1;
        // A phrase is recognised by its opening bracket in the item column, position 13 for tag
        // 14. The length is tested first, because a shorter line has no such position.
        for (size_t i = 0; i < history.size(); ++i)
            if (history[i].tag == 14 && history[i].text.size() > 13 && history[i].text[13] == '[') phraseLine = int(i);
        QVERIFY(phraseLine > 0);
        s.program.clickLine(phraseLine);
        QVERIFY(s.program.command(kTracking));
        QCOMPARE(s.program.reportCaption(), QStringLiteral("Tracking for ... [access log statistics] "));
        // The item was taken from a history of report 6, but it is a search phrase and is tracked
        // as an item of report 14. Its brackets belong to the name.
        COMPARE_LINES(s.program.reportLines(), s.reference.tracking(14, "[access log statistics]", 0));
        QVERIFY(s.program.view()->modes().trackingShown);
        QVERIFY(!s.program.view()->modes().historyShown);
    }

    // Tracking lists an item's days, and a double click on a day opens the history of that item on
    // that day. Back is then checked through both steps.
    void trackingADayAndBackAgain() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(6);
        const int visitor = s.program.lineOf("pc1.example.de");
        const QStringList popup = s.program.popupAtLine(visitor, kTracking);
        QVERIFY(popup.contains(QStringLiteral("Tracking")));
        QVERIFY(s.program.view()->modes().trackingShown);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("Tracking for ... pc1.example.de "));
        // The tag is read from the reference's own report at the line number found in the program.
        // That works because both show the same lines in report 6, and report() is run before
        // tracking(), being one of its arguments.
        const Lines tracking = s.reference.tracking(6, "pc1.example.de", s.reference.report(6)[visitor].tag);
        COMPARE_LINES(s.program.reportLines(), tracking);
        QVERIFY(!s.program.enabled(kTracking));
        QVERIFY(s.program.enabled(kBack));

        const int day = s.program.lineOf("02/Mar/2026");
        QVERIFY(day > 0);
        s.program.clickLine(day);
        s.program.doubleClickLine(day);
        // A day opened from a tracking sets all three modes together: it is a history, it is
        // narrowed by a second item, and the tracking stays beneath it for Back to return to.
        QVERIFY(s.program.view()->modes().historyShown && s.program.view()->modes().subsetShown && s.program.view()->modes().trackingShown);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("History for ... pc1.example.de ... and ... 02/Mar/2026"));
        // Called for its effect on the reference; the lines are dropped. It makes the visitor the
        // item followed, as in the program, so that the next call can narrow it to the day, an
        // item of report 1.
        s.reference.tracking(6, "pc1.example.de", 0);
        COMPARE_LINES(s.program.reportLines(), s.reference.history(1, "02/Mar/2026", 0, false));

        QVERIFY(s.program.command(kBack));
        QVERIFY(s.program.view()->modes().trackingShown);
        QVERIFY(!s.program.view()->modes().historyShown);
        COMPARE_LINES(s.program.reportLines(), tracking);
        QCOMPARE(s.program.selectedLine(), day);
        QVERIFY(s.program.command(kBack));
        QVERIFY(!s.program.view()->modes().trackingShown);
        COMPARE_LINES(s.program.reportLines(), s.reference.report(6));
    }

    // The generated log gives one visitor more than 1000 lines of history, so a length of 1000
    // cuts it. The cut ends in a line that starts with "*", and a double click on that line shows
    // the next part.
    void aLengthLimitLineContinuesTheHistory() {
        Session s;
        QVERIFY(s.openGenerated(3000, 40));
        s.program.selectReport(6);
        const int crawler = s.program.lineOf("crawler.bot.example.net");
        QVERIFY(crawler > 0);
        s.program.doubleClickLine(crawler);
        QVERIFY(s.program.view()->modes().historyShown);
        QVERIFY(s.program.checked(kLength10000));
        // Choosing a length is possible while a history is open. The test does not expect the one
        // on screen to change, but goes back and opens it again.
        QVERIFY(s.program.command(kLength1000));
        QCOMPARE(s.program.engine().lengthSetting, 1000);
        QVERIFY(s.program.checked(kLength1000));
        // The length applies to the next history.
        QVERIFY(s.program.command(kBack));
        s.program.doubleClickLine(crawler);
        QVERIFY(s.program.view()->modes().historyShown);
        s.reference.state().lengthSetting = 1000;
        const Lines first = s.reference.history(6, "crawler.bot.example.net", 0, true);
        COMPARE_LINES(s.program.reportLines(), first);
        const Lines cut = s.program.reportLines();
        QVERIFY(cut.back().text.starts_with("*"));
        // The limit line is the last of the report, and its number is needed after the lines have
        // been replaced.
        const int limitLine = int(cut.size()) - 1;

        s.program.doubleClickLine(limitLine);
        QVERIFY(s.program.view()->modes().historyShown);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("History for ... crawler.bot.example.net "));
        // Stands for what the double click on the limit line does in the program: the next history
        // goes on where the previous one stopped. It has to be set after the first part was made,
        // since the second depends on where that ended.
        s.reference.state().continued = 1;
        const Lines next = s.reference.history(6, "crawler.bot.example.net", 0, true);
        COMPARE_LINES(s.program.reportLines(), next);
        // The caption is the same for both parts, so the lines must show that the program moved on
        // and did not repeat the first one.
        QVERIFY(s.program.reportLines() != cut);
        QCOMPARE(s.program.reportLines().at(1).text, std::string(" Continued from previous history report ... "));
        // The continuation starts at its top although the limit line was at the bottom of the list.
        QCOMPARE(s.program.topLine(), 0);
    }

    void aNewReportStartsAtItsTopAndBackAtTheSavedLine() {
        Session s;
        QVERIFY(s.openGenerated(2000, 300));
        s.program.selectReport(3);
        const int lines = int(s.program.reportLines().size());
        QVERIFY(lines > 250);
        // A line near the end: clicking it scrolls the list far down.
        const int line = lines - 5;
        s.program.clickLine(line);
        const int scrolled = s.program.topLine();
        QVERIFY(scrolled > 100);

        s.program.doubleClickLine(line);
        QVERIFY(s.program.view()->modes().historyShown);
        QCOMPARE(s.program.topLine(), 0);
        QCOMPARE(s.program.selectedLine(), -1);

        QVERIFY(s.program.command(kBack));
        QCOMPARE(s.program.topLine(), scrolled);
        QCOMPARE(s.program.selectedLine(), line);

        // Another summary report, never shown before, starts at its top as well.
        s.program.selectReport(6);
        QCOMPARE(s.program.topLine(), 0);
    }

    // Back goes one level up: from a tracking opened on a history line to that history.
    void backFromATrackingOfAHistoryLineReturnsToTheHistory() {
        // Three levels are used here: summary, history and tracking. Back stays on after the first
        // step because the summary still lies beneath the history, and goes off once that is
        // reached.
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.openVisitorHistory("pc1.example.de");
        const Lines history = s.program.reportLines();
        s.program.clickLine(s.program.lineTagged(quarvex::kAccessTag));
        QVERIFY(s.program.command(kTracking));
        QVERIFY(s.program.view()->modes().trackingShown);
        QVERIFY(s.program.command(kBack));
        QVERIFY(s.program.view()->modes().historyShown);
        QVERIFY(!s.program.view()->modes().trackingShown);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("History for ... pc1.example.de "));
        COMPARE_LINES(s.program.reportLines(), history);
        QVERIFY(s.program.enabled(kBack));
        QVERIFY(s.program.command(kBack));
        QVERIFY(!s.program.view()->modes().historyShown);
        COMPARE_LINES(s.program.reportLines(), s.reference.report(6));
        QVERIFY(!s.program.enabled(kBack));
    }

    void aLongHistoryOfTheLastLineStartsAtItsTop() {
        // Many visitors of one hit, and one of many hits that sorts last: its
        // history is longer than the first part a history shows at once.
        QByteArray log;
        for (int i = 0; i < 300; ++i)
            log += "v" + QByteArray::number(1000 + i) + ".example.com - - [10/Oct/2026:13:00:00 +0100] \"GET /a.html HTTP/1.0\" 200 1\n";
        // The 400 requests go to different files, /p0.html to /p399.html, so the history has that
        // many separate lines. The minute is 10 + i % 50 and stays between 10 and 59, two digits
        // and valid: 49 gives 59, and 50 starts at 10 again.
        for (int i = 0; i < 400; ++i)
            log += "zz.example.com - - [10/Oct/2026:13:" + QByteArray::number(10 + i % 50) +
                   ":00 +0100] \"GET /p" + QByteArray::number(i) + ".html HTTP/1.0\" 200 1\n";
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.write(QStringLiteral("visitors.log"), log)}));
        program.selectReport(6);
        // Sorted by count, the visitor with 400 hits would come first. By name it follows the 300
        // visitors from v1000 to v1299, which puts it at the far end of the list, where the
        // scrolling matters.
        QVERIFY(program.command(kSortOn));
        const int last = program.lineOf("zz.example.com");
        QVERIFY(last > 250);
        program.clickLine(last);
        QVERIFY(program.topLine() > 200);
        program.doubleClickLine(last);
        QCOMPARE(program.reportCaption(), QStringLiteral("History for ... zz.example.com "));
        // More lines than requests shows that the whole history was written before the position is
        // checked; a list not yet filled would stand at 0 anyway.
        QVERIFY(program.reportLines().size() > 400);
        QCOMPARE(program.topLine(), 0);
    }

    void enableRulesFollowTheReportShown() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        // One item in the filter list, so that its report has a line to take.
        s.program.selectReport(6);
        s.program.clickLine(1);
        QVERIFY(s.program.command(kAddToFilter));
        for (int n = 0; n < quarvex::kReportCount; ++n) {
            s.program.selectReport(n);
            const QString where = QStringLiteral("report %1").arg(n);
            // The item commands take the selected line: a blank one carries none.
            s.program.clickLine(0);
            for (int id : {kHistory, kTracking, kAddToFilter, kRemoveFromFilter, kSubset})
                QVERIFY2(!s.program.enabled(id), qPrintable(where));
            s.program.clickLine(1);
            QVERIFY2(s.program.selectedLine() == 1, qPrintable(where));
            // Of the reports of visits, the classes and the months have no items
            // with a history; the rows of visits per day are days.
            const bool classes = n == quarvex::kVisitLengthReport || n == quarvex::kVisitPagesReport ||
                                 n == quarvex::kMonthsReport;
            // The fixture's format names no site: the sites report has no items.
            const bool noHistory = n == 0 || n == 2 || n == 15 || classes || n == quarvex::kSitesReport;
            // Rows that are days have a history but cannot be tracked by day or filtered. For
            // report 1 this leaves History on, Tracking off and Add to Filter off.
            const bool dayRows = n == 1 || n == quarvex::kVisitDaysReport;
            QCOMPARE(s.program.enabled(kHistory), !noHistory);
            QCOMPARE(s.program.enabled(kTracking), !noHistory && !dayRows);
            // Report 16 lists what the filter holds already, so adding is off there and removing
            // is on; in the other reports removing is off.
            QCOMPARE(s.program.enabled(kAddToFilter), !noHistory && !dayRows && n != 16);
            QCOMPARE(s.program.enabled(kRemoveFromFilter), n == 16);
            QVERIFY2(!s.program.enabled(kSubset), qPrintable(where));
            QCOMPARE(s.program.enabled(kWidth40), n != 0 && n != 16);
            QCOMPARE(s.program.enabled(kWidthVariable), n != 0 && n != 16);
            // Reports 1 and 2 list fixed rows of days and hours, so taking the top 20 or sorting
            // them is refused, while the width still applies to them.
            QCOMPARE(s.program.enabled(kTop20), n != 0 && n != 1 && n != 2 && n != 16);
            QCOMPARE(s.program.enabled(kSortOff), n > 2);
            QCOMPARE(s.program.enabled(kSortOn), n > 2);
            // Reversed names are offered for the three reports of visitors by name: 6, 7 and 13.
            QCOMPARE(s.program.enabled(kSortReverse), n == 6 || n == 7 || n == 13);
            QVERIFY2(s.program.enabled(kCountHits) && s.program.enabled(kCountBytes), qPrintable(where));
            QVERIFY2(!s.program.enabled(kLength10000), qPrintable(where));
            QVERIFY2(s.program.enabled(kFont9) && s.program.enabled(kFilterOff), qPrintable(where));
            QVERIFY2(!s.program.enabled(kRefresh), qPrintable(where));
            for (int id : {kFilePrint, kFilePrintPreview, kFilePrintSetup}) QVERIFY(!s.program.enabled(id));
        }
        // The check marks of the defaults.
        for (int id : {kFont8, kWidthVariable, kWidth40, kLength10000, kTopAll, kCountHits, kSortOff, kFilterOn})
            QVERIFY2(s.program.checked(id), qPrintable(QString::number(id)));
        for (int id : {kFont7, kWidth30, kLength1000, kTop20, kCountBytes, kSortOn, kSortReverse, kFilterOff})
            QVERIFY2(!s.program.checked(id), qPrintable(QString::number(id)));
    }

    void popupMenuOnlyOnItemLinesOfTheReportList() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(6);
        const int lines = int(s.program.reportLines().size());
        // A menu belongs to lines with an item. The first line of the report and its last three
        // have none, so an empty list of entries is expected: with 10 lines those are 0, 7, 8 and
        // 9.
        QVERIFY(s.program.popupAtLine(0).isEmpty());
        for (int last = lines - 3; last < lines; ++last) QVERIFY(s.program.popupAtLine(last).isEmpty());
        // Left of the report list: a point of the report kinds list.
        SelectList* kinds = s.program.view()->reportKindsList();
        QVERIFY(s.program.popupAt(kinds->viewport(), kinds->rowRect(3).center()).isEmpty());
        // The right click fell on row 3 of the kinds list. The report must still be 6, so the
        // click neither opened a menu nor chose a report.
        QCOMPARE(s.program.view()->reportNumber(), 6);
        const QStringList menu = s.program.popupAtLine(2);
        QCOMPARE(menu, (QStringList{"History (Left Dbl Clk)", "Subset ", "Tracking", "-", "Add Item to Filter",
                                    "Remove from Filter", "-", "Refresh ..."}));
        // Opening the menu selects the line under it, and the selection is saved in the place kept
        // for report 6. The menu's commands act on that line.
        QCOMPARE(s.program.selectedLine(), 2);
        QCOMPARE(s.program.view()->positions().savedSelection[6], 2);
        // Chosen from the menu, History opens the line's history.
        s.program.popupAtLine(1, kHistory);
        QVERIFY(s.program.view()->modes().historyShown);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("History for ... pc1.example.de "));
    }

    void filterOffAndOnRestoreTheirPositions() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(3);
        const int type = s.program.subKindRow(QStringLiteral(".html"));
        s.program.selectSubKind(type);
        s.program.clickLine(2);
        QCOMPARE(s.program.selectedLine(), 2);

        QVERIFY(s.program.command(kFilterOff));
        // The value is cast to the member's type because QCOMPARE wants both sides of the same
        // type.
        QCOMPARE(s.program.engine().filterOn, int16_t(0));
        QCOMPARE(s.program.reportKinds().at(16), QStringLiteral("Filter (OFF)"));
        QVERIFY(s.program.checked(kFilterOff));
        // The other state has its own positions: none yet, and no restriction.
        QCOMPARE(s.program.selectedLine(), -1);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("Web File Access for file type of ... *"));
        QCOMPARE(s.program.view()->subKindsList()->selectedRow(), -1);
        s.reference.state().filterOn = 0;
        // Changing the filter state alone leaves the reference's totals as they were counted. The
        // recount has to come between the change and the report.
        s.reference.recount();
        COMPARE_LINES(s.program.reportLines(), s.reference.report(3));
        s.program.clickLine(4);

        QVERIFY(s.program.command(kFilterOn));
        QCOMPARE(s.program.reportKinds().at(16), QStringLiteral("Filter (ON)"));
        QCOMPARE(s.program.selectedLine(), 2);
        QCOMPARE(s.program.view()->subKindsList()->selectedRow(), type);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("Web File Access for file type of ... .html"));
        s.reference.state().filterOn = 1;
        s.reference.recount();
        COMPARE_LINES(s.program.reportLines(), s.reference.report(3, ".html"));

        QVERIFY(s.program.command(kFilterOff));
        QCOMPARE(s.program.selectedLine(), 4);
        // Choosing the state already set does nothing.
        QSignalSpy reruns(s.program.view()->reportList()->model(), &QAbstractItemModel::modelReset);
        // The model's reset signal stands for a report run again. The filter is off already, so
        // choosing Off must leave the count at 0.
        QVERIFY(s.program.command(kFilterOff));
        QCOMPARE(reruns.count(), 0);
    }

    // Switching the filter under an open history keeps the same history on screen and makes it
    // again with the new counts, without falling back to the summary.
    void filterSwitchWhileAHistoryIsShownReplaysIt() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(6);
        s.program.doubleClickLine(s.program.lineOf("gw.example.com"));
        QVERIFY(s.program.command(kFilterOff));
        QVERIFY(s.program.view()->modes().historyShown);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("History for ... gw.example.com "));
        s.reference.state().filterOn = 0;
        s.reference.recount();
        COMPARE_LINES(s.program.reportLines(), s.reference.history(6, "gw.example.com", 0, true));
    }

    void addItemToFilterShowsTheReportWithoutIt() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(6);
        const int line = s.program.lineOf("gw.example.com");
        s.program.clickLine(line);
        QVERIFY(s.program.command(kAddToFilter));
        // The report and its counts are made again without the item at once.
        quarvex::addToFilter(s.reference.state(), "gw.example.com", 0);
        // The counts of the reference still include the item until this call. Leaving it out would
        // compare the program's new report with old totals.
        s.reference.recount();
        COMPARE_LINES(s.program.reportLines(), s.reference.report(6));
        QCOMPARE(s.program.lineOf("gw.example.com"), -1);
        QCOMPARE(s.program.selectedLine(), -1);
        // Shows that the program has counted again by itself, and did not merely mark its counts
        // for later. The kinds list confirms it with 5 visitors in the row of report 6, whose
        // index is the report's number.
        QVERIFY(!s.program.engine().countsStale);
        QCOMPARE(s.program.reportKinds().at(6), QStringLiteral("Visitors\t5"));

        // The filter list shows it; Remove from Filter takes it out again.
        s.program.selectReport(16);
        COMPARE_LINES(s.program.reportLines(), s.reference.report(16));
        const int filtered = s.program.lineOf("gw.example.com");
        QVERIFY(filtered > 0);
        s.program.clickLine(filtered);
        // The opposite way: the item leaves the filter's own report at once, and after a change to
        // report 6 the visitors are 6 again.
        QVERIFY(s.program.command(kRemoveFromFilter));
        quarvex::removeFromFilter(s.reference.state(), "gw.example.com", 0);
        COMPARE_LINES(s.program.reportLines(), s.reference.report(16));
        QCOMPARE(s.program.lineOf("gw.example.com"), -1);
        s.program.selectReport(6);
        QCOMPARE(s.program.reportKinds().at(6), QStringLiteral("Visitors\t6"));
    }

    // A Top N report shows N items again after one of them is added to the filter.
    void addItemToFilterOnATopReportKeepsItsTopItems() {
        // With 20 items shown and one of them filtered, the next in rank has to move up. Removing
        // just the line from the list would leave 19, so the report must be made again.
        LogFolder folder;
        const QString log = folder.write(QStringLiteral("many.log"), generatedLog(300, 40));
        Program program;
        QVERIFY(program.start({log}));
        Reference reference;
        QVERIFY(reference.load(log));
        program.selectReport(quarvex::kFilesReport);
        QVERIFY(program.command(kTop20));
        program.clickLine(1);
        const std::string line = program.reportLines().at(1).text;
        const size_t start = line.find_first_not_of(' ');
        // The name starts at the first character that is not a blank and ends before the first
        // pair of blanks, so a single blank inside it would be kept. In " /f1.html    12" it
        // starts at 1, the pair is found at 9, and the 8 characters between are "/f1.html".
        const std::string name = line.substr(start, line.find("  ", start) - start);
        QVERIFY(program.command(kAddToFilter));
        reference.state().topSetting = 20;
        quarvex::addToFilter(reference.state(), name.c_str(), 0);
        reference.recount();
        const Lines expected = reference.report(quarvex::kFilesReport);
        COMPARE_LINES(program.reportLines(), expected);
        // Comparing with the reference would also pass if both reports were too short. More than
        // 23 lines leaves room for the 20 items and the lines around them.
        QVERIFY(expected.size() > 23);
    }

    // The item filtered here is a file inside a visitor's history, not the visitor. The history
    // must stay open and be made again without the file's lines, and the last check makes sure
    // that something did change.
    void addItemToFilterFromAHistoryReplaysItWithTheFilterOn() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(6);
        s.program.doubleClickLine(s.program.lineOf("pc1.example.de"));
        const Lines history = s.program.reportLines();
        int logoLine = -1;
        for (size_t i = 0; i < history.size(); ++i)
            if (history[i].tag == 44 && history[i].text.find("/images/logo.gif") != std::string::npos) logoLine = int(i);
        QVERIFY(logoLine > 0);
        s.program.clickLine(logoLine);
        QVERIFY(s.program.command(kAddToFilter));
        QVERIFY(s.program.view()->modes().historyShown);
        quarvex::addToFilter(s.reference.state(), "/images/logo.gif", 0);
        s.reference.recount();
        COMPARE_LINES(s.program.reportLines(), s.reference.history(6, "pc1.example.de", 0, true));
        QVERIFY(s.program.reportLines() != history);
    }

    // An item of the filter list is hidden while the filter is on, so its history would leave out
    // what was asked for. The program turns the filter off first, and the kinds list must say so.
    void historyOfAFilteredItemTurnsTheFilterOff() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(16);
        const int site = s.program.lineOf("http://www.fixture-site.example");
        QVERIFY(site > 0);
        s.program.doubleClickLine(site);
        QCOMPARE(s.program.engine().filterOn, int16_t(0));
        QCOMPARE(s.program.reportKinds().at(16), QStringLiteral("Filter (OFF)"));
        QVERIFY(s.program.view()->modes().historyShown);
        QCOMPARE(s.program.reportCaption(), QStringLiteral("History for ... http://www.fixture-site.example "));
        s.reference.state().filterOn = 0;
        s.reference.recount();
        // The history is asked for by the filter report's number, 16, the report the line was
        // taken from. The reference needs its filter off and its counts made again before that.
        COMPARE_LINES(s.program.reportLines(), s.reference.history(16, "http://www.fixture-site.example", 0, true));
    }

    void resizeKeepsTheWholeReportAndOffersRefresh() {
        Session s;
        QVERIFY(s.openGenerated(2000, 300));
        s.program.selectReport(3);
        const Lines full = s.program.reportLines();
        const QStringList types = s.program.subKinds();
        QVERIFY(full.size() > 250);
        QVERIFY(!types.isEmpty());
        s.program.view()->reportList()->setTopRow(20);
        QCOMPARE(s.program.topLine(), 20);
        QVERIFY(!s.program.enabled(kRefresh));
        // The two changes add up: the window grows by 60 by 40, then shrinks by 90 by 70, and ends
        // 30 smaller each way than it began. Both directions must keep the lines, the sub-kinds
        // and the first visible row.
        for (const QSize change : {QSize(60, 40), QSize(-90, -70)}) {
            s.program.frame()->resize(s.program.frame()->size() + change);
            COMPARE_LINES(s.program.reportLines(), full);
            QCOMPARE(s.program.subKinds(), types);
            QCOMPARE(s.program.topLine(), 20);
            // right() and bottom() of a rectangle are its last pixel, not one past it, hence the -
            // 1: in a view 800 wide a pane that reaches the edge has its right at 799.
            QCOMPARE(s.program.view()->reportPane()->geometry().right(), s.program.view()->width() - 1);
            QCOMPARE(s.program.view()->subKindsPane()->geometry().bottom(), s.program.view()->height() - 1);
            QVERIFY(s.program.enabled(kRefresh));
        }
        QVERIFY(s.program.command(kRefresh));
        COMPARE_LINES(s.program.reportLines(), full);
        QCOMPARE(s.program.subKinds(), types);
        // Refresh is offered after a resize and withdrawn once the report has been made again.
        QVERIFY(!s.program.enabled(kRefresh));
    }

    void resizeKeepsLongLinesWhole() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        // A report of long lines, written through the view's sink.
        quarvex::ReportSink& sink = *s.program.engine().sink;
        // The lines are written to the window through the engine's sink, without running a report,
        // so their length does not depend on the log or on the width setting. clearReport() comes
        // first so that no line of the earlier report stays in front of them.
        sink.clearReport();
        Lines written;
        // With the blank and the number in front, a line comes to 201 characters for 0 to 9 and
        // 202 for 10 to 79, wider than the window, so a text cut to the window's width on a resize
        // would differ.
        const std::string text(199, 'x');
        for (int i = 0; i < 80; ++i) {
            written.push_back({" " + std::to_string(i) + text, i});
            sink.addTaggedLine(written.back().text.c_str(), i);
        }
        sink.repaint();
        s.program.frame()->resize(s.program.frame()->size() - QSize(30, 30));
        COMPARE_LINES(s.program.reportLines(), written);
    }

    // The changes of the window's state are sent one after another, with no command between them,
    // and the lines are compared after the steps. The last comparison is with the reference, not
    // with the saved copy, so the report is also right in itself.
    void maximisingMinimisingAndRestoringKeepTheReport() {
        Session s;
        QVERIFY(s.openGenerated(2000, 300));
        s.program.selectReport(3);
        const Lines full = s.program.reportLines();
        QVERIFY(full.size() > 150);
        s.program.frame()->showMinimized();
        s.program.frame()->showNormal();
        COMPARE_LINES(s.program.reportLines(), full);
        QVERIFY(!s.program.subKinds().isEmpty());
        QVERIFY(s.program.enabled(kRefresh));
        s.program.frame()->showMaximized();
        COMPARE_LINES(s.program.reportLines(), full);
        s.program.frame()->showNormal();
        COMPARE_LINES(s.program.reportLines(), s.reference.report(3));
    }

    void countSettingRecountsOnlyWhenItChanges() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(6);
        // Each run of a report resets the list's model, so this count tells a command that had an
        // effect from one that was recognised as already set.
        QSignalSpy reruns(s.program.view()->reportList()->model(), &QAbstractItemModel::modelReset);
        QVERIFY(s.program.command(kCountHits));
        QCOMPARE(reruns.count(), 0);
        QVERIFY(s.program.command(kCountBytes));
        QVERIFY(reruns.count() > 0);
        QVERIFY(s.program.checked(kCountBytes));
        s.reference.state().countBytes = 1;
        // The reference has to change the setting first and then count again, as its ranking
        // follows the totals in the new unit.
        s.reference.recount();
        COMPARE_LINES(s.program.reportLines(), s.reference.report(6));
        // A tracking on screen is re-run in the new count.
        s.program.popupAtLine(s.program.lineOf("gw.example.com"), kTracking);
        QVERIFY(s.program.view()->modes().trackingShown);
        QVERIFY(s.program.command(kCountHits));
        // The tracking must still be on screen after the change; the setting makes it again and
        // does not return to the summary.
        QVERIFY(s.program.view()->modes().trackingShown);
        s.reference.state().countBytes = 0;
        s.reference.recount();
        COMPARE_LINES(s.program.reportLines(), s.reference.tracking(6, "gw.example.com", 0));
    }

    // The modes in the engine are 0 for Sort off, which ranks by count, 1 for names and 2 for
    // reversed names. The settings add up in the course of the test, in the program and in the
    // reference alike, so the steps cannot be reordered on one side alone.
    void sortWidthAndTopReRunTheSummary() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(6);
        QVERIFY(s.program.command(kSortOn));
        s.reference.state().sortMode = 1;
        COMPARE_LINES(s.program.reportLines(), s.reference.report(6));
        QVERIFY(s.program.command(kSortReverse));
        s.reference.state().sortMode = 2;
        COMPARE_LINES(s.program.reportLines(), s.reference.report(6));
        QSignalSpy reruns(s.program.view()->reportList()->model(), &QAbstractItemModel::modelReset);
        QVERIFY(s.program.command(kSortReverse));
        QCOMPARE(reruns.count(), 0);
        // Reports that have no reversed names sort by name under Reverse.
        s.program.selectReport(12);
        // Both engines still hold mode 2 here. The setting is kept while a report without reversed
        // names is shown; the report falls back to names and the menu entry is off.
        COMPARE_LINES(s.program.reportLines(), s.reference.report(12));
        QVERIFY(!s.program.enabled(kSortReverse));

        QVERIFY(s.program.command(kWidth30));
        s.reference.state().widthSetting = 30;
        COMPARE_LINES(s.program.reportLines(), s.reference.report(12));
        // Variable width is a switch that is on by default, so choosing it here turns it off, and
        // its check mark goes.
        QVERIFY(s.program.command(kWidthVariable));
        QCOMPARE(s.program.engine().variableWidth, int16_t(0));
        QVERIFY(!s.program.checked(kWidthVariable));
        s.reference.state().variableWidth = 0;
        COMPARE_LINES(s.program.reportLines(), s.reference.report(12));

        s.program.selectReport(3);
        QVERIFY(s.program.command(kTop20));
        QCOMPARE(s.program.engine().topSetting, int16_t(20));
        s.reference.state().topSetting = 20;
        COMPARE_LINES(s.program.reportLines(), s.reference.report(3));
        QVERIFY(s.program.checked(kTop20));
        QVERIFY(!s.program.checked(kTopAll));
    }

    // A click on a summary report's column header sorts it as the Sort menu
    // does, and the menu and the header show the same sort whichever was used.
    void aClickOnAColumnHeaderSortsTheSummary() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(quarvex::kFilesReport);
        ReportHeader* header = s.program.view()->reportHeader();
        QVERIFY(headerShown(s.program));
        QCOMPARE(headerText(s.program, ReportHeader::ItemColumn), QStringLiteral("Item"));
        QCOMPARE(headerText(s.program, ReportHeader::CountColumn), QStringLiteral("Hits"));
        QCOMPARE(header->sortIndicatorSection(), int(ReportHeader::CountColumn));
        // The count column lies over every line's number.
        const QFontMetrics metrics(s.program.view()->reportFont());
        // The left edge and the right edge in pixels, against which the numbers of the lines are
        // measured below.
        const int countLeft = header->sectionPosition(ReportHeader::CountColumn);
        const int countRight = countLeft + header->sectionSize(ReportHeader::CountColumn);
        for (const Line& line : s.program.reportLines()) {
            const size_t bar = line.text.rfind("  |");
            if (bar == std::string::npos) continue;
            // Finds the first digit by looking back from the bar to the nearest blank. In "
            // /a.html   12  |" the bar pattern is at 13, the search starts at 12 and finds the
            // blank at 10, so the number starts at 11. Lines without a bar are headings or blanks
            // and are skipped.
            const size_t number = line.text.rfind(' ', bar - 1) + 1;
            // Turns a count of characters into a position in pixels as the line is drawn: the
            // delegate's margin and then the width of that many characters in the report's font.
            auto x = [&](size_t characters) {
                return ListBoxDelegate::kMargin + metrics.horizontalAdvance(QString::fromStdString(line.text.substr(0, characters)));
            };
            QVERIFY2(x(number) >= countLeft && x(bar) <= countRight, line.text.c_str());
        }

        clickHeader(s.program, ReportHeader::ItemColumn);
        QCOMPARE(s.program.engine().sortMode, int16_t(1));
        QVERIFY(s.program.checked(kSortOn));
        QVERIFY(!s.program.checked(kSortOff));
        s.reference.state().sortMode = 1;
        COMPARE_LINES(s.program.reportLines(), s.reference.report(quarvex::kFilesReport));
        QCOMPARE(header->sortIndicatorSection(), int(ReportHeader::ItemColumn));
        // Web files have no reversed names: a second click keeps the name order.
        clickHeader(s.program, ReportHeader::ItemColumn);
        QCOMPARE(s.program.engine().sortMode, int16_t(1));
        QCOMPARE(header->sortIndicatorSection(), int(ReportHeader::ItemColumn));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

        clickHeader(s.program, ReportHeader::CountColumn);
        QCOMPARE(s.program.engine().sortMode, int16_t(0));
        QVERIFY(s.program.checked(kSortOff));
        s.reference.state().sortMode = 0;
        COMPARE_LINES(s.program.reportLines(), s.reference.report(quarvex::kFilesReport));
        QCOMPARE(header->sortIndicatorSection(), int(ReportHeader::CountColumn));
        // The menu's choice shows in the header.
        QVERIFY(s.program.command(kSortOn));
        QCOMPARE(header->sortIndicatorSection(), int(ReportHeader::ItemColumn));

        // Visitors sort by reversed name on a click on their item column sorted by name, and back.
        s.program.selectReport(quarvex::kVisitorsReport);
        // The sort is one setting for the program, not one per report: the name order chosen for
        // the files holds for the visitors too, and the header shows it without a click.
        QCOMPARE(header->sortIndicatorSection(), int(ReportHeader::ItemColumn));
        clickHeader(s.program, ReportHeader::ItemColumn);
        QVERIFY(s.program.checked(kSortReverse));
        QVERIFY(!s.program.checked(kSortOn));
        s.reference.state().sortMode = 2;
        COMPARE_LINES(s.program.reportLines(), s.reference.report(quarvex::kVisitorsReport));
        QCOMPARE(headerText(s.program, ReportHeader::ItemColumn), QStringLiteral("Item (reversed)"));
        clickHeader(s.program, ReportHeader::ItemColumn);
        QVERIFY(s.program.checked(kSortOn));
        QCOMPARE(headerText(s.program, ReportHeader::ItemColumn), QStringLiteral("Item"));
        // The bar column ranks by count too.
        clickHeader(s.program, ReportHeader::BarColumn);
        QVERIFY(s.program.checked(kSortOff));

        QVERIFY(s.program.command(kCountBytes));
        QCOMPARE(headerText(s.program, ReportHeader::CountColumn), QStringLiteral("Bytes"));
        // Histories, trackings and the reports without ranked items have no header.
        const int line = s.program.lineOf("gw.example.com");
        s.program.clickLine(line);
        s.program.doubleClickLine(line);
        QVERIFY(s.program.view()->modes().historyShown);
        QVERIFY(!headerShown(s.program));
        QVERIFY(s.program.command(kBack));
        QVERIFY(headerShown(s.program));
        // These reports have no ranked items to sort, so the header is hidden. The check starts
        // from a report with a header, so the first change has to hide it.
        for (int report : {quarvex::kGeneralReport, quarvex::kDaysReport, quarvex::kFilterReport}) {
            s.program.selectReport(report);
            QVERIFY2(!headerShown(s.program), qPrintable(QString::number(report)));
        }
    }

    // The sites report's header names its three counts, each over its numbers,
    // and the lines hold the figures of the log: a.example.de visits both sites.
    void theSitesHeaderShowsHitsVisitorsAndBytes() {
        LogFolder folder;
        // Three requests are enough to keep the counts apart: the shop has 2 hits by 2 visitors
        // and 20 + 3000 = 3,020 bytes, the other site 1 hit, 1 visitor and 10 bytes. One visitor
        // goes to both sites and must be counted in each.
        const QString log = folder.write(QStringLiteral("vhosts.log"),
            "www.alpha.example:80 a.example.de - - [01/Mar/2026:10:00:00 +0100] \"GET /index.html HTTP/1.1\" 200 10 \"-\" \"A\"\n"
            "shop.beta.example:80 a.example.de - - [01/Mar/2026:10:00:05 +0100] \"GET /index.html HTTP/1.1\" 200 20 \"-\" \"A\"\n"
            "shop.beta.example:80 b.example.de - - [01/Mar/2026:10:01:00 +0100] \"GET /cart.php HTTP/1.1\" 200 3000 \"-\" \"A\"\n");
        Program program;
        Reference reference;
        QVERIFY(program.start({log}) && reference.load(log));
        program.selectReport(quarvex::kSitesReport);
        QCOMPARE(program.reportLines(), reference.report(quarvex::kSitesReport));
        QVERIFY(headerShown(program));
        ReportHeader* header = program.view()->reportHeader();
        const QStringList titles = {QStringLiteral("Item"), QStringLiteral("Hits"), QStringLiteral("Visitors"),
                                    QStringLiteral("Bytes")};
        // The four titles and one more section for the bars, which makes five.
        QCOMPARE(header->count(), int(titles.size()) + 1);
        for (int c = 0; c < titles.size(); ++c) QCOMPARE(headerText(program, c), titles[c]);
        QCOMPARE(header->sortIndicatorSection(), int(ReportHeader::CountColumn));
        // In the order of the rows expected on screen, ranked by hits, with the figures written as
        // the report writes them, the comma in 3,020 included.
        const std::vector<std::vector<std::string>> figures = {{"shop.beta.example", "2", "2", "3,020"},
                                                               {"www.alpha.example", "1", "1", "10"}};
        const QFontMetrics metrics(program.view()->reportFont());
        size_t row = 0;
        for (const Line& line : program.reportLines()) {
            size_t end = line.text.rfind("  |");
            if (end == std::string::npos) continue;
            QVERIFY(row < figures.size());
            // rfind() with position 0 can match at the start only, so this asks whether the line
            // begins with the site. The blank after the name keeps a longer name with the same
            // beginning from matching.
            QVERIFY2(line.text.rfind(" " + figures[row][0] + " ", 0) == 0, line.text.c_str());
            auto x = [&](size_t characters) {
                return ListBoxDelegate::kMargin + metrics.horizontalAdvance(QString::fromStdString(line.text.substr(0, characters)));
            };
            // From the right: bytes, visitors, hits, each inside its column.
            for (int c = 3; c >= 1; --c) {
                const size_t start = line.text.rfind(' ', end - 1) + 1;
                QCOMPARE(line.text.substr(start, end - start), figures[row][static_cast<size_t>(c)]);
                const int left = header->sectionPosition(c);
                QVERIFY2(x(start) >= left && x(end) <= left + header->sectionSize(c), line.text.c_str());
                // Moves on to the next number to the left: the last character before this number
                // that is not a blank ends the previous one, and end is one past it. The loop can
                // then look back for its start in the same way.
                end = line.text.find_last_not_of(' ', start - 1) + 1;
            }
            ++row;
        }
        // Lines without a bar are skipped, so the loop could end without checking anything. This
        // makes sure that both sites were seen.
        QCOMPARE(row, figures.size());
        // Ranked by bytes, the indicator moves to the bytes column.
        QVERIFY(program.command(kCountBytes));
        QCOMPARE(headerText(program, 3), QStringLiteral("Bytes"));
        QCOMPARE(header->sortIndicatorSection(), 3);
        // Another ranked report has its one count column again.
        program.selectReport(quarvex::kFilesReport);
        // The extra columns belong to the sites report and have to go when it is left: item, count
        // and bars remain.
        QCOMPARE(header->count(), 3);
        QCOMPARE(headerText(program, ReportHeader::CountColumn), QStringLiteral("Bytes"));
    }

    // A new font changes how lines are drawn but not what they say, so the report must not be run
    // again: the model's reset count stays at 0 and the lines are the same.
    void fontSettingChangesTheReportFontWithoutReRunning() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        s.program.selectReport(6);
        const Lines shown = s.program.reportLines();
        QSignalSpy reruns(s.program.view()->reportList()->model(), &QAbstractItemModel::modelReset);
        QVERIFY(s.program.command(kFont12));
        QCOMPARE(reruns.count(), 0);
        COMPARE_LINES(s.program.reportLines(), shown);
        // The size is kept in tenths of a point, 120 for 12 points, while the font itself is asked
        // in points.
        QCOMPARE(s.program.view()->fontSize(), 120);
        QCOMPARE(s.program.frame()->fontSize(), 120);
        QCOMPARE(s.program.view()->reportList()->font().pointSizeF(), 12.0);
        QVERIFY(s.program.checked(kFont12));
        QVERIFY(!s.program.checked(kFont8));
        // With uniform sizes the rows share one height, which has to be measured again after the
        // font changes; otherwise the larger text would be drawn in rows made for the smaller.
        QCOMPARE(s.program.view()->reportList()->rowRect(1).height(),
                 ListBoxDelegate::rowHeight(s.program.view()->reportList()->font()));
    }

    // Measures writing, scrolling, selecting and painting together. The lines go straight to the
    // sink, so the time is the list's and not that of counting a log.
    void aMillionLinesStayResponsive() {
        Session s;
        QVERIFY(s.open(QStringLiteral("fixture.log")));
        quarvex::ReportSink& sink = *s.program.engine().sink;
        QElapsedTimer timer;
        timer.start();
        sink.clearReport();
        char text[64];
        for (int i = 0; i < 1000000; ++i) {
            // The number is padded to 7 characters, so a line is 30 characters long for each value
            // up to 999999 and fits the buffer of 64 with its closing zero.
            std::snprintf(text, sizeof text, " line %7d of a long report", i);
            sink.addTaggedLine(text, i);
            // Asks for a painting when 101 lines are there. The list is then already on screen
            // while the rest arrives, the harder case, since it has to take on rows after its
            // first layout.
            if (i == 100) sink.repaint();
        }
        sink.repaint();
        SelectList* list = s.program.view()->reportList();
        QCOMPARE(list->count(), 1000000);
        list->setTopRow(999990);
        list->selectRow(999999);
        // Paints now and not at the next turn of the event loop, so that the work of drawing the
        // last rows falls within the time taken on the next line.
        list->viewport()->repaint();
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(list->selectedRow(), 999999);
        // The tags must keep pace with the texts to the very last line, as the item commands find
        // an item through them.
        QCOMPARE(s.program.view()->reportLines().tag(999999), 999999);
        QVERIFY(list->rowRect(999999).intersects(list->viewport()->rect()));
        // Generous for slow machines; a list that lays out per row takes minutes.
        QVERIFY2(elapsed < 20000, qPrintable(QString::number(elapsed)));
    }
};

// The return value is the number of failed tests, which the caller adds to those of the other
// classes. The test object lives on the stack for this one run, and a QApplication must exist
// before it, since the tests create widgets. The arguments are passed on, so Qt Test's own options
// apply here too.
int runBrowserTests(int argc, char** argv) {
    BrowserTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_browser.moc"
