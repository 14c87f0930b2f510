// The program in German, as the system's language chooses it: run alone, with
// LANG=de_DE.UTF-8 (Qt reads the language from the environment, so no locale
// of the machine is needed). The menus, status tips and messages are German;
// the reports stay English.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include "app/commands.h"
#include "app/main_frame.h"
#include "gui_harness.h"
#include "reports/report_commands.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

class TranslationTests : public QObject {
    Q_OBJECT
private slots:
    void theMenusAreGermanAndTheReportsEnglish() {
        QCOMPARE(QLocale().language(), QLocale::German);
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        QStringList titles;
        for (QAction* menu : program.frame()->menuBar()->actions()) titles << menu->text();
        QVERIFY2(titles.mid(0, 3) == (QStringList{"&Datei", "&Bearbeiten", "&Ansicht"}), qPrintable(titles.join(QLatin1Char(','))));
        QCOMPARE(program.frame()->action(kFileOpen)->text(), QStringLiteral("Ö&ffnen ..."));
        QCOMPARE(program.frame()->action(kLength1000)->text(), QStringLiteral("1.000  Zeilen"));
        QCOMPARE(program.frame()->messagePane()->text(), QStringLiteral("Bereit"));
        QCOMPARE(program.frame()->action(kFileOpen)->statusTip(), QStringLiteral("Eine vorhandene Logdatei öffnen."));
        // The menus are still found by their English names.
        QVERIFY(program.frame()->menu(QStringLiteral("File")));
        program.selectReport(quarvex::kFilesReport);
        QCOMPARE(program.reportLines().at(program.reportLines().size() - 2).text.substr(0, 1), std::string(" "));
        QVERIFY2(program.reportLines().at(program.reportLines().size() - 2).text.find("hits, filter is on.") !=
                     std::string::npos,
                 qPrintable(describe(program.reportLines())));
    }

    // A message box of the program speaks German too: a folder named as a log.
    void theMessagesAreGerman() {
        LogFolder folder;
        QVERIFY(QDir().mkpath(folder.path(QStringLiteral("logs"))));
        Program program;
        QVERIFY(program.start());
        QString text;
        ModalWatcher watcher([&text](QWidget* widget) {
            if (auto* box = qobject_cast<QMessageBox*>(widget)) text = box->text();
        });
        QVERIFY(!program.app().openDocumentFile(folder.path(QStringLiteral("logs"))));
        QCOMPARE(watcher.seen(), 1);
        QVERIFY2(text.startsWith(QStringLiteral("Die Datei ")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral(" kann nicht geöffnet werden.\nEs ist ein Ordner.")), qPrintable(text));
    }
};

int runTranslationTests(int argc, char** argv) {
    TranslationTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_translations.moc"
