// What survives between runs: the window placement and the report font size,
// each run in the temporary settings folder of the test program.
#include <QAction>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include "app/captioned_list.h"
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/quarvex_view.h"
#include "gui_harness.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

class SettingsTests : public QObject {
    Q_OBJECT
private slots:
    void init() { profile()->clear(); }

    void largeLogsLoadWhatTheStandardTablesCannotAndPersist() {
        LogFolder folder;
        // More distinct files than the standard symbol table holds.
        QByteArray content;
        for (int i = 0; i < 21000; ++i)
            content += "h.example.de - - [10/Oct/2026:13:00:00 +0100] \"GET /f" + QByteArray::number(i) +
                       ".html HTTP/1.0\" 200 1\n";
        const QString log = folder.write(QStringLiteral("big.log"), content);
        {
            Program first;
            QVERIFY(first.start({log}));
            QVERIFY(!first.checked(kFileLargeLogs));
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
        QCOMPARE(QString::fromLatin1(second.engine().message), QString());
        QCOMPARE(second.engine().lineCount, 21000);
        QCOMPARE(second.frame()->messagePane()->text(), QStringLiteral("Ready"));
    }

    void theLogFormatOfTheProfileIsUsedByTheNextLoad() {
        LogFolder folder;
        QByteArray timed;
        for (const QByteArray& line : generatedLog(20, 4).split('\n'))
            if (!line.isEmpty()) timed += line + " 1234\n";
        const QString log = folder.write(QStringLiteral("timed.log"), timed);
        const char* format = R"(%h %l %u %t "%r" %>s %b "%{Referer}i" "%{User-agent}i" %D)";
        profile()->setValue("Settings/LogFormat", QString::fromLatin1(format));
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
            QCOMPARE(first.engine().statHits, 1);
            first.stop();
        }
        QCOMPARE(profile()->value("Settings/HIDEROBOTS").toInt(), 1);
        Program second;
        QVERIFY(second.start({log}));
        QVERIFY(second.checked(kHideRobots));
        QVERIFY(hasLine(second, hidden));
    }

    void aFirstStartUsesThePrimaryScreen() {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        Program program;
        QVERIFY(program.start());
        const QRect expected(screen.width() / 8, screen.height() / 8, screen.width() * 6 / 8, screen.height() * 6 / 8);
        QCOMPARE(program.frame()->placement(), expected);
        QCOMPARE(program.frame()->frameGeometry(), expected);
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
        QCOMPARE(second.engine().sortMode, int16_t(0));
        QCOMPARE(second.engine().topSetting, int16_t(0));
        QCOMPARE(second.engine().countBytes, int16_t(0));
        QCOMPARE(second.engine().filterOn, int16_t(1));
        QCOMPARE(second.engine().widthSetting, int16_t(40));
        QCOMPARE(second.engine().lengthSetting, 10000);
    }
};

int runSettingsTests(int argc, char** argv) {
    SettingsTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_settings.moc"
