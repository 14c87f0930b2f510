// What survives between runs: the window placement and the report font size,
// each run in the temporary settings folder of the test program.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QThread>

#include <memory>
#include <string>

#include "app/captioned_list.h"
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/quarvex_view.h"
#include "engine/base/limits.h"
#include "reports/report_table.h"
#include "gui_harness.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

namespace {

// Names of the 10.0.0.x addresses, each after a moment.
class SlowResolver : public quarvex::NameResolver {
public:
    // The sleep holds each look-up for 300 ms in the thread that calls it, long enough for a test
    // to find the look-ups still running after a load has returned. An address other than the two
    // named here gets an empty string.
    std::string nameOf(const std::string& address) override {
        QThread::msleep(300);
        if (address == "10.0.0.1") return "a.example.de";
        if (address == "10.0.0.2") return "b.example.de";
        return {};
    }
};

// More distinct files than the standard symbol table holds.
QByteArray moreFilesThanTheStandardTables() {
    // The records differ only in the file, from /f0.html to /f20999.html, and share one host and
    // time, so the file names alone fill the symbol table. One record makes one line, which is why
    // the tests expect a line count of 21000.
    QByteArray content;
    for (int i = 0; i < 21000; ++i)
        content += "h.example.de - - [10/Oct/2026:13:00:00 +0100] \"GET /f" + QByteArray::number(i) +
                   ".html HTTP/1.0\" 200 1\n";
    return content;
}

// The number of items a summary report's title line says it lists.
int itemsListed(const Lines& lines) {
    // The number is the word in front of " items, ". In "Files, 12 items, x" the match is at 9,
    // the search back from 8 finds the blank at 6, and stoi reads "12 items, x" from 7 and stops
    // after 12. With no blank before the number, npos + 1 wraps to 0 and the reading starts at the
    // beginning of the line.
    for (const Line& line : lines) {
        const size_t end = line.text.find(" items, ");
        if (end != std::string::npos) return std::stoi(line.text.substr(line.text.rfind(' ', end - 1) + 1));
    }
    // No count in a report is negative, so a report without such a title line can't match an
    // expected number by accident.
    return -1;
}

}  // namespace

// Most tests here follow one pattern: a first Program changes something and is stopped, the
// profile is checked, and a second Program must start with what was kept. The stop comes before
// the check because the window placement and the font are stored as the program ends. Qt Test runs
// the slots one after another in a single process, so they all share one profile.
class SettingsTests : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and again before each row of a data-driven one.
    // A test therefore starts with an empty profile, on which checks such as the missing LARGE key
    // in largeLogsByDefault depend.
    void init() { profile()->clear(); }

    void largeLogsLoadWhatTheStandardTablesCannotAndPersist() {
        LogFolder folder;
        const QString log = folder.write(QStringLiteral("big.log"), moreFilesThanTheStandardTables());
        {
            Program first;
            // The offer to load it again with Large logs is declined.
            ModalWatcher offer([](QWidget*) {});
            // The watcher has to exist before start, because the offer appears while the log given
            // to start is being loaded. Its empty handler presses no button, which counts as
            // declining.
            QVERIFY(first.start({log}));
            QCOMPARE(offer.seen(), 1);
            QVERIFY(!first.checked(kFileLargeLogs));
            // The load that failed still yields a report, and its last line carries the error.
            QCOMPARE(first.reportLines().back().text, std::string("Number of symbol names exceeds the limit."));
            QVERIFY(first.frame()->messagePane()->text().contains(QStringLiteral("Large logs")));
            QVERIFY(first.command(kFileLargeLogs));
            QVERIFY(first.checked(kFileLargeLogs));
            first.stop();
        }
        QCOMPARE(profile()->value("Settings/LARGE").toInt(), 1);
        Program second;
        QVERIFY(second.start({log}));
        QVERIFY(second.checked(kFileLargeLogs));
        // An empty message and the full line count show that the second run read the whole log
        // with the stored setting. No watcher is set up here, as no offer is expected.
        QCOMPARE(QString::fromLatin1(second.engine().message), QString());
        QCOMPARE(second.engine().lineCount, 21000);
        QCOMPARE(second.frame()->messagePane()->text(), QStringLiteral("Ready"));
    }

    void aLogTooLargeForTheStandardTablesOpensWithLargeLogsInOneStep() {
        LogFolder folder;
        const QString log = folder.write(QStringLiteral("big.log"), moreFilesThanTheStandardTables());
        Program program;
        QString offered;
        // The handler runs while the box is open, so it is the place to read the text and press a
        // button. The button is found by its caption; if the caption in the program changes,
        // nothing is pressed and the checks on the line count and the setting fail.
        ModalWatcher offer([&offered](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            if (!message) return;
            offered = message->text();
            for (QAbstractButton* button : message->buttons())
                if (button->text() == QStringLiteral("Open with Large logs")) button->click();
        });
        QVERIFY(program.start({log}));
        // The log is loaded a second time after the button is pressed; a count of one shows that
        // this second load made no offer of its own.
        QCOMPARE(offer.seen(), 1);
        QCOMPARE(offered, QStringLiteral("The log is too large for the standard tables."));
        QCOMPARE(program.engine().lineCount, 21000);
        QVERIFY(!failed(program.engine()));
        QVERIFY(program.checked(kFileLargeLogs));
        QCOMPARE(program.frame()->messagePane()->text(), QStringLiteral("Ready"));
        QCOMPARE(profile()->value("Settings/LARGE").toInt(), 1);
    }

    // A log over kLargeLogsByDefaultBytes, its files together, loads with the large
    // tables whatever the setting says; the setting stays the user's. The logs are
    // the fixture's records followed by a sparse run of zero bytes up to their size.
    void largeLogsByDefault_data() {
        QTest::addColumn<QList<qint64>>("fileBytes");
        QTest::addColumn<bool>("large");
        const qint64 threshold = quarvex::kLargeLogsByDefaultBytes;
        // A size of 0 stands for the fixture as it is, without padding.
        QTest::newRow("the fixture") << QList<qint64>{0} << false;
        // The limit itself still loads with the standard tables; only a total above it switches to
        // the large ones.
        QTest::newRow("at the size") << QList<qint64>{threshold} << false;
        QTest::newRow("a byte over it") << QList<qint64>{threshold + 1} << true;
        // Neither file is over the limit alone. With a limit of 100 the sizes are 50 and 51,
        // together 101. This needs an even limit: 101 would give 50 and 51 again, which is exactly
        // the limit and not over it.
        QTest::newRow("two files over it together") << QList<qint64>{threshold / 2, threshold / 2 + 1} << true;
    }
    void largeLogsByDefault() {
        QFETCH(QList<qint64>, fileBytes);
        QFETCH(bool, large);
        LogFolder folder;
        QStringList logs;
        for (qint64 bytes : fileBytes) {
            // Each pass copies the fixture under the same name and then renames the copy, which
            // frees the name for the next pass. The number in the new name is the count of logs so
            // far, so two files become part0.log and part1.log.
            QFile log(folder.copyFixture(QStringLiteral("fixture.log")));
            const QString name = folder.path(QStringLiteral("part%1.log").arg(logs.size()));
            QVERIFY(log.rename(name));
            // QFile::resize fills a file that grows with zero bytes. The test for 0 matters, since
            // resizing to 0 would empty the log instead of leaving it alone.
            if (bytes > 0) QVERIFY(log.resize(bytes));
            logs << name;
        }
        Program program;
        QVERIFY(program.start(logs));
        QVERIFY(program.engine().loaded);
        QCOMPARE(program.engine().tablesLarge != 0, large);
        // Large tables chosen by size must not look like the user's choice: the menu item stays
        // unchecked and no key is written, in the rows that load with them as well.
        QVERIFY(!program.checked(kFileLargeLogs));
        QVERIFY(!profile()->contains("Settings/LARGE"));
    }

    void theLogFormatOfTheProfileIsUsedByTheNextLoad() {
        LogFolder folder;
        QByteArray timed;
        // Splitting text that ends in a newline gives an empty last piece. Without the check it
        // would become a record of nothing but " 1234", and the counts of 20 lines and no bad
        // records would fail. The added number is the field that %D at the end of the format
        // reads.
        for (const QByteArray& line : generatedLog(20, 4).split('\n'))
            if (!line.isEmpty()) timed += line + " 1234\n";
        const QString log = folder.write(QStringLiteral("timed.log"), timed);
        const char* format = R"(%h %l %u %t "%r" %>s %b "%{Referer}i" "%{User-agent}i" %D)";
        profile()->setValue("Settings/LogFormat", QString::fromLatin1(format));
        // sync writes the value out before the program starts and reads its settings.
        profile()->sync();
        Program program;
        QVERIFY(program.start({log}));
        QVERIFY(program.enabled(kFileLogFormat));
        QCOMPARE(program.engine().input.formatName, std::string(format));
        QCOMPARE(program.engine().lineCount, 20);
        QCOMPARE(program.engine().badRecords, 0);
    }

    void hideRobotsRecountsTheReportsAndPersists() {
        LogFolder folder;
        const QByteArray robot = "\"-\" \"Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)\"\n";
        const QString log = folder.write(
            QStringLiteral("robots.log"),
            "a.example.de - - [10/Oct/2026:13:00:00 +0100] \"GET /a.html HTTP/1.0\" 200 1 \"-\" \"Lynx/2.8\"\n"
            "crawl.example.com - - [10/Oct/2026:13:00:05 +0100] \"GET /a.html HTTP/1.0\" 200 1 " + robot);
        const std::string hidden = " * With robots hidden: 1 robot records left out.";
        // The whole line has to match, so the number in the expected text is checked along with
        // the wording.
        auto hasLine = [](const Program& program, const std::string& text) {
            for (const auto& line : program.reportLines())
                if (line.text == text) return true;
            return false;
        };
        {
            Program first;
            QVERIFY(first.start({log}));
            QVERIFY(!first.checked(kHideRobots));
            QVERIFY(!hasLine(first, hidden));
            QVERIFY(first.command(kHideRobots));
            QVERIFY(first.checked(kHideRobots));
            QVERIFY(hasLine(first, hidden));
            // Two records were loaded and one of them is the robot's, which leaves one hit.
            QCOMPARE(first.engine().statHits, 1);
            first.stop();
        }
        // Hiding all robots is stored as the list of class names joined by commas, not as a flag.
        QCOMPARE(profile()->value("Settings/HIDEROBOTS").toString(), QStringLiteral("search,ai,seo,feeds,tools,scanners,other"));
        Program second;
        QVERIFY(second.start({log}));
        QVERIFY(second.checked(kHideRobots));
        QVERIFY(hasLine(second, hidden));
        second.stop();
        // A profile of the runs that hid every robot or none says 1 for every class.
        profile()->setValue("Settings/HIDEROBOTS", 1);
        profile()->sync();
        Program third;
        QVERIFY(third.start({log}));
        QVERIFY(third.checked(kHideRobots));
        // The plain 1 written above is read as every class, the same state that the full list of
        // names gives.
        QCOMPARE(third.engine().hideRobots, quarvex::kAllRobotClasses);
    }

    // Filter > Hide Robots of Class hides the classes chosen, one by one, as
    // --hide-robots=CLASS,... does; the counts follow each choice and the
    // choice is kept for the next run.
    void hiddenRobotClassesChangeTheCountsAsChosen() {
        LogFolder folder;
        auto record = [](const char* host, const char* agent) {
            return QByteArray(host) + " - - [10/Oct/2026:13:00:00 +0100] \"GET /a.html HTTP/1.0\" 200 1 \"-\" \"" + agent + "\"\n";
        };
        const QString log = folder.write(
            QStringLiteral("robots.log"),
            record("a.example.de", "Lynx/2.8") +
                record("crawl.example.com", "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)") +
                record("b.example.de", "curl/8.5.0") + record("b.example.de", "curl/8.5.0"));
        // The menu commands of the classes follow one another in the order of RobotClass, so an id
        // is the first one plus the class's number. The loop over the ids below subtracts the same
        // base to get back to the class.
        const int search = kHideRobotClassFirst + int(quarvex::RobotClass::Search);
        const int tools = kHideRobotClassFirst + int(quarvex::RobotClass::Tools);
        struct Step {
            int command;
            int hits;       // counted after the command
            int leftOut;    // robot records the general report says it left out; -1: no such line
            bool allHidden; // Hide Robots is checked
        };
        // The log has one plain visitor, one search robot and two curl records. Hiding search
        // leaves 3 of 4, adding tools leaves 1, and search again shows its record, leaving 2. Hide
        // Robots then turns a partial choice into all classes, and a second time into none. Steps
        // two and four have equal counts and differ only in the check mark of Hide Robots. The
        // last step must leave tools alone hidden, as the profile and the second run are checked
        // for that.
        const Step steps[] = {
            {search, 3, 1, false}, {tools, 1, 3, false}, {search, 2, 2, false},
            {kHideRobots, 1, 3, true}, {kHideRobots, 4, -1, false}, {tools, 2, 2, false},
        };
        auto leftOutLine = [](const Program& program) {
            // rfind with position 0 tests whether the line starts with the prefix. The prefix is
            // 23 characters long, so substr(23) begins at the number, and stoi reads 3 from "3
            // robot records left out."
            for (const auto& line : program.reportLines())
                if (line.text.rfind(" * With robots hidden: ", 0) == 0) return std::stoi(line.text.substr(23));
            return -1;
        };
        {
            Program first;
            QVERIFY(first.start({log}));
            QCOMPARE(first.engine().statHits, 4);
            for (const Step& step : steps) {
                // All steps fail on the same source lines, so the command's number in the message
                // tells which step it was.
                const QString name = QStringLiteral("after command %1").arg(step.command);
                QVERIFY2(first.command(step.command), qPrintable(name));
                QVERIFY2(first.engine().statHits == step.hits, qPrintable(name));
                QVERIFY2(leftOutLine(first) == step.leftOut, qPrintable(name));
                QVERIFY2(first.checked(kHideRobots) == step.allHidden, qPrintable(name));
                for (int id = kHideRobotClassFirst; id <= kHideRobotClassLast; ++id)
                    QVERIFY2(first.checked(id) == quarvex::holdsClass(first.engine().hideRobots,
                                                                    static_cast<quarvex::RobotClass>(id - kHideRobotClassFirst)),
                             qPrintable(name));
            }
            QVERIFY(first.checked(tools));
            QVERIFY(!first.checked(search));
            first.stop();
        }
        QCOMPARE(profile()->value("Settings/HIDEROBOTS").toString(), QStringLiteral("tools"));
        Program second;
        QVERIFY(second.start({log}));
        QVERIFY(second.checked(tools));
        QCOMPARE(second.engine().statHits, 2);
        QCOMPARE(leftOutLine(second), 2);
    }

    // Filter > Filter List File...: one list for every log instead of Quarvex.dat
    // beside each, as --filter-file does; kept in the profile, read and written by the loads.
    void aFilterListFileOfTheProfileIsWhatTheLoadsUse() {
        // The list lives in a folder of its own, so that it can't be taken for a list beside the
        // log.
        LogFolder logs;
        LogFolder lists;
        const QString log = logs.copyFixture(QStringLiteral("fixture.log"));
        const QString list = lists.write(QStringLiteral("shared.dat"), "/docs/guide.html\n");
        auto listed = [](Program& program, const char* name) {
            program.selectReport(quarvex::kFilesReport);
            return program.lineOf(name) > 0;
        };
        // Chooses beside each log (an empty path) or one file in the dialog; what it showed first.
        auto choose = [](Program& program, const QString& path) {
            // The dialog is modal and runs inside program.command, so the watcher is set up first
            // and does all the work from its handler. It notes what the dialog showed before
            // changing the path and the radio button, and then accepts.
            QString shown;
            ModalWatcher watcher([&](QWidget* widget) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                if (!dialog || dialog->objectName() != QStringLiteral("filterFileDialog")) return;
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("filterFilePath"));
                auto* oneFile = dialog->findChild<QRadioButton*>(QStringLiteral("inOneFile"));
                shown = oneFile->isChecked() ? edit->text() : QString();
                edit->setText(path);
                dialog->findChild<QRadioButton*>(path.isEmpty() ? QStringLiteral("besideTheLog") : QStringLiteral("inOneFile"))
                    ->setChecked(true);
                dialog->accept();
            });
            const bool ran = program.command(kFilterListFile);
            // A separate text for a dialog that didn't appear keeps that case apart from an empty
            // result, which means that the list beside the log was chosen.
            return ran && watcher.seen() == 1 ? shown : QStringLiteral("(no dialog)");
        };
        profile()->setValue("Settings/FILTERFILE", list);
        profile()->sync();
        {
            Program first;
            QVERIFY(first.start({log}));
            QVERIFY(!listed(first, "/docs/guide.html"));
            QVERIFY(listed(first, "/index.html"));
            // The command acts on the selected line, so the line is clicked first. The file then
            // disappears from the report and its name must be in the shared list when the run has
            // ended.
            first.clickLine(first.lineOf("/index.html"));
            QVERIFY(first.command(kAddToFilter));
            QVERIFY(!listed(first, "/index.html"));
            first.stop();
        }
        QFile shared(list);
        QVERIFY(shared.open(QIODevice::ReadOnly));
        QList<QByteArray> names;
        // Trimming takes off a carriage return as well, so the names compare equal whichever line
        // ending the list was written with.
        for (const QByteArray& line : shared.readAll().split('\n')) names << line.trimmed();
        QVERIFY(names.contains("/index.html"));
        QVERIFY(names.contains("/docs/guide.html"));
        QVERIFY(!QFile::exists(logs.path(QStringLiteral("Quarvex.dat"))));

        Program second;
        QVERIFY(second.start({log}));
        QVERIFY(!listed(second, "/index.html"));
        QCOMPARE(choose(second, QString()), list);
        QCOMPARE(profile()->value("Settings/FILTERFILE").toString(), QString());
        // The open log was loaded again, with no list beside it.
        QVERIFY(listed(second, "/index.html"));
        QVERIFY(listed(second, "/docs/guide.html"));
        // The dialog opens with the choice made just before, beside the log, hence the empty
        // result. Going back to the shared file loads the log again and filters both names once
        // more.
        QCOMPARE(choose(second, list), QString());
        QCOMPARE(profile()->value("Settings/FILTERFILE").toString(), list);
        QVERIFY(!listed(second, "/index.html"));
        QVERIFY(!listed(second, "/docs/guide.html"));
    }

    void aFirstStartUsesThePrimaryScreen() {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        Program program;
        QVERIFY(program.start());
        // The first window leaves an eighth of the screen free on each side and takes six eighths
        // of it. A screen of 800 by 600 gives position 100, 75 and size 600 by 450. The product is
        // formed before the division, so that the integer rounding matches.
        const QRect expected(screen.width() / 8, screen.height() / 8, screen.width() * 6 / 8, screen.height() * 6 / 8);
        QCOMPARE(program.frame()->placement(), expected);
        QCOMPARE(program.frame()->frameGeometry(), expected);
        // Font sizes are kept in tenths of a point: 80 is 8 points, and 120 gives a list font of
        // 12.0 in the next test.
        QCOMPARE(program.frame()->fontSize(), 80);
        program.stop();
        QCOMPARE(storedPlacement(), expected);
        QCOMPARE(profile()->value("Settings/FONT").toInt(), 80);
    }

    void placementAndFontPersistAcrossRuns() {
        LogFolder folder;
        const QString log = folder.copyFixture(QStringLiteral("fixture.log"));
        const QRect placement(37, 41, 700, 520);
        {
            Program first;
            QVERIFY(first.start({log}));
            // A size and position unlike the first-start values show that the second run takes
            // them from the profile.
            placeWindow(first.frame(), placement);
            QVERIFY(first.command(kFont12));
            first.stop();
        }
        QCOMPARE(storedPlacement(), placement);
        QCOMPARE(profile()->value("Settings/FONT").toInt(), 120);

        Program second;
        QVERIFY(second.start({log}));
        QCOMPARE(second.frame()->frameGeometry(), placement);
        QCOMPARE(second.frame()->fontSize(), 120);
        QCOMPARE(second.view()->fontSize(), 120);
        QCOMPARE(second.view()->reportList()->font().pointSizeF(), 12.0);
        QVERIFY(second.checked(kFont12));
        QVERIFY(!second.checked(kFont8));
    }

    void aMaximisedWindowKeepsTheLastPlacementButStoresTheFont() {
        LogFolder folder;
        const QString log = folder.copyFixture(QStringLiteral("fixture.log"));
        const QRect placement(60, 70, 640, 480);
        {
            Program first;
            QVERIFY(first.start({log}));
            placeWindow(first.frame(), placement);
            first.stop();
        }
        {
            Program second;
            QVERIFY(second.start({log}));
            // A maximised window fills the screen, and storing that would lose the size to go back
            // to. The placement of the first run has to survive, while the font chosen in this run
            // is stored all the same.
            second.frame()->showMaximized();
            QVERIFY(second.frame()->isMaximized());
            QVERIFY(second.command(kFont9));
            second.stop();
        }
        QCOMPARE(storedPlacement(), placement);
        QCOMPARE(profile()->value("Settings/FONT").toInt(), 90);
        {
            Program third;
            QVERIFY(third.start());
            // The same rule for a minimised window: its stop leaves both the placement and the
            // font of the earlier runs in the profile.
            third.frame()->showMinimized();
            third.stop();
        }
        QCOMPARE(storedPlacement(), placement);
        Program fourth;
        QVERIFY(fourth.start());
        QCOMPARE(fourth.frame()->frameGeometry(), placement);
        QCOMPARE(fourth.frame()->fontSize(), 90);
    }

    void aFontSizeOfNoMenuItemChecksNone() {
        // 85 is 8.5 points and lies between the menu's 8 and 9. The size is used as stored and not
        // rounded to a menu item, so no item is checked until one is chosen.
        profile()->setValue("Settings/FONT", 85);
        profile()->sync();
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        QCOMPARE(program.view()->fontSize(), 85);
        QCOMPARE(program.view()->reportList()->font().pointSizeF(), 8.5);
        for (int id : {kFont7, kFont8, kFont9, kFont10, kFont11, kFont12}) QVERIFY(!program.checked(id));
        QVERIFY(program.command(kFont11));
        QVERIFY(program.checked(kFont11));
    }

    void otherSettingsStartAtTheirDefaultsInEachRun() {
        LogFolder folder;
        const QString log = folder.copyFixture(QStringLiteral("fixture.log"));
        {
            Program first;
            QVERIFY(first.start({log}));
            first.selectReport(6);
            QVERIFY(first.command(kSortOn));
            QVERIFY(first.command(kTop20));
            QVERIFY(first.command(kCountBytes));
            QVERIFY(first.command(kFilterOff));
            first.stop();
        }
        Program second;
        QVERIFY(second.start({log}));
        // The first four values were changed in the first run and must be back. The filter is the
        // one of them that is on by default, so its value is 1. The casts are needed because
        // QCOMPARE wants the same type on both sides.
        QCOMPARE(second.engine().sortMode, int16_t(0));
        QCOMPARE(second.engine().topSetting, int16_t(0));
        QCOMPARE(second.engine().countBytes, int16_t(0));
        QCOMPARE(second.engine().filterOn, int16_t(1));
        QCOMPARE(second.engine().widthSetting, int16_t(40));
        QCOMPARE(second.engine().lengthSetting, 10000);
    }

    // Debian's geoip-database places 8.8.8.8 in the United States.
    void countriesOfAddressesLoadAgainAndPersist() {
        LogFolder folder;
        const QString log = folder.write(QStringLiteral("numeric.log"),
                                         "8.8.8.8 - - [10/Oct/2026:13:00:00 +0100] \"GET /a.html HTTP/1.0\" 200 1\n");
        {
            Program first;
            QVERIFY(first.start({log}));
            QVERIFY(!first.checked(kFileAddressCountries));
            // While the setting is off, the message pane names the command that would place the
            // numeric addresses.
            QVERIFY(first.frame()->messagePane()->text().contains(QStringLiteral("Countries of Addresses")));
            QVERIFY(first.command(kFileAddressCountries));
            QVERIFY(first.checked(kFileAddressCountries));
            first.selectReport(quarvex::kCountriesReport);
            QCOMPARE(first.reportLines().at(1).text.substr(0, 18), std::string(" us  United States"));
            // The numeric visitors are narrowed by their countries.
            first.selectReport(quarvex::kAddressesReport);
            const int us = first.subKindRow(QStringLiteral("us"));
            QVERIFY(us >= 0);
            first.selectSubKind(us);
            QCOMPARE(first.reportLines().at(1).text.substr(0, 8), std::string(" 8.8.8.8"));
            QVERIFY(first.reportCaption().startsWith(QStringLiteral("Visitors with IP Address only")));
            first.stop();
        }
        QCOMPARE(profile()->value("Settings/ADDRESSCOUNTRIES").toInt(), 1);
        Program second;
        QVERIFY(second.start({log}));
        QVERIFY(second.checked(kFileAddressCountries));
        QCOMPARE(second.engine().statCountries, 1);
    }

    // The Unknowns report's countries carry the numbers of their addresses, which
    // are what choosing one lists; a named visitor under the same country counts
    // there only for the visitors. Debian's geoip-database places the 8.8 addresses
    // in the United States and cannot place private ones ("??").
    void addressCountriesCountWhatTheyList() {
        LogFolder folder;
        const QString log = folder.write(QStringLiteral("numeric.log"),
                                         "8.8.8.8 - - [10/Oct/2026:13:00:00 +0100] \"GET /a.html HTTP/1.0\" 200 1\n"
                                         "8.8.4.4 - - [10/Oct/2026:13:01:00 +0100] \"GET /a.html HTTP/1.0\" 200 1\n"
                                         "10.0.0.1 - - [10/Oct/2026:13:02:00 +0100] \"GET /a.html HTTP/1.0\" 200 1\n"
                                         "www.example.us - - [10/Oct/2026:13:03:00 +0100] \"GET /a.html HTTP/1.0\" 200 1\n");
        Program program;
        QVERIFY(program.start({log}));
        QVERIFY(program.command(kFileAddressCountries));
        program.selectReport(quarvex::kAddressesReport);
        const QStringList entries = program.subKinds();
        QCOMPARE(entries, QStringList({QStringLiteral("*\t(all)"), QStringLiteral("??\t1"), QStringLiteral("us\t2")}));
        // Row 0 is the entry for all and has no number, so the loop starts at 1. For "us\t2" the
        // part after the tab is "2", and the report narrowed to us must say that it lists 2 items.
        for (int row = 1; row < entries.size(); ++row) {
            program.selectSubKind(row);
            const QString listed = QString::number(itemsListed(program.reportLines()));
            QCOMPARE(listed, entries[row].section(QLatin1Char('\t'), 1));
        }
        // The visitors' list still counts domains.
        program.selectReport(quarvex::kVisitorsReport);
        QVERIFY(program.subKinds().contains(QStringLiteral("us\t1")));
    }

    // The look-ups run while the window goes on; their names then fill the
    // visitors, and a cancelled run leaves the addresses as they are.
    void namesAreLookedUpWithoutBlockingTheWindow() {
        LogFolder folder;
        const QString log = folder.write(QStringLiteral("numeric.log"),
                                         "10.0.0.1 - - [10/Oct/2026:13:00:00 +0100] \"GET /a.html HTTP/1.0\" 200 1\n"
                                         "10.0.0.2 - - [10/Oct/2026:13:01:00 +0100] \"GET /a.html HTTP/1.0\" 200 1\n");
        Program program;
        // The program starts without a log, so that the resolver and the setting are in place
        // before the first load begins.
        QVERIFY(program.start());
        program.view()->setNameResolver(std::make_shared<SlowResolver>());
        QVERIFY(program.command(kFileLookUpNames));
        QVERIFY(program.app().openDocumentFile(log));
        // The load has returned to the event loop while the names are looked up.
        QVERIFY(program.view()->lookingUpNames());
        QVERIFY(program.enabled(kFileCancelLookUp));
        // The macro keeps the event loop running while it waits, which lets the finished look-ups
        // reach the window. Two look-ups of 300 ms take 0.6 seconds even one after the other, far
        // below the limit of 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!program.view()->lookingUpNames(), 10000);
        program.selectReport(quarvex::kVisitorsReport);
        QVERIFY(program.lineOf("a.example.de") > 0);
        QVERIFY(program.lineOf("b.example.de") > 0);
        // Both visitors have names now, so none is left to count as an address.
        QCOMPARE(program.engine().statAddresses, 0);
        QCOMPARE(profile()->value("Settings/LOOKUPNAMES").toInt(), 1);

        // A new log with the look-up cancelled at once keeps its addresses.
        const QString other = folder.write(QStringLiteral("other.log"),
                                           "10.0.0.3 - - [10/Oct/2026:13:00:00 +0100] \"GET /a.html HTTP/1.0\" 200 1\n");
        QVERIFY(program.app().openDocumentFile(other));
        // Nothing runs the event loop between the load and this command, so the cancel arrives
        // while the look-up is still under way.
        QVERIFY(program.command(kFileCancelLookUp));
        QVERIFY(!program.view()->lookingUpNames());
        QCOMPARE(program.engine().statAddresses, 1);
        // The same command that turned the look-ups on turns them off again.
        QVERIFY(program.command(kFileLookUpNames));
        QVERIFY(!program.checked(kFileLookUpNames));
    }
};

// qExec runs all the slots of the object and returns 0 when none of them failed, so the result can
// serve as an exit code.
int runSettingsTests(int argc, char** argv) {
    SettingsTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_settings.moc"
