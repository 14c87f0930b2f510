// Export Report, Copy as CSV, the Period and the Sites menus of the program, each
// compared with what the reports library writes for the same request.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "app/captioned_list.h"
#include "app/main_frame.h"
#include "app/period_dialog.h"
#include "app/period_menu.h"
#include "app/quarvex_view.h"
#include "app/report_export.h"
#include "app/report_list_model.h"
#include "app/site_menu.h"
#include "gui_harness.h"
#include "reports/period.h"
#include "reports/recount.h"
#include "reports/sites.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

namespace {

// A program and a reference with the same log. The members' order counts: they are destroyed in
// reverse, so the folder goes last, after the program and the reference that have read the log in
// it.
struct Session {
    LogFolder folder;
    QString log;
    Program program;
    Reference reference;

    bool open() {
        log = folder.copyFixture(QStringLiteral("fixture.log"));
        // The chain stops at the first failure, so a log that couldn't be copied isn't opened.
        // Both sides load the same path, which makes their reports comparable.
        return !log.isEmpty() && program.start({log}) && reference.load(log);
    }
    ReportExport& exporter() { return *program.frame()->reportExport(); }
    PeriodMenu& period() { return *program.frame()->periodMenu(); }
    // The extension in the name picks the format. A failed export or an unreadable file gives
    // empty bytes and the error text is dropped; the callers compare with content that isn't
    // empty, so a failure still shows.
    QByteArray exported(const QString& name) {
        QString error;
        const QString path = folder.path(name);
        if (!exporter().exportTo(path, error)) return QByteArray();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The item lines of a summary report: those with a bar.
int itemLines(const Lines& lines) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const Line& line) {
        return line.text.find("  |") != std::string::npos;
    }));
}

// A date that can't be parsed gives -1. Periods here take in their start and leave out their end,
// so 2 March runs from dayStart("2026-03-02") to dayStart("2026-03-03").
int64_t dayStart(const char* isoDate) {
    int64_t seconds = 0;
    return quarvex::parsePeriodBound(isoDate, false, seconds) ? seconds : -1;
}

}  // namespace

class ExportPeriodTests : public QObject {
    Q_OBJECT
private slots:
    // The format chosen in the dialog holds for a name without an extension;
    // the status bar says where the report went.
    void exportInTheChosenFormatToANameWithoutExtension() {
        Session s;
        QVERIFY(s.open());
        s.program.selectReport(quarvex::kFilesReport);
        const QString typed = s.folder.path(QStringLiteral("webfiles"));
        ModalWatcher dialog([&typed](QWidget* widget) {
            auto* files = qobject_cast<QFileDialog*>(widget);
            if (!files) return;
            files->selectNameFilter(QStringLiteral("HTML (*.html *.htm)"));
            files->selectFile(typed);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object. It comes last, after the filter and the name it acts on are set.
            QMetaObject::invokeMethod(files, "accept");
        });
        s.exporter().exportAction()->trigger();
        QTRY_COMPARE(dialog.seen(), 1);
        QVERIFY(!QFile::exists(typed));
        QFile written(typed + QStringLiteral(".html"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().startsWith("<!DOCTYPE html>"));
        QCOMPARE(s.program.frame()->messagePane()->text(),
                 QStringLiteral("Report written to %1.").arg(QDir::toNativeSeparators(written.fileName())));
        // An extension in the name wins over the filter: a.csv stays a.csv with HTML chosen, while
        // a with the text filter becomes a.txt.
        QCOMPARE(exportPathFor(QStringLiteral("a.csv"), QStringLiteral("HTML (*.html *.htm)")), QStringLiteral("a.csv"));
        QCOMPARE(exportPathFor(QStringLiteral("a"), QStringLiteral("Plain text (*.txt)")), QStringLiteral("a.txt"));
    }

    void exportWritesTheShownReportInTheFormatOfTheExtension() {
        Session s;
        QVERIFY(s.open());
        s.program.selectReport(quarvex::kFilesReport);
        const Lines shown = s.program.reportLines();
        const int items = itemLines(shown);
        QVERIFY(items > 3);

        // Splitting at the line feed leaves the carriage return at the end of each piece, which is
        // why the header is compared with \r. With 5 items there are 7 pieces.
        const QList<QByteArray> csv = s.exported(QStringLiteral("files.csv")).split('\n');
        QCOMPARE(csv.first(), QByteArray("kind,name,label,count\r"));
        QCOMPARE(csv.size(), items + 2);  // the header, the rows, and the empty rest after the last CRLF
        QVERIFY(csv[1].startsWith("file,/index.html,,9"));

        // A failed export would give an empty object here, whose absent values turn up as empty
        // text and 0 and fail the comparisons.
        const QJsonObject json = QJsonDocument::fromJson(s.exported(QStringLiteral("files.json"))).object();
        QCOMPARE(json.value("report").toString(), QStringLiteral("files"));
        QCOMPARE(json.value("title").toString(), s.program.reportCaption());
        QCOMPARE(json.value("items").toArray().size(), items);
        QCOMPARE(json.value("total").toObject().value("items").toInt(), items);

        const QByteArray html = s.exported(QStringLiteral("files.htm"));
        QVERIFY(html.startsWith("<!DOCTYPE html>"));
        QVERIFY(html.contains(">/index.html</td>"));
        // The page is named after the report in words and the log, whatever the report.
        QVERIFY(html.contains("<title>Web Files \u2014 " + QByteArray("fixture.log") + "</title>"));

        QByteArray text;
        for (const Line& line : shown) text += QByteArray::fromStdString(line.text) + '\n';
        QCOMPARE(s.exported(QStringLiteral("files.txt")), text);
        QCOMPARE(exportFormatOf(QStringLiteral("report.HTML")), ExportFormat::Html);
    }

    void copyAsCsvTakesTheSelectedLineOrTheWholeReport() {
        Session s;
        QVERIFY(s.open());
        s.program.selectReport(quarvex::kFilesReport);
        s.exporter().copyAsCsv();
        const int items = itemLines(s.program.reportLines());
        // With no line selected the whole report is copied: one CRLF for the header and one for
        // each item.
        QCOMPARE(QApplication::clipboard()->text().count(QStringLiteral("\r\n")), items + 1);
        s.program.clickLine(s.program.lineOf("/docs/guide.html"));
        s.exporter().copyAsCsv();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("kind,name,label,count\r\nfile,/docs/guide.html,,6\r\n"));
    }

    // The Sites menu lists the sites of a vhost log; a checked site narrows
    // every report as the engine's choice of it does, All Sites returns.
    void theSitesMenuChoosesTheSitesOfTheReports() {
        LogFolder folder;
        const QString log = folder.write(QStringLiteral("vhosts.log"),
            "www.alpha.example:80 a.example.de - - [01/Mar/2026:10:00:00 +0100] \"GET /index.html HTTP/1.1\" 200 10 \"-\" \"A\"\n"
            "shop.beta.example:80 a.example.de - - [01/Mar/2026:10:00:05 +0100] \"GET /index.html HTTP/1.1\" 200 20 \"-\" \"A\"\n"
            "shop.beta.example:80 b.example.de - - [01/Mar/2026:10:01:00 +0100] \"GET /cart.php HTTP/1.1\" 200 30 \"-\" \"A\"\n");
        Program program;
        Reference reference;
        QVERIFY(program.start({log}) && reference.load(log));
        SiteMenu& sites = *program.frame()->siteMenu();
        // No one opens the menu here, so it is filled by hand before its entries are read.
        sites.fillMenu();
        QStringList items;
        for (QAction* action : sites.menu()->actions()) items << action->text();
        // The empty text is the separator, so the sites begin at index 2 and index 3 is
        // shop.beta.example. The sites stand in the order of the log, neither alphabetical nor
        // busiest first.
        QCOMPARE(items, (QStringList{"&All Sites", "", "www.alpha.example", "shop.beta.example"}));
        program.selectReport(quarvex::kFilesReport);
        const Lines whole = program.reportLines();
        sites.menu()->actions().at(3)->trigger();
        std::string unknown;
        // The reference makes the same choice directly in the engine and must be counted again
        // before its report can be compared.
        QVERIFY(quarvex::chooseSites(reference.state(), {"shop.beta.example"}, unknown));
        reference.recount();
        QCOMPARE(program.reportLines(), reference.report(quarvex::kFilesReport));
        // Names carry the site in front of the path here, and lineOf() gives -1 for a name no line
        // has.
        QVERIFY(program.lineOf("shop.beta.example/cart.php") > 0);
        QCOMPARE(program.lineOf("www.alpha.example/index.html"), -1);
        sites.fillMenu();
        QVERIFY(sites.menu()->actions().at(3)->isChecked());
        QVERIFY(!sites.menu()->actions().at(0)->isChecked());
        sites.menu()->actions().at(0)->trigger();
        QCOMPARE(program.reportLines(), whole);
        QVERIFY(program.engine().chosenSites.empty());
        QVERIFY(!sites.chooseSites({QStringLiteral("www.gamma.example")}));
    }

    void aDayOfTheDaysReportNarrowsEveryReportAndPreviousReturns() {
        Session s;
        QVERIFY(s.open());
        s.program.selectReport(quarvex::kDaysReport);
        const Lines whole = s.program.reportLines();
        s.program.clickLine(s.program.lineOf("02/Mar/2026"));
        s.period().narrowToSelectedDay();

        quarvex::setPeriod(s.reference.state(), dayStart("2026-03-02"), dayStart("2026-03-03"));
        s.reference.recount();
        QCOMPARE(s.program.reportLines(), s.reference.report(quarvex::kDaysReport));
        // The period belongs to the engine, not to the report it was chosen in, so another report
        // must be narrowed too.
        s.program.selectReport(quarvex::kFilesReport);
        QCOMPARE(s.program.reportLines(), s.reference.report(quarvex::kFilesReport));

        s.period().previousPeriod();
        s.program.selectReport(quarvex::kDaysReport);
        QCOMPARE(s.program.reportLines(), whole);
        // After going back the period is switched off, not merely widened to the log's days.
        QVERIFY(!s.program.engine().period.active);
    }

    void theDialogsPresetsCoverTheLogsDays() {
        Session s;
        QVERIFY(s.open());
        PeriodDialog dialog(s.program.engine());
        QVERIFY(dialog.wholeLog());
        // The log's days are 1 to 4 March; to() is the start of the day after the last, hence the
        // fifth.
        QCOMPARE(dialog.from(), dayStart("2026-03-01"));
        QCOMPARE(dialog.to(), dayStart("2026-03-05"));
        dialog.choosePreset(PeriodDialog::kLastDay);
        QVERIFY(!dialog.wholeLog());
        QCOMPARE(dialog.from(), dayStart("2026-03-04"));
        QCOMPARE(dialog.to(), dayStart("2026-03-05"));
        dialog.choosePreset(PeriodDialog::kLastWeek);
        // Seven days before the end would be 26 February, earlier than the log, so the start is
        // held at 1 March.
        QCOMPARE(dialog.from(), dayStart("2026-03-01"));
        // The log lies in one month: this month is all of it, the month before has none of its days.
        dialog.choosePreset(PeriodDialog::kThisMonth);
        QCOMPARE(dialog.from(), dayStart("2026-03-01"));
        QCOMPARE(dialog.to(), dayStart("2026-03-05"));
        dialog.choosePreset(PeriodDialog::kLastMonth);
        QCOMPARE(dialog.from(), dayStart("2026-03-01"));
        // An empty range, with both ends at the log's first day, stands for no days at all.
        QCOMPARE(dialog.to(), dayStart("2026-03-01"));
        // The list has three entries though the range spans four days, so a row number isn't an
        // offset in days from the first.
        QCOMPARE(dialog.days()->count(), 3);
        dialog.chooseDay(1);
        // Choosing from the list moves the presets box too, so both controls agree.
        QCOMPARE(dialog.presets()->currentIndex(), int(PeriodDialog::kListedDay));
        QCOMPARE(dialog.from(), dayStart("2026-03-02"));
        QCOMPARE(dialog.to(), dayStart("2026-03-03"));
    }
};

int runExportPeriodTests(int argc, char** argv) {
    ExportPeriodTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_export_period.moc"
