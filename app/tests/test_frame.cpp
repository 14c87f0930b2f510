// The application, document and main frame: startup, opening through the one
// open path, the status bar, the menus, Close, New and the About box.
#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QActionGroup>
#include <QTest>

#include "app/about_box.h"
#include "app/captioned_list.h"
#include "app/commands.h"
#include "app/list_delegate.h"
#include "app/main_frame.h"
#include "app/quarvex_doc.h"
#include "app/quarvex_view.h"
#include "gui_harness.h"
#include "reports/filter_operations.h"
#include "reports/report_commands.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

namespace {

// Ids of the commands that shape a report: font, width, length, top, count, sort and filter. They
// make sense only with a log open, so the tests of the empty window, of Close and of New walk this
// list and expect every one to be disabled. Hide Robots is not in the list.
const int kSettingsCommands[] = {kFont7, kFont8, kFont9, kFont10, kFont11, kFont12, kWidthVariable, kWidth30,
                                 kWidth40, kWidth50, kWidth60, kWidth70, kWidth80, kLength1000, kLength2000,
                                 kLength5000, kLength10000, kLength20000, kLength30000, kTop20, kTop30, kTop40,
                                 kTop50, kTop100, kTop200, kTopAll, kCountHits, kCountBytes, kSortOff, kSortOn,
                                 kSortReverse, kFilterOff, kFilterOn};

// Empties the settings store that the recent-file tests below read back. Without this, paths
// opened by one test would show in the recent-file list of the next and upset its counts and menu
// positions. The QSettings object writes the change out when it goes out of scope.
void clearSettings() {
    QSettings settings{QStringLiteral("Korvane"), QStringLiteral("Quarvex")};
    settings.clear();
}

// Gives a menu's entries as the user sees them: hidden actions are left out, a separator becomes
// "-", and mnemonics and trailing blanks stay in the text. Positions in the result therefore count
// separators but no hidden entries, which matters where a test picks an entry by its index.
QStringList menuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        if (action->isVisible()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

}  // namespace

// Drives a real application object and its window through the harness, and compares what is shown
// with literal texts or with a Reference that loads the same log apart from the window. Tests
// build their own Program and folder as locals, so they share nothing but the stored settings. As
// the class is defined in a .cpp file, its moc output has to be included at the end of that file.
class FrameTests : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function, so the order in which the tests run does not
    // matter to the settings.
    void init() { clearSettings(); }

    // With no path given, the program starts without a log: only commands that need none are
    // enabled, and the title is the bare program name.
    void startsWithAnEmptyWindow() {
        Program program;
        QVERIFY(program.start());
        QCOMPARE(program.frame()->windowTitle(), QStringLiteral("Quarvex"));
        QVERIFY(!program.view()->listsShown());
        QVERIFY(program.view()->logPath().isEmpty());
        QCOMPARE(program.frame()->messagePane()->text(), QStringLiteral("Ready"));
        QVERIFY(!program.enabled(kFileClose));
        QVERIFY(program.enabled(kFileOpen));
        QVERIFY(program.enabled(kAppExit));
        QVERIFY(program.enabled(kAppAbout));
        // The id goes into the failure message, because the line number alone would not tell which
        // turn of the loop failed.
        for (int id : kSettingsCommands) QVERIFY2(!program.enabled(id), qPrintable(QString::number(id)));
        QVERIFY(!program.enabled(kBack));
        QVERIFY(!program.enabled(kRefresh));
    }

    void statusBarHasMessageAndIndicatorPanes() {
        Program program;
        QVERIFY(program.start());
        QStatusBar* bar = program.frame()->statusBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(program.frame()->indicatorPane(0)->text(), QStringLiteral("CAP"));
        QCOMPARE(program.frame()->indicatorPane(1)->text(), QStringLiteral("NUM"));
        QCOMPARE(program.frame()->indicatorPane(2)->text(), QStringLiteral("SCRL"));
        // The message pane comes first and takes the free width.
        QLabel* message = program.frame()->messagePane();
        // The first check gives the order of the panes, the second the share of the width: the
        // message pane must be more than three times as wide as the first indicator.
        QVERIFY(message->geometry().right() < program.frame()->indicatorPane(0)->geometry().left());
        QVERIFY(message->width() > program.frame()->indicatorPane(0)->width() * 3);

        // This is the event Qt sends when a menu entry is highlighted. Sent by hand through
        // sendEvent it is handled before the call returns, so the text can be compared at once,
        // with no waiting.
        QStatusTipEvent tip(QStringLiteral("Open an existing Log File."));
        QApplication::sendEvent(program.frame(), &tip);
        QCOMPARE(message->text(), QStringLiteral("Open an existing Log File."));
        // An empty tip is what arrives when the highlight goes away. The pane must then fall back
        // to its idle text and not turn blank.
        QStatusTipEvent idle{QString()};
        QApplication::sendEvent(program.frame(), &idle);
        QCOMPARE(message->text(), QStringLiteral("Ready"));
    }

    void highlightedMenuItemShowsItsStatusText() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        QMenu* font = program.frame()->menu(QStringLiteral("Font"));
        QVERIFY(font);
        // popup() returns at once, where exec() would block the test until the menu closed. The
        // menu has to be on screen before an entry is made active, hence the wait.
        font->popup(program.frame()->mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(font));
        QAction* tenPoint = program.frame()->action(kFont10);
        // Making the action active has the same effect as pointing at it. The status text is
        // polled for, since the test does not rely on the moment it changes.
        font->setActiveAction(tenPoint);
        QTRY_COMPARE(program.frame()->messagePane()->text(), QStringLiteral("Set the Font Size of the report to 10 points."));
        font->close();
        QTRY_COMPARE(program.frame()->messagePane()->text(), QStringLiteral("Ready"));
    }

    void backFromTheViewMenuRestoresReadyAfterItsStatusText() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        // Report 6 is Visitors, counting from 0 in the list of report kinds, so its lines are
        // hosts. The double click opens the history of one host, and that gives Back something to
        // return from.
        program.selectReport(6);
        program.doubleClickLine(program.lineOf("pc1.example.de"));
        QVERIFY(program.enabled(kBack));
        QMenu* view = program.frame()->menu(QStringLiteral("View"));
        view->popup(program.frame()->mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(view));
        // The highlight puts Back's own status text into the pane first. Only then does Return run
        // the command, so the test covers the case where the entry that set the text goes away by
        // being chosen, not by the menu being closed.
        view->setActiveAction(program.frame()->action(kBack));
        QTRY_COMPARE(program.frame()->messagePane()->text(), QStringLiteral("Go Back to previous report. "));
        QTest::keyClick(view, Qt::Key_Return);
        // Wait for the history to be gone before looking at the pane; otherwise a "Ready" could be
        // compared while the command was still to run.
        QTRY_VERIFY(!program.view()->modes().historyShown);
        QTRY_COMPARE(program.frame()->messagePane()->text(), QStringLiteral("Ready"));
    }

    void exclusiveChoicesShowRadioMarks() {
        Program program;
        QVERIFY(program.start());
        // The title serves only as the failure message; the ids are what is checked. A command
        // added to one of these groups must be added here too, or the size check below fails.
        const std::pair<const char*, QList<int>> menus[] = {
            {"Font", {kFont7, kFont8, kFont9, kFont10, kFont11, kFont12}},
            {"Width", {kWidth30, kWidth40, kWidth50, kWidth60, kWidth70, kWidth80}},
            {"Length", {kLength1000, kLength2000, kLength5000, kLength10000, kLength20000, kLength30000}},
            {"Top", {kTop20, kTop30, kTop40, kTop50, kTop100, kTop200, kTopAll}},
            {"Count", {kCountHits, kCountBytes}},
            {"Sort", {kSortOff, kSortOn, kSortReverse}},
            {"Filter", {kFilterOff, kFilterOn}},
        };
        for (const auto& [title, items] : menus) {
            // The group is taken from the first item and the others are compared with it. It is
            // tested for null before its size is asked for.
            QActionGroup* group = program.frame()->action(items.first())->actionGroup();
            QVERIFY2(group && group->isExclusive(), title);
            // Equal size together with the loop below proves that the group holds exactly these
            // items: the loop alone would miss an extra action, the size alone a wrong one.
            QCOMPARE(group->actions().size(), items.size());
            for (int id : items) QCOMPARE(program.frame()->action(id)->actionGroup(), group);
        }
        // Variable width and Hide Robots are switches beside the choices.
        QVERIFY(!program.frame()->action(kWidthVariable)->actionGroup());
        // An action inside an exclusive group loses its mark when another one is chosen. A switch
        // that has to stay on beside such a choice must therefore belong to no group.
        QVERIFY(!program.frame()->action(kHideRobots)->actionGroup());
    }

    void menuBarInItsOrder() {
        Program program;
        QVERIFY(program.start());
        QStringList titles;
        for (QAction* action : program.frame()->menuBar()->actions()) titles << action->text();
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "Ite&m", "F&ont", "&Width", "&Length", "&Top",
                                      "&Count", "&Sort", "F&ilter", "&Period", "We&b Sites", "&Help"}));
        // Alt and a letter opens one menu.
        QCOMPARE(sharedMnemonics(program.frame()->menuBar()), QStringList());
        // Every item of the bar is a menu: Back is in the View menu.
        for (QAction* action : program.frame()->menuBar()->actions()) QVERIFY2(action->menu(), qPrintable(action->text()));
        QCOMPARE(program.frame()->action(kBack)->statusTip(), QStringLiteral("Go Back to previous report. "));

        // New and the print commands are not in this list, though other tests reach them by id or
        // by shortcut. With separators counted, "Recent File" stands at index 14, the position the
        // recent-file tests below use. An entry put in before it moves that index, and those tests
        // have to follow.
        QCOMPARE(menuTexts(program.frame()->menu("File")),
                 (QStringList{"&Open ...", "&Close ...", "&Export Report...", "-", "&Large logs", "Log &Format...",
                              "Countries of &Addresses", "Country &Database ...", "Look Up &Names", "Cancel Look-&Up",
                              "-", "Follow Lo&g", "Keep &Snapshots", "-", "Recent File", "-", "E&xit "}));
        // Texts are compared to the letter, so the arrow before Back and the missing mnemonic of
        // Refresh are part of what is expected.
        QCOMPARE(menuTexts(program.frame()->menu("View")), (QStringList{"<- &Back", "Refresh ...", "-", "&Toolbar"}));
        QCOMPARE(menuTexts(program.frame()->menu("Item")),
                 (QStringList{"History (Left Dbl Clk)", "Subset ", "Tracking"}));
        QCOMPARE(menuTexts(program.frame()->menu("Edit")),
                 (QStringList{"&Copy", "Select &All", "-", "&Find ...", "Find &Next", "Copy as C&SV"}));
        QCOMPARE(menuTexts(program.frame()->menu("Period")),
                 (QStringList{"&Choose Period...", "&Narrow to Selected Day", "&Previous Period", "&Whole Log"}));
        // QKeySequence::Copy and SelectAll stand for the platform's own keys, while Find and Find
        // Next are bound to fixed keys. The comparisons keep to the same split.
        QCOMPARE(program.frame()->action(kEditCopy)->shortcut(), QKeySequence(QKeySequence::Copy));
        QCOMPARE(program.frame()->action(kEditSelectAll)->shortcut(), QKeySequence(QKeySequence::SelectAll));
        QCOMPARE(program.frame()->action(kEditFind)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        QCOMPARE(program.frame()->action(kEditFindNext)->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(menuTexts(program.frame()->menu("Font")),
                 (QStringList{"7 point", "8 point", "9 point", "10 point", "11 point", "12 point"}));
        // The separator sets "Variable", which is a switch, apart from the six widths, of which
        // one is chosen at a time.
        QCOMPARE(menuTexts(program.frame()->menu("Width")),
                 (QStringList{"Variable", "-", "30 char", "40 char", "50 char", "60 char", "70 char", "80 char"}));
        QCOMPARE(menuTexts(program.frame()->menu("Length")),
                 (QStringList{"1,000  lines", "2,000  lines", "5,000  lines", "10,000  lines", "20,000  lines",
                              "30,000  lines"}));
        QCOMPARE(menuTexts(program.frame()->menu("Top")),
                 (QStringList{"20  items", "30  items", "40  items", "50  items", "100  items", "200  items", "-",
                              "All items"}));
        QCOMPARE(menuTexts(program.frame()->menu("Count")), (QStringList{"&Hits", "&Bytes"}));
        QCOMPARE(menuTexts(program.frame()->menu("Sort")), (QStringList{"Off", "On", "Reverse"}));
        QCOMPARE(menuTexts(program.frame()->menu("Filter")),
                 (QStringList{"&Off", "O&n", "-", "Add Item to Filter", "Remove from Filter", "-", "Hide &Robots",
                              "Hide Robots of C&lass", "&Agent Rules...", "Filter List &File..."}));
        // The robot classes are a submenu of Filter, looked up by its object name. That name is
        // the plain title without the mnemonic, so changing one does not change the other.
        QCOMPARE(menuTexts(program.frame()->menu("Filter")->findChild<QMenu*>(QStringLiteral("Hide Robots of Class"))),
                 (QStringList{"&Search crawlers", "&AI crawlers and fetchers", "S&EO and monitoring", "&Feed readers",
                              "&Tools and libraries", "Security s&canners", "&Other robots"}));
        QCOMPARE(menuTexts(program.frame()->menu("Help")), (QStringList{"Quarvex &Handbook", "-", "&About Quarvex"}));
        // The context menu gathers the Item menu, the two filter entries and Refresh in one place,
        // with the same texts as in the menu bar.
        QCOMPARE(menuTexts(program.frame()->popupMenu()),
                 (QStringList{"History (Left Dbl Clk)", "Subset ", "Tracking", "-", "Add Item to Filter",
                              "Remove from Filter", "-", "Refresh ..."}));
        // The empty recent-file entry is shown disabled.
        QVERIFY(!program.enabled(kFileMruFirst));
    }

    void statusTextsOfTheCommands() {
        Program program;
        QVERIFY(program.start());
        // The texts are literal on purpose, down to double blanks, trailing blanks and small
        // differences: Top 20 says "a summary report" and Top 100 "this summary report". For long
        // rows of like commands only a sample is listed, such as the first and last font size.
        const std::pair<int, const char*> expected[] = {
            {kFileOpen, "Open an existing Log File."},
            {kFileClose, "Close the active Log File."},
            {kAppExit, "Quit the Quarvex program."},
            {kFileMruFirst, "Open this document"},
            {kHistory, "Show complete History for this item."},
            {kSubset, "Show a Subset History of this item within the current history."},
            {kTracking, "Track this Item over the whole time period."},
            {kAddToFilter, "Add this Item to the Filter."},
            {kRemoveFromFilter, "Remove this Item from the Filter."},
            {kRefresh, "Refresh the Report after resizing the window. "},
            {kFilePrint, "Print the active Report."},
            {kFilePrintPreview, "Display full pages."},
            {kFilePrintSetup, "Change the printer and printing options"},
            {kFont7, "Set the Font Size of the report to 7 points."},
            {kFont12, "Set the Font Size of the report to 12 points."},
            {kWidthVariable, "Adjust the width of the first column to fit the item, using the fixed value as a maximum."},
            {kWidth30, "Set first column maximum width to 30 characters."},
            {kLength1000, "Set Length of Report to 1,000 lines at most."},
            {kLength30000, "Set Length of Report to 30,000 lines at most."},
            {kTop20, "Show only the Top 20 items for a summary report."},
            {kTop100, "Show only the Top 100 items for this summary report."},
            {kTopAll, "Show All the items for a summary report."},
            {kCountHits, "Show Count as number of Hits to an item. "},
            {kCountBytes, "Show Count as number of Bytes transferred."},
            {kSortOff, "Turn Off the alphabetical Sort.  Rank the data by number of hits."},
            {kSortOn, "Sort the first column of the summary report in alphabetical order."},
            {kSortReverse, "Sort on Reversed name."},
            {kFilterOff, "Turn Off the data Filter."},
            {kFilterOn, "Turn On the data Filter."},
        };
        for (const auto& [id, text] : expected) QCOMPARE(program.frame()->action(id)->statusTip(), QString::fromLatin1(text));
    }

    // A log is open here, so the print commands are disabled for their own sake and not merely
    // because there is nothing to print.
    void printingCommandsStayDisabled() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        for (int id : {kFilePrint, kFilePrintPreview, kFilePrintSetup}) QVERIFY(!program.enabled(id));
        // The shortcut is still assigned, which is why the key press below is worth testing: it
        // reaches a command that exists but is disabled.
        QCOMPARE(program.frame()->action(kFilePrint)->shortcut(), QKeySequence(QKeySequence::Print));
        const Lines before = program.reportLines();
        // Shortcuts work only in the active window. Without the wait the key press could be lost,
        // and the test would pass without having tested anything.
        program.frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(program.frame()));
        QTest::keyClick(program.frame(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(program.reportLines(), before);
        // Unchanged lines alone would not show a print dialog that had opened, so the absence of a
        // modal window is checked as well.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void opensTheFileOfTheCommandLine() {
        LogFolder folder;
        const QString log = folder.copyFixture(QStringLiteral("fixture.log"));
        Program program;
        QVERIFY(program.start({log}));
        // View, document and window title each hold the path in their own way. The three are
        // compared one by one, because opening a file has to bring all of them up to date.
        QCOMPARE(program.view()->logPath(), log);
        QCOMPARE(program.app().document().pathName(), log);
        QCOMPARE(program.frame()->windowTitle(), log + QStringLiteral(" - Quarvex"));
        QVERIFY(program.view()->listsShown());
        QCOMPARE(program.view()->reportKindsPane()->caption(), QStringLiteral("Report"));
        QCOMPARE(program.view()->subKindsPane()->caption(), QStringLiteral("Types"));
        QCOMPARE(program.reportCaption(), QStringLiteral("General Statistics."));

        // The counts of the report kinds list are those of the statistics pass.
        QCOMPARE(program.reportKinds(),
                 (QStringList{"General", "Days\t3", "Hours\t24", "Web Files\t7", "File Types\t5", "File Codes\t3",
                              "Visitors\t6", "Domains\t5", "Dom Types\t2", "Countries\t3", "Unknowns\t2",
                              "Usernames\t2", "Referrals\t4", "Newsgroup\t1", "Searches\t2", "Keywords\t4",
                              "Filter (ON)", "Agents\t1", "Browsers\t1", "Systems\t1", "Robots\t0",
                              "Visits/Day", "Entries", "Exits", "Durations", "Visit Size", "Activity", "Months", "Sites\t0"}));
        // The literal list above fixes the texts; this loop fixes where they come from. The same
        // log is loaded without the window and each entry is formatted from that state, so the
        // list must show the counts of the load itself, such as "Days" and 3 with a tab between.
        Reference reference;
        QVERIFY(reference.load(log));
        char entry[256];
        for (int n = 0; n < quarvex::kReportCount; ++n) {
            quarvex::formatReportKind(reference.state(), n, entry, sizeof entry);
            QCOMPARE(program.reportKinds().at(n), QString::fromLatin1(entry));
        }
        QCOMPARE(program.view()->reportKindsList()->selectedRow(), 0);
        QVERIFY(program.enabled(kFileClose));
        // The path joined the recent-file list.
        QCOMPARE(program.app().recentFiles().count(), 1);
        // Position 0 is the newest entry of the recent-file list.
        QCOMPARE(program.app().recentFiles().path(0), log);
    }

    // Checks the layout to the pixel. Positions follow from the height of one row as measured, so
    // the test does not depend on the font in use.
    void reportKindsListShowsAllEntriesWithTheirNumbersInAColumn() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        SelectList* kinds = program.view()->reportKindsList();
        CaptionedList* pane = program.view()->reportKindsPane();
        // One entry more than the reports + 11 pixels high, left 0, right 130; no entry needs scrolling.
        const int entry = kinds->rowRect(0).height();
        // With the 29 kinds listed in the test before and a row of, say, 16 pixels, the pane is
        // (29 + 1) * 16 + 11 = 491 pixels high. A new report kind makes it grow by one row without
        // a change here.
        QCOMPARE(pane->geometry(), QRect(0, 0, 130, (quarvex::kReportCount + 1) * entry + 11));
        QCOMPARE(kinds->rowRect(quarvex::kReportCount - 1).bottom() < kinds->viewport()->height(), true);
        QCOMPARE(kinds->topRow(), 0);
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. For a pane 491
        // high at 0 it is 490, so the lower pane starts at 492 and one row of pixels, 491, stays
        // free between them.
        QCOMPARE(program.view()->subKindsPane()->geometry().top(), pane->geometry().bottom() + 2);
        QCOMPARE(program.view()->subKindsPane()->geometry().bottom(), program.view()->height() - 1);
        // The left panes cover columns 0 to 129. Column 130 stays free and the report starts at
        // 131, taking the rest of the width and the full height.
        QCOMPARE(program.view()->reportPane()->geometry(),
                 QRect(131, 0, program.view()->width() - 131, program.view()->height()));
        // Entries carry their number after a tab. A tab stop above 0 is what puts these numbers
        // into a column of their own.
        QVERIFY(kinds->rowDelegate()->tabStop() > 0);
    }

    // Walks through two changes of log with a filter list that cannot be written. The first time
    // only the load's own entry is unsaved and the status bar tells it; the second time the user
    // has added one, and a message box tells it.
    void aFilterThatCannotBeSavedIsToldOnceAndKept() {
        LogFolder first;
        LogFolder second;
        const QByteArray line = "pc1.example.de - - [10/Oct/2026:13:55:36 +0100] \"GET /a.html HTTP/1.0\" 200 10 "
                                "\"http://www.own.example/x.html\" \"A\"\n";
        const QString blocked = first.write(QStringLiteral("access.log"), line);
        // A folder under the filter list file's name: no save can replace it.
        QVERIFY(QDir(first.path(QString())).mkdir(QStringLiteral("Quarvex.dat")));
        // The second log lies in a folder of its own, because the filter list is kept beside its
        // log. Here a list can be written, and only the first folder is blocked.
        const QString other = second.write(QStringLiteral("other.log"), line);
        Program program;
        QVERIFY(program.start({blocked}));
        QStringList texts;
        // Collects the text of message boxes only. Both watchers below share it, so a box that
        // came up too early would show in the final count of texts too.
        auto boxes = [&texts](QWidget* box) {
            if (auto* message = qobject_cast<QMessageBox*>(box)) texts << message->text();
        };
        // The site's own entry alone is no change of the user's: kept, and
        // said in the status bar.
        {
            // Opening the other log releases the blocked one, and with that its filter list is due
            // to be written. No box may come up at this point.
            ModalWatcher watcher(boxes);
            QVERIFY(program.app().openDocumentFile(other));
            QCOMPARE(watcher.seen(), 0);
        }
        QVERIFY2(program.frame()->messagePane()->text().endsWith(QStringLiteral("is not written, a folder has its name.")),
                 qPrintable(program.frame()->messagePane()->text()));
        QVERIFY(program.app().openDocumentFile(blocked));
        // This is the change made by the user. From here on, leaving the log would lose something,
        // so the next opening has to say so in a box.
        quarvex::addToFilter(program.engine(), "/a.html", 0);
        {
            ModalWatcher watcher(boxes);
            QVERIFY(program.app().openDocumentFile(other));
            QCOMPARE(watcher.seen(), 1);
        }
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().contains(QStringLiteral("could not be saved: a folder has its name")),
                 qPrintable(texts.first()));
        // By now the other log is open, yet the engine still knows the path and the entries of the
        // list it could not write. The site's entry is kept together with the user's, which comes
        // first.
        QCOMPARE(QString::fromStdString(program.engine().filterFile.unsaved.path),
                 first.path(QStringLiteral("Quarvex.dat")));
        QCOMPARE(program.engine().filterFile.unsaved.added,
                 (std::vector<std::string>{"/a.html", "http://www.own.example"}));
        // The folder in the way must not be removed or replaced by the attempt to save.
        QVERIFY(QFileInfo(first.path(QStringLiteral("Quarvex.dat"))).isDir());
    }

    void aFileThatCannotBeReadChangesNothing() {
        LogFolder folder;
        const QString log = folder.copyFixture(QStringLiteral("fixture.log"));
        Program program;
        QVERIFY(program.start({log}));
        // Moves away from the first report, so that a silent return to the start would be noticed
        // below.
        program.selectReport(6);
        const Lines before = program.reportLines();
        const QString caption = program.frame()->windowTitle();
        QString boxText;
        {
            ModalWatcher watcher([&boxText](QWidget* box) {
                if (auto* message = qobject_cast<QMessageBox*>(box)) boxText = message->text();
            });
            // The call fails with one box and leaves the open log as it was: title, path, lines
            // and report number are compared with those from before. For this to hold, the new
            // file must be found unreadable before the old log is given up.
            QVERIFY(!program.app().openDocumentFile(folder.path(QStringLiteral("missing.log"))));
            QCOMPARE(watcher.seen(), 1);
        }
        QVERIFY(boxText.contains(QStringLiteral("missing.log")));
        QCOMPARE(program.frame()->windowTitle(), caption);
        QCOMPARE(program.view()->logPath(), log);
        QCOMPARE(program.reportLines(), before);
        QCOMPARE(program.view()->reportNumber(), 6);
        // The count is still 1, so a path that could not be opened does not join the recent-file
        // list.
        QCOMPARE(program.app().recentFiles().count(), 1);
        QVERIFY(program.engine().loaded);
    }

    void aMissingFileOnTheCommandLineEndsTheProgram() {
        LogFolder folder;
        Program program;
        int boxes = 0;
        {
            ModalWatcher watcher([](QWidget*) {});
            // At startup there is no earlier log to fall back on. An unreadable path makes start()
            // return false after one box, unlike the same failure in a running program, which goes
            // on with its old log.
            QVERIFY(!program.start({folder.path(QStringLiteral("nowhere.log"))}));
            boxes = watcher.seen();
        }
        QCOMPARE(boxes, 1);
    }

    // An empty file can be read, but its load fails. That is a different case from a missing file:
    // start() succeeds, the path stays open, and the message takes the place of the report.
    void aFailedLoadLeavesItsMessageOnTheReportList() {
        LogFolder folder;
        const QString empty = folder.write(QStringLiteral("empty.log"), QByteArray());
        Reference reference;
        // The reference fails on the same file, and its lines are the expected ones. The wording
        // of the message is thus not repeated in this test.
        QVERIFY(!reference.load(empty));
        QVERIFY(!reference.message().empty());
        Program program;
        QVERIFY(program.start({empty}));
        QVERIFY(quarvex::failed(program.engine()));
        QCOMPARE(program.reportLines(), reference.lines());
        QVERIFY(!program.reportLines().empty());
        QVERIFY(program.reportKinds().isEmpty());
        // No report runs while the message stands; font and filter stay available.
        const Lines message = program.reportLines();
        // Asking for the report again must not wipe the message, since there is no loaded data to
        // build a report from.
        program.view()->showCurrentReport();
        QCOMPARE(program.reportLines(), message);
        QVERIFY(program.enabled(kFont10));
        QVERIFY(program.enabled(kFilterOff));
        // The filter can still be switched off, and the engine takes the new value. The lines stay
        // as they are because no report is run after it.
        QVERIFY(program.command(kFilterOff));
        QCOMPARE(program.engine().filterOn, int16_t(0));
        QCOMPARE(program.reportLines(), message);
        QVERIFY(program.command(kCountBytes));
        // The command goes through, but the engine keeps counting hits: unlike the filter, this
        // setting does not change while the load has failed.
        QCOMPARE(program.engine().countBytes, int16_t(0));
        // The path stays open: Close releases what the engine holds.
        QVERIFY(program.enabled(kFileClose));
        QVERIFY(program.command(kFileClose));
        QVERIFY(!program.engine().loaded);
    }

    // The bar and the button exist only while openDocumentFile() is running, so they cannot be
    // looked at afterwards. An event filter notes their values and places as they are painted, and
    // the checks are made on those notes. The log is long enough for the bar to be painted at
    // several values.
    void progressBarAndCancelCoverTheMessagePaneWhileLoading() {
        LogFolder folder;
        const QString log = folder.write(QStringLiteral("big.log"), generatedLog(20000, 50));
        Program program;
        QVERIFY(program.start());
        // The class only overrides a virtual method and has no signals or slots, so it needs no
        // Q_OBJECT, which a local class could not have.
        struct Watch : QObject {
            QRect messageRect;
            QRect barRect;
            QRect cancelRect;
            QList<int> painted;
            // Installed on the application, the filter sees the events of every widget. It has to
            // return false, as true would swallow the event and the widgets would not be painted
            // or get their input.
            bool eventFilter(QObject* object, QEvent* event) override {
                if (event->type() == QEvent::Paint) {
                    if (auto* bar = qobject_cast<QProgressBar*>(object)) {
                        // Repaints at an unchanged value are not noted: paints at 10, 10 and 20
                        // leave 10 and 20. A step back would still be noted, and the sort check
                        // below would find it.
                        if (painted.isEmpty() || painted.last() != bar->value()) painted << bar->value();
                        barRect = bar->geometry();
                    } else if (object->objectName() == QLatin1String("cancelLoad")) {
                        cancelRect = static_cast<QWidget*>(object)->geometry();
                    }
                }
                return false;
            }
        } watch;
        // Taken before the load, while the message pane has its normal place in the status bar.
        watch.messageRect = program.frame()->messagePane()->geometry();
        qApp->installEventFilter(&watch);
        QVERIFY(program.app().openDocumentFile(log));
        qApp->removeEventFilter(&watch);
        // Painted while the load ran, moving up, and gone afterwards.
        QVERIFY2(watch.painted.size() > 3, qPrintable(QString::number(watch.painted.size())));
        // Proves that the bar never moved back. The last value need only reach 90, because a final
        // step to the end may not be painted before the bar is removed.
        QVERIFY(std::is_sorted(watch.painted.begin(), watch.painted.end()));
        QVERIFY(watch.painted.last() >= 90);
        // The bar fills the message pane but for the Cancel button at its right.
        QCOMPARE(watch.barRect.left(), watch.messageRect.left());
        QCOMPARE(watch.barRect.top(), watch.messageRect.top());
        QVERIFY(watch.barRect.right() < watch.cancelRect.left());
        // Together with the left edges being equal, this shows that bar and button span exactly
        // the width of the message pane, with the button at the right end.
        QCOMPARE(watch.cancelRect.right(), watch.messageRect.right());
        QVERIFY(!program.view()->progressBar());
        // A null pointer in the view would not prove that the widget is gone, so the status bar is
        // searched for one left behind.
        QVERIFY(program.frame()->statusBar()->findChildren<QProgressBar*>().isEmpty());
    }

    void openingTheSameFileAgainReloadsIt() {
        LogFolder folder;
        const QString log = folder.copyFixture(QStringLiteral("fixture.log"));
        Program program;
        QVERIFY(program.start({log}));
        program.selectReport(3);
        // Selects a line, so that there is a position for the reload to reset.
        program.clickLine(2);
        QVERIFY(program.app().openDocumentFile(log));
        // The report chosen by the user outlives the reload, but the selection in it does not:
        // line numbers of the old load may name other items in the new one. Here -1 stands for no
        // selection.
        QCOMPARE(program.view()->reportNumber(), 3);
        QCOMPARE(program.reportCaption(), QStringLiteral("Web File Access for file type of ... *"));
        // The saved positions were reset.
        QCOMPARE(program.selectedLine(), -1);
        QCOMPARE(program.view()->positions().savedSelection[3], -1);
        QVERIFY(!program.subKinds().isEmpty());
    }

    void closeReleasesTheLogAndDisablesTheReportCommands() {
        LogFolder folder;
        const QString log = folder.copyFixture(QStringLiteral("fixture.log"));
        Program program;
        QVERIFY(program.start({log}));
        program.selectReport(6);
        // Closing from within a history is the harder case: besides the log, the view has to leave
        // the mode it is in, or Back would stay enabled with nothing to go back to.
        program.doubleClickLine(1);
        QVERIFY(program.view()->modes().historyShown);
        QVERIFY(program.command(kFileClose));
        QVERIFY(!program.engine().loaded);
        QVERIFY(program.view()->logPath().isEmpty());
        QVERIFY(program.app().document().pathName().isEmpty());
        QCOMPARE(program.frame()->windowTitle(), QStringLiteral("Quarvex"));
        QVERIFY(!program.view()->listsShown());
        QVERIFY(!program.view()->reportPane()->isVisible());
        QVERIFY(!program.view()->modes().historyShown && !program.view()->modes().trackingShown && !program.view()->modes().subsetShown);
        QVERIFY(!program.enabled(kFileClose));
        QVERIFY(!program.enabled(kBack));
        QVERIFY(!program.enabled(kRefresh));
        for (int id : kSettingsCommands) QVERIFY2(!program.enabled(id), qPrintable(QString::number(id)));
        QVERIFY(program.enabled(kFileOpen));
        // The engine wrote the filter list beside the log as it released it.
        QVERIFY(QFile::exists(folder.path(QStringLiteral("Quarvex.dat"))));
        // And the same file opens again.
        QVERIFY(program.app().openDocumentFile(log));
        // Close must leave the program in a state from which the same file opens as on the first
        // run.
        QVERIFY(program.view()->listsShown());
        QCOMPARE(program.frame()->windowTitle(), log + QStringLiteral(" - Quarvex"));
    }

    void newClosesTheLogAndItsReport() {
        LogFolder folder;
        Program program;
        QVERIFY(program.start({folder.copyFixture(QStringLiteral("fixture.log"))}));
        // New has no entry among the visible ones of the File menu, so it is reached by Ctrl+N,
        // and that needs the window to be active.
        program.frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(program.frame()));
        QTest::keyClick(program.frame(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(program.view()->logPath().isEmpty());
        QCOMPARE(program.frame()->windowTitle(), QStringLiteral("Quarvex"));
        // No old report stays on screen to be clicked.
        QVERIFY(!program.view()->listsShown());
        // Hiding the lists is not enough: the lines have to be gone as well, since they would
        // belong to a log that the engine has released.
        QVERIFY(program.reportLines().empty());
        QVERIFY(!program.engine().loaded);
        for (int id : kSettingsCommands) QVERIFY(!program.enabled(id));
        QVERIFY(!program.enabled(kFileClose));
        // New is itself disabled once no log is open.
        QVERIFY(!program.enabled(kFileNew));
    }

    void filesOpenedTogetherAreOneLogAndOneRecentEntry() {
        LogFolder folder;
        const QString first = folder.write(QStringLiteral("access.log"), generatedLog(40, 5));
        const QString second = folder.write(QStringLiteral("access.log.1"), generatedLog(30, 5));
        {
            // The program lives in a block of its own, so that it has ended and its settings are
            // written before they are read below.
            Program program;
            QVERIFY(program.start());
            QVERIFY(program.app().openDocumentFiles({first, second}));
            QCOMPARE(program.engine().input.fileCount, 2);
            // The lines of both files add up, 40 + 30 = 70, in one load.
            QCOMPARE(program.engine().lineCount, 70);
            // Searches the report for the exact line, blanks included. On failure the whole report
            // is printed to show what stood there instead.
            bool counted = false;
            for (const Line& line : program.reportLines()) counted = counted || line.text == " Files:        2 ";
            QVERIFY2(counted, qPrintable(describe(program.reportLines())));
            // The entries of recent files get their texts when the commands are updated, so this
            // has to come before the menu is read. Index 14 is the first recent entry.
            program.frame()->updateCommands();
            QCOMPARE(menuTexts(program.frame()->menu("File")).at(14), "&1 " + first + " (+1 files)");
        }
        QSettings settings{QStringLiteral("Korvane"), QStringLiteral("Quarvex")};
        // Files opened together are kept under a single key, joined by line breaks with the first
        // one leading. This is what lets them be reopened as one log.
        QCOMPARE(settings.value("Recent File List/File1").toString(), first + "\n" + second);
    }

    void filesNamedOnTheCommandLineAreOneLog() {
        LogFolder folder;
        const QString first = folder.write(QStringLiteral("access.log"), generatedLog(40, 5));
        const QString second = folder.write(QStringLiteral("access.log.1"), generatedLog(30, 5));
        Program program;
        QVERIFY(program.start({first, second}));
        QCOMPARE(program.engine().input.fileCount, 2);
        QCOMPARE(program.engine().lineCount, 70);
        // Of several files, the first gives the view its path, while the recent-file list keeps
        // them all.
        QCOMPARE(program.view()->logPath(), first);
        QCOMPARE(program.app().recentFiles().path(0), first + "\n" + second);
        // One file that cannot be read ends the program, as one named alone does.
        Program missing;
        ModalWatcher watcher([](QWidget*) {});
        // One unreadable file makes the start fail as a whole: the readable one beside it is not
        // opened alone, and a single box is shown.
        QVERIFY(!missing.start({first, folder.path(QStringLiteral("missing.log"))}));
        QCOMPARE(watcher.seen(), 1);
    }

    void recentFilesOpenThroughTheFileMenu() {
        LogFolder folder;
        const QString first = folder.copyFixture(QStringLiteral("fixture.log"));
        const QString second = folder.write(QStringLiteral("second.log"), generatedLog(50, 5));
        {
            Program program;
            QVERIFY(program.start({first}));
            QVERIFY(program.app().openDocumentFile(second));
            program.frame()->updateCommands();
            const QStringList texts = menuTexts(program.frame()->menu("File"));
            // The newest file comes first, so the log opened at startup has moved to the second
            // place.
            QCOMPARE(texts.mid(14, 2), (QStringList{"&1 " + second, "&2 " + first}));
            QCOMPARE(program.frame()->action(kFileMruFirst + 1)->statusTip(), QStringLiteral("Open this document"));
            // The second entry is the first log. Opening it through the menu moves it to the front
            // and does not add it a second time, which the two stored keys below confirm.
            QVERIFY(program.command(kFileMruFirst + 1));
            QCOMPARE(program.view()->logPath(), first);
            QCOMPARE(program.app().recentFiles().path(0), first);
        }
        QSettings settings{QStringLiteral("Korvane"), QStringLiteral("Quarvex")};
        QCOMPARE(settings.value("Recent File List/File1").toString(), first);
        QCOMPARE(settings.value("Recent File List/File2").toString(), second);
        // A second run shows the list again.
        Program again;
        QVERIFY(again.start());
        // Nothing was opened in this run, so the two entries can only come from the settings. The
        // action of a third entry exists but stays hidden.
        QCOMPARE(again.app().recentFiles().count(), 2);
        QVERIFY(again.enabled(kFileMruFirst));
        QVERIFY(!again.frame()->action(kFileMruFirst + 2)->isVisible());
    }

    void fileOpenOffersLogFilesAndAllFiles() {
        LogFolder folder;
        const QString log = folder.copyFixture(QStringLiteral("fixture.log"));
        Program program;
        QVERIFY(program.start());
        QStringList filters;
        {
            // The callback works on the dialog while the command below is still waiting for it to
            // close.
            ModalWatcher watcher([&filters, &log](QWidget* widget) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                if (!dialog) return;
                filters = dialog->nameFilters();
                // Typed into the file name box, the path does not wait for the
                // dialog to read the folder.
                dialog->setDirectory(QFileInfo(log).absolutePath());
                // This is the object name inside Qt's own file dialog; a native dialog of the
                // platform would have no such child.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                // Within the lambda a failed QVERIFY returns from the lambda only, not from the
                // test. The checks after the block still run.
                QVERIFY(name);
                name->setText(log);
                // accept() is protected in QFileDialog, so it is called by name through the
                // meta-object system.
                QMetaObject::invokeMethod(dialog, "accept");
            });
            QVERIFY(program.command(kFileOpen));
            QCOMPARE(watcher.seen(), 1);
        }
        QCOMPARE(filters, (QStringList{"Log files (*.log *.log.* *_log *_log.* *.gz *.bz2 *.xz *.zst)", "All Files (*)"}));
        QCOMPARE(program.view()->logPath(), log);
        QCOMPARE(program.frame()->windowTitle(), log + QStringLiteral(" - Quarvex"));
    }

    void aDroppedFileIsOpened() {
        LogFolder folder;
        const QString log = folder.copyFixture(QStringLiteral("fixture.log"));
        Program program;
        QVERIFY(program.start());
        QVERIFY(program.frame()->acceptDrops());
        // The two events below only point to this data, so it has to outlive them both.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(log)});
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(program.frame(), &enter);
        // In a real drag Qt delivers the drop only where the enter event was accepted. As the drop
        // is sent by hand here, the acceptance needs a check of its own.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(program.frame(), &drop);
        QCOMPARE(program.view()->logPath(), log);
        QCOMPARE(program.reportKinds().size(), quarvex::kReportCount);
    }

    void aboutBoxListsWhatTheProgramDoes() {
        Program program;
        QVERIFY(program.start());
        QStringList entries;
        QString title;
        QString versions;
        bool iconSharp = false;
        bool okIsDefault = false;
        {
            // The box exists only while the command runs. What it shows is copied into the locals
            // above and compared after it has closed.
            ModalWatcher watcher([&](QWidget* widget) {
                auto* box = qobject_cast<CAboutBox*>(widget);
                if (!box) return;
                title = box->windowTitle();
                versions = box->findChild<QLabel*>(QStringLiteral("text"))->text();
                // The icon is drawn for the screen's pixels (two per pixel in the run at 2x).
                const QPixmap icon = box->findChild<QLabel*>(QStringLiteral("icon"))->pixmap();
                // At a scale of 1 the icon is 48 pixels wide, at 2 it is 96, and at 1.25 it is 60.
                // Both the size and the ratio stored in the pixmap must fit: with the wrong ratio,
                // enough pixels would still be drawn at the wrong size.
                iconSharp = icon.devicePixelRatio() == box->devicePixelRatioF() &&
                            icon.width() == qRound(48 * box->devicePixelRatioF());
                for (int i = 0; i < box->list()->count(); ++i) entries << box->list()->item(i)->text();
                for (QPushButton* button : box->findChildren<QPushButton*>()) okIsDefault |= button->isDefault();
                // The list is text to read, so its lines must not take a selection.
                QCOMPARE(box->list()->selectionMode(), QAbstractItemView::NoSelection);
                // Escape closes the box, which lets the command below return.
                QTest::keyClick(box, Qt::Key_Escape);
            });
            QVERIFY(program.command(kAppAbout));
            QCOMPARE(watcher.seen(), 1);
        }
        QCOMPARE(title, QStringLiteral("About Quarvex"));
        QVERIFY(okIsDefault);
        QVERIFY(iconSharp);
        // The version of the build and of the Qt the program runs on.
        const QStringList versionLines = versions.split(QLatin1Char('\n'));
        // The version macro must be a string literal, as it is joined with the text before it at
        // compile time. value() gives an empty string for a missing line, so a short text fails
        // the comparison and does not stop the run.
        QCOMPARE(versionLines.value(0), QStringLiteral("Quarvex " QUARVEX_VERSION));
        // qVersion() tells the Qt library that is loaded, which can differ from the one the
        // program was built with.
        QVERIFY2(versionLines.value(1).startsWith(QStringLiteral("Qt %1").arg(QLatin1String(qVersion()))), qPrintable(versions));
        // The lines are padded to 69 characters. The first text line, for one, has 3 blanks, 58
        // characters and 8 blanks, 69 together; a separator is a line of that width with blanks
        // only.
        const QString separator(69, QLatin1Char(' '));
        QCOMPARE(entries.size(), 14);
        QCOMPARE(entries[0], separator);
        QCOMPARE(entries[6], separator);
        QCOMPARE(entries[13], separator);
        QCOMPARE(entries[1], QStringLiteral("   Quarvex is a log analyzer and data mine for your web site.        "));
        QCOMPARE(entries[7], QStringLiteral("   Quarvex reads Apache and nginx access logs in any line format,    "));
        QCOMPARE(entries[12], QStringLiteral("   or tracking of its item.  Help > Quarvex Handbook tells more.     "));
        // The lines above are samples; this compares the whole list as shown with the one the
        // class gives out.
        QCOMPARE(entries, CAboutBox::entries());
    }
};

// Entry point for a common test runner. The result is the one of qExec(), 0 when no test has
// failed, and the arguments let single tests be chosen by name.
int runFrameTests(int argc, char** argv) {
    FrameTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_frame.moc"
