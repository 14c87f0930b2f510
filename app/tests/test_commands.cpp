// The table of commands, walked row by row: each command is triggered where
// it is enabled, once without a log and once with one, and must do what its
// row says it does. A row that is never enabled, or that does nothing, fails.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <map>
#include <memory>
#include <vector>

#include "app/commands.h"
#include "app/captioned_list.h"
#include "app/find_bar.h"
#include "app/main_frame.h"
#include "app/quarvex_view.h"
#include "app/report_list_model.h"
#include "gui_harness.h"
#include "reports/history_report.h"
#include "reports/report_commands.h"

using namespace quarvex::app;
using namespace quarvex::app::test;

namespace {


// Where a command is tried. Each state is reached afresh from a new program.
enum class State { NoLog, Summary, History, FilterList, LookingUp };

// One row of kStates. `name` ends up in the failure messages, and `withLog` decides in which of
// the two passes over a command the state may be used.
struct StateInfo {
    State state;
    const char* name;
    bool withLog;
};

// The order matters: the states found for a command keep it, and the first one that fits a pass is
// the one used. A command enabled both for a summary line and for a history line is therefore
// triggered only on the summary line.
constexpr StateInfo kStates[] = {
    {State::NoLog, "no log", false},
    {State::Summary, "a summary line", true},
    {State::History, "a history line after a resize", true},
    {State::FilterList, "a line of the filter list", true},
    {State::LookingUp, "host names being looked up", true},
};


// The program in one state, with a full recent-file list so that every entry has a log.
class Walk {
public:
    // Keeps a reference to `folder`, which must outlive the walk because enter() writes log files
    // into it.
    explicit Walk(LogFolder& folder) : m_folder(folder) {}

    // Replaces the program with a new one and drives it into `state` through its own commands and
    // clicks. Returns false as soon as a step fails or the state is not really reached, so a
    // caller must check the result before using program().
    bool enter(State state) {
        QSettings* settings = profile();
        settings->clear();
        // File names count from 0 and settings keys from 1: recent0.log is stored under File1.
        for (int i = 0; i < kRecentFileCount; ++i) {
            const QString log = m_folder.write(QStringLiteral("recent%1.log").arg(i), generatedLog(20, 3));
            settings->setValue(QStringLiteral("Recent File List/File%1").arg(i + 1), log);
        }
        // The entries are written out before the new program is made, so that it can find them
        // when it starts.
        settings->sync();
        m_program = std::make_unique<Program>();
        if (!m_program->start()) return false;
        // Set before any log is opened, so that look-ups started by opening one already use this
        // resolver.
        m_program->view()->setNameResolver(std::make_shared<SlowNoNames>());
        switch (state) {
            case State::NoLog: return true;
            case State::Summary: return openFixture() && selectItem(quarvex::kVisitorsReport);
            // The steps build on each other: the double click comes from a line of the visitors
            // report, and the line to click is then found by its tag. The final check makes sure
            // that both the history and the resize took effect.
            case State::History: {
                if (!openFixture() || !selectItem(quarvex::kVisitorsReport)) return false;
                m_program->doubleClickLine(1);
                m_program->clickLine(m_program->lineTagged(quarvex::kAccessTag));
                m_program->frame()->resize(m_program->frame()->size() + QSize(40, 30));
                return m_program->view()->modes().historyShown && m_program->view()->resized();
            }
            // A visitors line has to be selected before the add command runs; only after that is
            // there a filter line to select.
            case State::FilterList:
                if (!openFixture() || !selectItem(quarvex::kVisitorsReport) || !m_program->command(kAddToFilter))
                    return false;
                return selectItem(quarvex::kFilterReport);
            case State::LookingUp:
                // Looking up is switched on before the log is opened, and the state counts as
                // reached only if look-ups are still under way at the end.
                if (!m_program->command(kFileLookUpNames)) return false;
                if (!m_program->app().openDocumentFile(m_folder.write(QStringLiteral("numeric.log"), kNumericLog)))
                    return false;
                return m_program->view()->lookingUpNames();
        }
        // Every case above returns, so this is reached only by a state without a case.
        return false;
    }

    // Valid only after enter() has made a program. The next enter() destroys that program, so
    // references taken from here must not be kept across it.
    Program& program() { return *m_program; }

private:
    bool openFixture() {
        return m_program->app().openDocumentFile(m_folder.copyFixture(QStringLiteral("fixture.log")));
    }
    // Selects the second line, counting from 0, and confirms that the selection landed there. A
    // click that selects nothing gives false.
    bool selectItem(int report) {
        m_program->selectReport(report);
        m_program->clickLine(1);
        return m_program->selectedLine() == 1;
    }

    LogFolder& m_folder;
    std::unique_ptr<Program> m_program;
};

// The marks of the other choices of a row's menu.
std::vector<const Command*> choicesBeside(const Command& row) {
    // Rows are told apart by id and not by address, so a copy of a table row is left out of its
    // own list too.
    std::vector<const Command*> others;
    for (const Command& other : allCommands())
        if (other.menu == row.menu && other.effect == Effect::Picks && other.id != row.id) others.push_back(&other);
    return others;
}

// Triggers `row` in `program` and says what was wrong with its effect; empty when it did what it says.
QString triggerAndCheck(Program& program, const Command& row) {
    CMainFrame* frame = program.frame();
    CQuarvexView* view = program.view();
    // A choice that is already made is first unmade by another of its menu.
    if (row.effect == Effect::Picks && program.checked(row.id))
        for (const Command* other : choicesBeside(row))
            if (program.command(other->id)) break;
    // Still marked here means that no other choice of the menu was enabled, or that picking one
    // did not take the mark away. Triggering the row would then prove nothing.
    if (row.effect == Effect::Picks && program.checked(row.id)) return QStringLiteral("no other choice could be made");
    // Read after the unpicking above and before the command, as the value a switch has to differ
    // from.
    const bool checkedBefore = program.checked(row.id);
    // The log of a recent-file entry, the first when it names several.
    const QString recentLog = row.effect == Effect::OpensLog && row.value < program.app().recentFiles().count()
                                  ? program.app().recentFiles().path(row.value).section(QLatin1Char('\n'), 0, 0)
                                  : QString();
    // The selection and its text are taken now because the command may change the list, and the
    // clipboard is compared with them afterwards.
    const int selected = program.selectedLine();
    const std::string selectedText =
        selected >= 0 ? std::string(view->reportLines().text(selected)) : std::string();
    // A known text replaces whatever an earlier row copied, so an old copy cannot pass for a new
    // one.
    QApplication::clipboard()->setText(QStringLiteral("-"));
    const ReportListModel* lines = &view->reportLines();
    // The spies start after the unpicking, so list changes it made are not counted as the
    // command's own.
    QSignalSpy reset(lines, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(lines, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(lines, &QAbstractItemModel::rowsRemoved);
    // Has to exist before the command runs, since a modal dialog may open and close again inside
    // that call.
    ModalWatcher dialogs([](QWidget*) {});

    if (!program.command(row.id)) return QStringLiteral("not enabled when asked");
    // A dialog that has not shown up yet gets 200 ms to appear. In all other cases the wait is 0,
    // which still lets pending events run before the results are read.
    QTest::qWait(dialogs.seen() == 0 && row.effect == Effect::OpensDialog ? 200 : 0);
    // Resets, inserted rows and removed rows all count as a change; lines that are merely
    // repainted do not.
    const bool listChanged = reset.count() + inserted.count() + removed.count() > 0;

    switch (row.effect) {
        case Effect::Nothing: return QStringLiteral("a command that does nothing was enabled");
        case Effect::OpensDialog:
            return dialogs.seen() > 0 ? QString() : QStringLiteral("no dialog opened");
        case Effect::OpensLog:
            // `recentLog` is empty when the row's value is past the end of the list, for example
            // value 2 with two entries, and the check then fails instead of comparing two empty
            // paths.
            return !recentLog.isEmpty() && view->logPath() == recentLog && view->listsShown()
                       ? QString()
                       : QStringLiteral("no log was opened");
        case Effect::ClosesLog:
            return view->logPath().isEmpty() && !view->listsShown() && !program.engine().loaded
                       ? QString()
                       : QStringLiteral("the log is still open");
        case Effect::Toggles:
            return program.checked(row.id) != checkedBefore ? QString() : QStringLiteral("the switch did not turn");
        case Effect::Picks: {
            // The mark must have moved: this row has it and no other choice of the same menu does.
            if (!program.checked(row.id)) return QStringLiteral("the choice is not marked");
            for (const Command* other : choicesBeside(row))
                if (program.checked(other->id)) return QStringLiteral("another choice stays marked");
            return {};
        }
        case Effect::ShowsReport:
            return listChanged ? QString() : QStringLiteral("the report list was not filled again");
        case Effect::ChangesFilter:
            return listChanged ? QString() : QStringLiteral("the report list did not change");
        case Effect::CopiesLines:
            // The copied text is expected to be the display form of the selected line, closed by a
            // newline.
            return QApplication::clipboard()->text() == displayText(selectedText) + QLatin1Char('\n')
                       ? QString()
                       : QStringLiteral("the clipboard holds ") + QApplication::clipboard()->text();
        case Effect::SelectsLines:
            return view->reportList()->selectedRows().size() == lines->lineCount()
                       ? QString()
                       : QStringLiteral("not every line is selected");
        case Effect::OpensFindBar:
            return view->findBar()->isVisible() ? QString() : QStringLiteral("no find bar");
        case Effect::StopsLookUps:
            return !view->lookingUpNames() ? QString() : QStringLiteral("the look-ups go on");
        // Quitting is judged by the hidden window, as the test process itself goes on to the next
        // row.
        case Effect::Quits: return !frame->isVisible() ? QString() : QStringLiteral("the window stays");
    }
    return QStringLiteral("an effect the test does not know");
}

}  // namespace

class CommandTableTests : public QObject {
    Q_OBJECT
private slots:
    // Works in two passes. The first only asks what is enabled, so one program per state serves
    // all rows. The second triggers commands, which changes the program, so each trial enters its
    // state afresh.
    void everyRowDoesWhatItSaysWithALogAndWithout() {
        LogFolder folder;
        Walk walk(folder);
        // Where each row was enabled, found on one program per state.
        std::map<int, std::vector<const StateInfo*>> enabledIn;
        for (const StateInfo& state : kStates) {
            QVERIFY2(walk.enter(state.state), state.name);
            for (const Command& row : allCommands())
                if (walk.program().enabled(row.id)) enabledIn[row.id].push_back(&state);
        }
        for (const Command& row : allCommands()) {
            const QString name = QStringLiteral("command %1 \"%2\"").arg(row.id).arg(QLatin1String(row.menuText));
            // Indexing the map creates an empty list for a row that was enabled nowhere, which is
            // what the two checks below look for.
            const std::vector<const StateInfo*>& states = enabledIn[row.id];
            if (row.effect == Effect::Nothing) {
                QVERIFY2(states.empty(), qPrintable(name + QStringLiteral(" is enabled")));
                continue;
            }
            QVERIFY2(!states.empty(), qPrintable(name + QStringLiteral(" is never enabled")));
            // Once without a log and once with one, where the row is enabled there.
            for (bool withLog : {false, true}) {
                for (const StateInfo* state : states) {
                    if (state->withLog != withLog) continue;
                    QVERIFY2(walk.enter(state->state), state->name);
                    const QString problem = triggerAndCheck(walk.program(), row);
                    QVERIFY2(problem.isEmpty(),
                             qPrintable(name + QStringLiteral(" with ") + QLatin1String(state->name) +
                                        QStringLiteral(": ") + problem));
                    // One trial per pass is enough. A row enabled without a log and in three
                    // states with one is triggered twice, not four times.
                    break;
                }
            }
        }
    }

    void aRowWithoutAHandlerIsNeverEnabled() {
        // A copy, so that the handler can be taken away below without touching the table.
        Command row = *findCommand(kFileOpen);
        LogFolder folder;
        Walk walk(folder);
        QVERIFY(walk.enter(State::NoLog));
        const CommandTarget target{*walk.program().frame(), *walk.program().view(), walk.program().app()};
        // Shows that the row is enabled to begin with, so the later refusal can only come from the
        // missing handler.
        QVERIFY(row.stateIn(target).enabled);
        row.run = nullptr;
        QVERIFY(!row.stateIn(target).enabled);
    }

    void everyRowHasOneIdAndOneAction() {
        Program program;
        QVERIFY(program.start());
        std::map<int, int> seen;
        for (const Command& row : allCommands()) {
            // A second row with the same id raises its count to 2 and fails here.
            QCOMPARE(++seen[row.id], 1);
            QAction* action = program.frame()->action(row.id);
            QVERIFY(action);
            QCOMPARE(action->isCheckable(), row.checkable());
            QCOMPARE(action->statusTip(), QString::fromLatin1(row.statusText));
        }
    }
};

// Runs the private slots above as tests and returns QtTest's result, which is 0 when all of them
// pass.
int runCommandTableTests(int argc, char** argv) {
    CommandTableTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_commands.moc"
