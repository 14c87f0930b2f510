// The program in German, French or Spanish, as the system's language chooses
// it: run alone, with LANG set (Qt reads the language from the environment,
// so no locale of the machine is needed). The menus, status tips, dialogs and
// messages are translated; the reports stay English.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include "app/about_box.h"
#include "app/commands.h"
#include "app/handbook.h"
#include "app/main_frame.h"
#include "app/quarvex_view.h"
#include "app/report_header.h"
#include "gui_harness.h"
#include "reports/report_commands.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

namespace {

// What the program says in one language.
struct Language {
    QLocale::Language language;
    QStringList menus;  // the first three of the menu bar
    const char* open;
    const char* lines1000;
    const char* ready;
    const char* openTip;
    const char* robotClass;  // the first item of Hide Robots of Class
    const char* aboutStart;  // the first line of the About box's list
    const char* headerItem;
    const char* headerCount;
    const char* moreFiles;   // a recent-file entry of a log of two files ends so
    const char* folderStart;
    const char* folderEnd;   // the message of a folder named as a log
    const char* handbook;    // the handbook page's file and heading
    const char* handbookTitle;
};

const Language kLanguages[] = {
    {QLocale::German, {"&Datei", "&Bearbeiten", "&Ansicht"}, "Ö&ffnen ...", "1.000  Zeilen", "Bereit",
     "Eine vorhandene Logdatei öffnen.", "&Suchmaschinen-Crawler", "   Quarvex ist ein Log-Analysator", "Eintrag", "Zugriffe",
     " (+1 Dateien)", "Die Datei ", " kann nicht geöffnet werden.\nEs ist ein Ordner.", "handbook_de.html", "Quarvex-Handbuch"},
    {QLocale::French, {"&Fichier", "É&dition", "&Affichage"}, "&Ouvrir ...", "1\u202f000  lignes", "Prêt",
     "Ouvrir un fichier journal existant.", "Robots des &moteurs de recherche", "   Quarvex est un analyseur de journaux",
     "Élément", "Accès", " (+1 fichiers)", "Impossible d'ouvrir le fichier ", ".\nC'est un dossier.", "handbook_fr.html",
     "Manuel de Quarvex"},
    {QLocale::Spanish, {"&Archivo", "&Editar", "&Ver"}, "&Abrir ...", "1.000  líneas", "Listo",
     "Abrir un archivo de registro existente.", "Rastreadores de &buscadores", "   Quarvex es un analizador de registros",
     "Elemento", "Accesos", " (+1 archivos)", "No se puede abrir el archivo ", ".\nEs una carpeta.", "handbook_es.html",
     "Manual de Quarvex"},
};

const Language* systemLanguage() {
    for (const Language& language : kLanguages)
        if (language.language == QLocale().language()) return &language;
    return nullptr;
}

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

class TranslationTests : public QObject {
    Q_OBJECT
private slots:
    void theProgramSpeaksTheSystemsLanguage() {
        const Language* language = systemLanguage();
        QVERIFY2(language, qPrintable(QLocale().name()));
        LogFolder folder;
        Program program;
        const QString log = folder.copyFixture(QStringLiteral("fixture.log"));
        const QString more = folder.write(QStringLiteral("more.log"), generatedLog(5, 2));
        QVERIFY(program.start({log, more}));
        QStringList titles;
        for (QAction* menu : program.frame()->menuBar()->actions()) titles << menu->text();
        QVERIFY2(titles.mid(0, 3) == language->menus, qPrintable(titles.join(QLatin1Char(','))));
        QCOMPARE(sharedMnemonics(program.frame()->menuBar()), QStringList());
        CMainFrame* frame = program.frame();
        QCOMPARE(frame->action(kFileOpen)->text(), text(language->open));
        QCOMPARE(frame->action(kLength1000)->text(), text(language->lines1000));
        QCOMPARE(frame->messagePane()->text(), text(language->ready));
        QCOMPARE(frame->action(kFileOpen)->statusTip(), text(language->openTip));
        QCOMPARE(frame->action(kHideRobotClassFirst)->text(), text(language->robotClass));
        QVERIFY2(CAboutBox::entries().at(1).startsWith(text(language->aboutStart)), qPrintable(CAboutBox::entries().at(1)));
        QVERIFY2(program.app().recentFiles().menuText(0).endsWith(text(language->moreFiles)),
                 qPrintable(program.app().recentFiles().menuText(0)));
        // The menus are still found by their English names.
        QVERIFY(frame->menu(QStringLiteral("File")));

        // The report stays English under a translated header.
        program.selectReport(quarvex::kFilesReport);
        const QAbstractItemModel* header = program.view()->reportHeader()->model();
        QCOMPARE(header->headerData(ReportHeader::ItemColumn, Qt::Horizontal).toString(), text(language->headerItem));
        QCOMPARE(header->headerData(ReportHeader::CountColumn, Qt::Horizontal).toString(), text(language->headerCount));
        QCOMPARE(program.reportLines().at(program.reportLines().size() - 2).text.substr(0, 1), std::string(" "));
        QVERIFY2(program.reportLines().at(program.reportLines().size() - 2).text.find("hits, filter is on.") !=
                     std::string::npos,
                 qPrintable(describe(program.reportLines())));
    }

    // Help > Quarvex Handbook shows the handbook of the language.
    void theHandbookIsTranslated() {
        const Language* language = systemLanguage();
        QVERIFY(language);
        const QString path = handbookPath();
        QCOMPARE(QFileInfo(path).fileName(), text(language->handbook));
        QFile page(path);
        QVERIFY(page.open(QIODevice::ReadOnly));
        QTextDocument document;
        document.setHtml(QString::fromUtf8(page.readAll()));
        QCOMPARE(document.toPlainText().section(QLatin1Char('\n'), 0, 0), text(language->handbookTitle));
        Program program;
        QVERIFY(program.start());
        QString title;
        ModalWatcher watcher([&title](QWidget* widget) { title = widget->windowTitle(); });
        QVERIFY(program.command(kHelpHandbook));
        QCOMPARE(watcher.seen(), 1);
        QCOMPARE(title, text(language->handbookTitle));
    }

    // A message box of the program is translated too: a folder named as a log.
    void theMessagesAreTranslated() {
        const Language* language = systemLanguage();
        QVERIFY(language);
        LogFolder folder;
        QVERIFY(QDir().mkpath(folder.path(QStringLiteral("logs"))));
        Program program;
        QVERIFY(program.start());
        QString message;
        ModalWatcher watcher([&message](QWidget* widget) {
            if (auto* box = qobject_cast<QMessageBox*>(widget)) message = box->text();
        });
        QVERIFY(!program.app().openDocumentFile(folder.path(QStringLiteral("logs"))));
        QCOMPARE(watcher.seen(), 1);
        QVERIFY2(message.startsWith(text(language->folderStart)), qPrintable(message));
        QVERIFY2(message.endsWith(text(language->folderEnd)), qPrintable(message));
    }
};

int runTranslationTests(int argc, char** argv) {
    TranslationTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_translations.moc"
