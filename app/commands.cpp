/*
 * Defines the program's commands as one constant table, kCommands, and the lookups into it. A row
 * joins an id and its texts with a rule, which works out whether the command is enabled and
 * checked, and a handler, which carries it out. Both get the target (application, frame and view)
 * and the row itself, so commands that differ only in a number share one rule and one handler and
 * read row.value. Rules only read the view's present state and nothing is cached here, so a state
 * has to be asked for again after a change. The handlers do not repeat their rule's test: ask
 * stateIn() before calling run.
 */
#include "app/commands.h"

#include <QtGlobal>

#include "app/main_frame.h"
#include "app/quarvex_app.h"
#include "app/quarvex_view.h"
#include "reports/report_commands.h"

namespace quarvex::app {

namespace {

using Target = CommandTarget;
using Row = Command;

// Commands that carry no check mark leave out the second argument.
CommandState enabledIf(bool enabled, bool checked = false) { return {enabled, checked}; }

// ---- Update rules ------------------------------------------------------------

CommandState always(const Target&, const Row&) { return {}; }

const EngineState& engineOf(const Target& t) { return t.view.engine(); }
const ViewModes& modesOf(const Target& t) { return t.view.modes(); }
// Also true while a tracking is shown, so the rules built on it stay enabled there.
bool noHistory(const Target& t) { return !modesOf(t).historyShown; }
// The rules compare this number directly, so renumbering the reports means going through every
// rule below that names one.
int report(const Target& t) { return t.view.reportNumber(); }

// Asks about the kind of report and the selected line but not about the modes, so a history on
// screen does not by itself disable the command.
CommandState historyRule(const Target& t, const Row&) {
    return enabledIf(hasItemHistory(report(t)) && t.view.selectionCarriesItem());
}
// A subset is taken from a history and goes one level deep: once it is shown, the command is off.
CommandState subsetRule(const Target& t, const Row&) {
    const ViewModes& s = modesOf(t);
    return enabledIf(s.historyShown && !s.subsetShown && t.view.selectionCarriesItem());
}
// Two ways lead here. From a history, tracking is offered whatever the report number; from a
// summary, the report must support it and no tracking may be shown already. Both need a selected
// line that carries an item.
CommandState trackingRule(const Target& t, const Row&) {
    const ViewModes& s = modesOf(t);
    return enabledIf((s.historyShown || (!s.trackingShown && hasItemTracking(report(t)))) &&
                     t.view.selectionCarriesItem());
}
// Three sources will do: a history, a tracking, or a summary whose items can be filtered. The
// report number decides only when neither of the first two is on screen.
CommandState addToFilterRule(const Target& t, const Row&) {
    const ViewModes& s = modesOf(t);
    // While a tracking is shown its rows are taken like summary lines.
    const bool kind = s.historyShown || s.trackingShown || hasFilterableItems(report(t));
    return enabledIf(kind && t.view.selectionCarriesItem());
}
// Works only on the filter report itself. With a history or a tracking on top, the report number
// may still be kFilterReport while the lines are not filter entries, so both modes are ruled out
// first.
CommandState removeFromFilterRule(const Target& t, const Row&) {
    const ViewModes& s = modesOf(t);
    return enabledIf(!s.historyShown && !s.trackingShown && report(t) == kFilterReport &&
                     t.view.selectionCarriesItem());
}
// Offered only once the view counts as resized.
CommandState refreshRule(const Target& t, const Row&) { return enabledIf(t.view.resized()); }
CommandState backRule(const Target& t, const Row&) { return enabledIf(modesOf(t).backEnabled); }
// Needs a selected line, while linesRule() is content with any lines at all, so Select All and
// Find work without a selection.
CommandState copyRule(const Target& t, const Row&) { return enabledIf(t.view.lineSelected()); }
CommandState linesRule(const Target& t, const Row&) { return enabledIf(t.view.hasLines()); }
// row.value is the place in the recent list, from 0. With three files kept, the rows with 0, 1 and
// 2 are enabled and those with 3 to 5 are not.
CommandState recentRule(const Target& t, const Row& row) { return enabledIf(row.value < t.app.recentFiles().count()); }
// Shared by Close and by the Ctrl+N command, which also closes the log.
CommandState closeRule(const Target& t, const Row&) { return enabledIf(t.view.logOpen()); }

// Sizes are in tenths of a point: the 8 point row holds 80. The check mark needs an exact match,
// so another size leaves all six rows unchecked.
CommandState fontRule(const Target& t, const Row& row) {
    return enabledIf(t.view.logOpen(), t.view.fontSize() == row.value);
}
// The same conditions as widthRule(), because the variable width uses the fixed one as its
// maximum; change the two together.
CommandState variableWidthRule(const Target& t, const Row&) {
    const int n = report(t);
    return enabledIf(t.view.logOpen() && noHistory(t) && n != 0 && n != kFilterReport, engineOf(t).variableWidth != 0);
}
// The check mark does not depend on the enabled part: the chosen width stays marked while a
// history disables the rows.
CommandState widthRule(const Target& t, const Row& row) {
    const int n = report(t);
    return enabledIf(t.view.logOpen() && noHistory(t) && n != 0 && n != kFilterReport,
                     engineOf(t).widthSetting == row.value);
}
// The reverse of the width and top rules: the length limits a history, so this one needs a history
// on screen.
CommandState lengthRule(const Target& t, const Row& row) {
    return enabledIf(t.view.logOpen() && modesOf(t).historyShown, engineOf(t).lengthSetting == row.value);
}
// Stricter than widthRule(): reports 1 and 2 are left out too. The "All items" row has the value
// 0, so it is checked when topSetting is 0.
CommandState topRule(const Target& t, const Row& row) {
    const int n = report(t);
    return enabledIf(t.view.logOpen() && noHistory(t) && n != 0 && n != 1 && n != 2 && n != kFilterReport,
                     engineOf(t).topSetting == row.value);
}
// Both sides are turned into bool before comparing, so any nonzero countBytes matches the Bytes
// row (1) and zero the Hits row (0); exactly one of the two is checked.
CommandState countRule(const Target& t, const Row& row) {
    return enabledIf(t.view.logOpen() && noHistory(t), (engineOf(t).countBytes != 0) == (row.value != 0));
}
// The three rows share this rule but not their reports. Off and On are offered for every report
// except 0, 1 and 2; Reverse only for 6, 7 and 13. On report 5, for example, Off and On are
// enabled and Reverse is not. Unlike the width and top rules, this one does not leave out
// kFilterReport.
CommandState sortRule(const Target& t, const Row& row) {
    const int n = report(t);
    const bool reverse = row.id == kSortReverse;
    const bool offered = reverse ? (n == 6 || n == 7 || n == 13) : (n != 0 && n != 1 && n != 2);
    return enabledIf(t.view.logOpen() && noHistory(t) && offered, engineOf(t).sortMode == row.value);
}
// Needs only an open log, so the filter can be switched while a history or a tracking is shown.
// Off and On are told apart as in countRule().
CommandState filterRule(const Target& t, const Row& row) {
    return enabledIf(t.view.logOpen(), (engineOf(t).filterOn != 0) == (row.value != 0));
}
// Checked only when every class is hidden; a partial choice shows in the rows of the single
// classes. No log is needed, since the choice is a kept setting.
CommandState hideRobotsRule(const Target& t, const Row&) { return enabledIf(true, engineOf(t).hideRobots == kAllRobotClasses); }
// row.value is the number of the class, and the check mark tells whether hideRobots holds it.
// Several of these rows can be checked at once.
CommandState robotClassRule(const Target& t, const Row& row) {
    return enabledIf(true, holdsClass(engineOf(t).hideRobots, static_cast<RobotClass>(row.value)));
}
// Can be set before a log is open, since it is one of the load options.
CommandState largeLogsRule(const Target& t, const Row&) { return enabledIf(true, t.view.loadOptions().largeCapacity); }
CommandState countriesRule(const Target& t, const Row&) { return enabledIf(true, t.view.loadOptions().addressCountries); }
CommandState lookUpRule(const Target& t, const Row&) { return enabledIf(true, t.view.looksUpNames()); }
// Enabled only while look-ups run, unlike lookUpRule(), which shows the lasting setting and is
// always enabled.
CommandState cancelLookUpRule(const Target& t, const Row&) { return enabledIf(t.view.lookingUpNames()); }
// Following needs an open log, while keeping snapshots, just below, can be chosen without one.
CommandState followRule(const Target& t, const Row&) { return enabledIf(t.view.logOpen(), t.view.following()); }
CommandState snapshotsRule(const Target& t, const Row&) { return enabledIf(true, t.view.keepsSnapshots()); }
CommandState toolbarRule(const Target& t, const Row&) { return enabledIf(true, t.frame.toolbarShown()); }

// ---- Handlers ------------------------------------------------------------------

void fileOpen(const Target& t, const Row&) { t.app.onFileOpen(); }
// Two rows use this handler, Close and the Ctrl+N command, so a change here affects both keys.
void fileClose(const Target& t, const Row&) { t.view.closeLog(); }
// Passes the place in the list, not a file name; recentRule() is what keeps it below the number of
// recent files.
void openRecent(const Target& t, const Row& row) { t.app.openRecentFile(row.value); }
void appExit(const Target& t, const Row&) { t.app.onAppExit(); }
void appAbout(const Target& t, const Row&) { t.app.onAppAbout(); }
void handbook(const Target& t, const Row&) { t.app.onHandbook(); }
void largeLogs(const Target& t, const Row&) { t.view.toggleLargeLogs(); }
void logFormat(const Target& t, const Row&) { t.view.chooseLineFormat(); }
// Changes the setting and loads the log again, so this can take as long as opening the file.
void addressCountries(const Target& t, const Row&) { t.view.toggleAddressCountries(); }
// Also switches the countries on once a database is chosen.
void addressDatabase(const Target& t, const Row&) { t.view.chooseAddressDatabase(); }
void lookUpNames(const Target& t, const Row&) { t.view.toggleLookUpNames(); }
// Ends the present run only. The setting stays on, so the next load starts look-ups again;
// lookUpNames() is the one that changes the setting.
void cancelLookUp(const Target& t, const Row&) { t.view.cancelLookUp(); }
void copy(const Target& t, const Row&) { t.view.copySelectedLines(); }
void selectAll(const Target& t, const Row&) { t.view.selectAllLines(); }
void find(const Target& t, const Row&) { t.view.openFindBar(); }
void findNext(const Target& t, const Row&) { t.view.findNext(); }
void back(const Target& t, const Row&) { t.view.back(); }
void refresh(const Target& t, const Row&) { t.view.refresh(); }
void followLog(const Target& t, const Row&) { t.view.toggleFollowLog(); }
void keepSnapshots(const Target& t, const Row&) { t.view.toggleKeepSnapshots(); }
// The frame holds the state; the handler hands back the opposite of what toolbarRule() shows as
// checked.
void toolbar(const Target& t, const Row&) { t.frame.setToolbarShown(!t.frame.toolbarShown()); }
void history(const Target& t, const Row&) { t.view.showItemHistory(); }
void subset(const Target& t, const Row&) { t.view.showItemSubset(); }
void tracking(const Target& t, const Row&) { t.view.showItemTracking(); }
void addToFilter(const Target& t, const Row&) { t.view.addSelectedToFilter(); }
void removeFromFilter(const Target& t, const Row&) { t.view.removeSelectedFromFilter(); }
// Hands on tenths of a point, the unit that fontRule() compares with.
void font(const Target& t, const Row& row) { t.view.setReportFontSize(row.value); }
void variableWidth(const Target& t, const Row&) { t.view.toggleVariableWidth(); }
// The value is a number of characters, the same one that widthRule() checks against widthSetting.
void width(const Target& t, const Row& row) { t.view.setWidth(row.value); }
// The value is the highest number of lines, from 1000 to 30000 in the table.
void length(const Target& t, const Row& row) { t.view.setHistoryLength(row.value); }
// The value is a number of items, with 0 standing for all of them.
void top(const Target& t, const Row& row) { t.view.setTop(row.value); }
// Any nonzero value counts bytes, in step with the comparison in countRule().
void count(const Target& t, const Row& row) { t.view.setCountBytes(row.value != 0); }
// The modes are 0 for off, 1 for by name and 2 for by reversed name; headerSortCommand() relies on
// the 1.
void sort(const Target& t, const Row& row) { t.view.setSortMode(row.value); }
void filter(const Target& t, const Row& row) { t.view.setFilter(row.value != 0); }
// Every class, or none when every class was hidden.
void hideRobots(const Target& t, const Row&) {
    // A partial choice counts as not hidden: with two classes hidden, the first use hides all and
    // the second none. The earlier choice of two does not come back.
    t.view.setHiddenRobotClasses(engineOf(t).hideRobots == kAllRobotClasses ? 0 : kAllRobotClasses);
}
void hideRobotClass(const Target& t, const Row& row) {
    // Each class is one bit, and the exclusive or flips just that bit. With bits 0 and 2 set (5),
    // the row of class 1 gives 5 ^ 2 = 7 and the row of class 2 gives 5 ^ 4 = 1. The cast is
    // needed because the arithmetic is done in int.
    t.view.setHiddenRobotClasses(static_cast<int16_t>(engineOf(t).hideRobots ^ (1 << row.value)));
}
// The rules apply at the next load, so the report on screen stays as it is.
void agentRules(const Target& t, const Row&) { t.view.chooseAgentRules(); }
void filterListFile(const Target& t, const Row&) { t.view.chooseFilterListFile(); }

using M = MenuPlace;
using E = Effect;

// The menu and status texts are marked for lupdate (context "Command"); the frame translates them.
// The printing commands exist for their keys (Ctrl+P), but reports are read
// on screen: they have no handler and so are never enabled.
const Command kCommands[] = {
    {kFileOpen, QT_TRANSLATE_NOOP("Command", "&Open ..."), QT_TRANSLATE_NOOP("Command", "Open an existing Log File."), M::File, E::OpensDialog, always, fileOpen, 0, "Ctrl+O"},
    {kFileClose, QT_TRANSLATE_NOOP("Command", "&Close ..."), QT_TRANSLATE_NOOP("Command", "Close the active Log File."), M::File, E::ClosesLog, closeRule, fileClose, 0, "Ctrl+W"},
    {kFileLargeLogs, QT_TRANSLATE_NOOP("Command", "&Large logs"), QT_TRANSLATE_NOOP("Command", "Size the tables from the log file, so that logs of millions of lines load."),
     M::File, E::Toggles, largeLogsRule, largeLogs, 0, nullptr, true},
    {kFileLogFormat, QT_TRANSLATE_NOOP("Command", "Log &Format..."), QT_TRANSLATE_NOOP("Command", "Choose the line format of the logs, or let their first lines tell it."),
     M::File, E::OpensDialog, always, logFormat},
    {kFileAddressCountries, QT_TRANSLATE_NOOP("Command", "Countries of &Addresses"),
     QT_TRANSLATE_NOOP("Command", "Place numeric visitors in countries with a geolocation database."), M::File, E::Toggles, countriesRule,
     addressCountries},
    {kFileAddressDatabase, QT_TRANSLATE_NOOP("Command", "Country &Database ..."), QT_TRANSLATE_NOOP("Command", "Choose the geolocation database (.mmdb or GeoIP .dat)."),
     M::File, E::OpensDialog, always, addressDatabase},
    {kFileLookUpNames, QT_TRANSLATE_NOOP("Command", "Look Up &Names"), QT_TRANSLATE_NOOP("Command", "Look up the host names of numeric visitors after each load."), M::File,
     E::Toggles, lookUpRule, lookUpNames},
    {kFileCancelLookUp, QT_TRANSLATE_NOOP("Command", "Cancel Look-&Up"), QT_TRANSLATE_NOOP("Command", "Stop looking up host names; the names found so far are used."), M::File,
     E::StopsLookUps, cancelLookUpRule, cancelLookUp},
    {kFileFollowLog, QT_TRANSLATE_NOOP("Command", "Follow Lo&g"),
     QT_TRANSLATE_NOOP("Command", "Update the report, history or tracking as lines are added to the log."), M::File, E::Toggles, followRule,
     followLog, 0, nullptr, true},
    {kFileKeepSnapshots, QT_TRANSLATE_NOOP("Command", "Keep &Snapshots"),
     QT_TRANSLATE_NOOP("Command", "Keep a snapshot of big and followed logs, so that the next load reads only what was added."), M::File,
     E::Toggles, snapshotsRule, keepSnapshots},
    {kFileMruFirst, QT_TRANSLATE_NOOP("Command", "Recent File"), QT_TRANSLATE_NOOP("Command", "Open this document"), M::Recent, E::OpensLog, recentRule, openRecent, 0},
    {kFileMruFirst + 1, "", QT_TRANSLATE_NOOP("Command", "Open this document"), M::Recent, E::OpensLog, recentRule, openRecent, 1},
    {kFileMruFirst + 2, "", QT_TRANSLATE_NOOP("Command", "Open this document"), M::Recent, E::OpensLog, recentRule, openRecent, 2},
    {kFileMruFirst + 3, "", QT_TRANSLATE_NOOP("Command", "Open this document"), M::Recent, E::OpensLog, recentRule, openRecent, 3},
    {kFileMruFirst + 4, "", QT_TRANSLATE_NOOP("Command", "Open this document"), M::Recent, E::OpensLog, recentRule, openRecent, 4},
    {kFileMruFirst + 5, "", QT_TRANSLATE_NOOP("Command", "Open this document"), M::Recent, E::OpensLog, recentRule, openRecent, 5},
    {kAppExit, QT_TRANSLATE_NOOP("Command", "E&xit "), QT_TRANSLATE_NOOP("Command", "Quit the Quarvex program."), M::FileEnd, E::Quits, always, appExit, 0, "Ctrl+Q"},
    {kFileNew, QT_TRANSLATE_NOOP("Command", "&New"), QT_TRANSLATE_NOOP("Command", "Create a new document"), M::KeysOnly, E::ClosesLog, closeRule, fileClose, 0, "Ctrl+N"},
    {kFilePrint, QT_TRANSLATE_NOOP("Command", "&Print..."), QT_TRANSLATE_NOOP("Command", "Print the active Report."), M::KeysOnly, E::Nothing, nullptr, nullptr, 0, "Ctrl+P"},
    {kFilePrintPreview, QT_TRANSLATE_NOOP("Command", "Print Pre&view"), QT_TRANSLATE_NOOP("Command", "Display full pages."), M::KeysOnly, E::Nothing, nullptr, nullptr},
    {kFilePrintSetup, QT_TRANSLATE_NOOP("Command", "Print Set&up..."), QT_TRANSLATE_NOOP("Command", "Change the printer and printing options"), M::KeysOnly, E::Nothing, nullptr,
     nullptr},

    {kEditCopy, QT_TRANSLATE_NOOP("Command", "&Copy"), QT_TRANSLATE_NOOP("Command", "Copy the selected lines of the report."), M::Edit, E::CopiesLines, copyRule, copy, 0,
     "Ctrl+C"},
    {kEditSelectAll, QT_TRANSLATE_NOOP("Command", "Select &All"), QT_TRANSLATE_NOOP("Command", "Select every line of the report."), M::Edit, E::SelectsLines, linesRule,
     selectAll, 0, "Ctrl+A"},
    {kEditFind, QT_TRANSLATE_NOOP("Command", "&Find ..."), QT_TRANSLATE_NOOP("Command", "Find a text in the report."), M::Edit, E::OpensFindBar, linesRule, find, 0, "Ctrl+F", true},
    // Without a text to find, Find Next opens the find bar.
    {kEditFindNext, QT_TRANSLATE_NOOP("Command", "Find &Next"), QT_TRANSLATE_NOOP("Command", "Find the next line with the text."), M::Edit, E::OpensFindBar, linesRule,
     findNext, 0, "F3"},

    {kBack, QT_TRANSLATE_NOOP("Command", "<- &Back"), QT_TRANSLATE_NOOP("Command", "Go Back to previous report. "), M::View, E::ShowsReport, backRule, back, 0, "Alt+Left; Backspace"},
    {kRefresh, QT_TRANSLATE_NOOP("Command", "Refresh ..."), QT_TRANSLATE_NOOP("Command", "Refresh the Report after resizing the window. "), M::View, E::ShowsReport, refreshRule,
     refresh, 0, "F5"},
    {kViewToolbar, QT_TRANSLATE_NOOP("Command", "&Toolbar"), QT_TRANSLATE_NOOP("Command", "Show or hide the main toolbar."), M::View, E::Toggles, toolbarRule, toolbar, 0,
     nullptr, true},

    {kHistory, QT_TRANSLATE_NOOP("Command", "History (Left Dbl Clk)"), QT_TRANSLATE_NOOP("Command", "Show complete History for this item."), M::Item, E::ShowsReport,
     historyRule, history},
    {kSubset, QT_TRANSLATE_NOOP("Command", "Subset "), QT_TRANSLATE_NOOP("Command", "Show a Subset History of this item within the current history."), M::Item, E::ShowsReport,
     subsetRule, subset},
    {kTracking, QT_TRANSLATE_NOOP("Command", "Tracking"), QT_TRANSLATE_NOOP("Command", "Track this Item over the whole time period."), M::Item, E::ShowsReport, trackingRule,
     tracking},

    {kFont7, QT_TRANSLATE_NOOP("Command", "7 point"), QT_TRANSLATE_NOOP("Command", "Set the Font Size of the report to 7 points."), M::Font, E::Picks, fontRule, font, 70},
    {kFont8, QT_TRANSLATE_NOOP("Command", "8 point"), QT_TRANSLATE_NOOP("Command", "Set the Font Size of the report to 8 points."), M::Font, E::Picks, fontRule, font, 80},
    {kFont9, QT_TRANSLATE_NOOP("Command", "9 point"), QT_TRANSLATE_NOOP("Command", "Set the Font Size of the report to 9 points."), M::Font, E::Picks, fontRule, font, 90},
    {kFont10, QT_TRANSLATE_NOOP("Command", "10 point"), QT_TRANSLATE_NOOP("Command", "Set the Font Size of the report to 10 points."), M::Font, E::Picks, fontRule, font, 100},
    {kFont11, QT_TRANSLATE_NOOP("Command", "11 point"), QT_TRANSLATE_NOOP("Command", "Set the Font Size of the report to 11 points."), M::Font, E::Picks, fontRule, font, 110},
    {kFont12, QT_TRANSLATE_NOOP("Command", "12 point"), QT_TRANSLATE_NOOP("Command", "Set the Font Size of the report to 12 points."), M::Font, E::Picks, fontRule, font, 120},

    {kWidthVariable, QT_TRANSLATE_NOOP("Command", "Variable"),
     QT_TRANSLATE_NOOP("Command", "Adjust the width of the first column to fit the item, using the fixed value as a maximum."), M::Width,
     E::Toggles, variableWidthRule, variableWidth},
    {kWidth30, QT_TRANSLATE_NOOP("Command", "30 char"), QT_TRANSLATE_NOOP("Command", "Set first column maximum width to 30 characters."), M::Width, E::Picks, widthRule, width,
     30, nullptr, true},
    {kWidth40, QT_TRANSLATE_NOOP("Command", "40 char"), QT_TRANSLATE_NOOP("Command", "Set first column maximum width to 40 characters."), M::Width, E::Picks, widthRule, width,
     40},
    {kWidth50, QT_TRANSLATE_NOOP("Command", "50 char"), QT_TRANSLATE_NOOP("Command", "Set first column maximum width to 50 characters."), M::Width, E::Picks, widthRule, width,
     50},
    {kWidth60, QT_TRANSLATE_NOOP("Command", "60 char"), QT_TRANSLATE_NOOP("Command", "Set first column maximum width to 60 characters."), M::Width, E::Picks, widthRule, width,
     60},
    {kWidth70, QT_TRANSLATE_NOOP("Command", "70 char"), QT_TRANSLATE_NOOP("Command", "Set first column maximum width to 70 characters."), M::Width, E::Picks, widthRule, width,
     70},
    {kWidth80, QT_TRANSLATE_NOOP("Command", "80 char"), QT_TRANSLATE_NOOP("Command", "Set first column maximum width to 80 characters."), M::Width, E::Picks, widthRule, width,
     80},

    {kLength1000, QT_TRANSLATE_NOOP("Command", "1,000  lines"), QT_TRANSLATE_NOOP("Command", "Set Length of Report to 1,000 lines at most."), M::Length, E::Picks, lengthRule,
     length, 1000},
    {kLength2000, QT_TRANSLATE_NOOP("Command", "2,000  lines"), QT_TRANSLATE_NOOP("Command", "Set Length of Report to 2,000 lines at most."), M::Length, E::Picks, lengthRule,
     length, 2000},
    {kLength5000, QT_TRANSLATE_NOOP("Command", "5,000  lines"), QT_TRANSLATE_NOOP("Command", "Set Length of Report to 5,000 lines at most."), M::Length, E::Picks, lengthRule,
     length, 5000},
    {kLength10000, QT_TRANSLATE_NOOP("Command", "10,000  lines"), QT_TRANSLATE_NOOP("Command", "Set Length of Report to 10,000 lines at most."), M::Length, E::Picks, lengthRule,
     length, 10000},
    {kLength20000, QT_TRANSLATE_NOOP("Command", "20,000  lines"), QT_TRANSLATE_NOOP("Command", "Set Length of Report to 20,000 lines at most."), M::Length, E::Picks, lengthRule,
     length, 20000},
    {kLength30000, QT_TRANSLATE_NOOP("Command", "30,000  lines"), QT_TRANSLATE_NOOP("Command", "Set Length of Report to 30,000 lines at most."), M::Length, E::Picks, lengthRule,
     length, 30000},

    {kTop20, QT_TRANSLATE_NOOP("Command", "20  items"), QT_TRANSLATE_NOOP("Command", "Show only the Top 20 items for a summary report."), M::Top, E::Picks, topRule, top, 20},
    {kTop30, QT_TRANSLATE_NOOP("Command", "30  items"), QT_TRANSLATE_NOOP("Command", "Show only the Top 30 items for a summary report."), M::Top, E::Picks, topRule, top, 30},
    {kTop40, QT_TRANSLATE_NOOP("Command", "40  items"), QT_TRANSLATE_NOOP("Command", "Show only the Top 40 items for a summary report."), M::Top, E::Picks, topRule, top, 40},
    {kTop50, QT_TRANSLATE_NOOP("Command", "50  items"), QT_TRANSLATE_NOOP("Command", "Show only the Top 50 items for a summary report."), M::Top, E::Picks, topRule, top, 50},
    {kTop100, QT_TRANSLATE_NOOP("Command", "100  items"), QT_TRANSLATE_NOOP("Command", "Show only the Top 100 items for this summary report."), M::Top, E::Picks, topRule, top,
     100},
    {kTop200, QT_TRANSLATE_NOOP("Command", "200  items"), QT_TRANSLATE_NOOP("Command", "Show only the Top 200 items for this summary report."), M::Top, E::Picks, topRule, top,
     200},
    {kTopAll, QT_TRANSLATE_NOOP("Command", "All items"), QT_TRANSLATE_NOOP("Command", "Show All the items for a summary report."), M::Top, E::Picks, topRule, top, 0,
     nullptr, true},

    {kCountHits, QT_TRANSLATE_NOOP("Command", "&Hits"), QT_TRANSLATE_NOOP("Command", "Show Count as number of Hits to an item. "), M::Count, E::Picks, countRule, count, 0},
    {kCountBytes, QT_TRANSLATE_NOOP("Command", "&Bytes"), QT_TRANSLATE_NOOP("Command", "Show Count as number of Bytes transferred."), M::Count, E::Picks, countRule, count, 1},

    {kSortOff, QT_TRANSLATE_NOOP("Command", "Off"), QT_TRANSLATE_NOOP("Command", "Turn Off the alphabetical Sort.  Rank the data by number of hits."), M::Sort, E::Picks,
     sortRule, sort, 0},
    {kSortOn, QT_TRANSLATE_NOOP("Command", "On"), QT_TRANSLATE_NOOP("Command", "Sort the first column of the summary report in alphabetical order."), M::Sort, E::Picks,
     sortRule, sort, 1},
    {kSortReverse, QT_TRANSLATE_NOOP("Command", "Reverse"), QT_TRANSLATE_NOOP("Command", "Sort on Reversed name."), M::Sort, E::Picks, sortRule, sort, 2},

    {kFilterOff, QT_TRANSLATE_NOOP("Command", "&Off"), QT_TRANSLATE_NOOP("Command", "Turn Off the data Filter."), M::Filter, E::Picks, filterRule, filter, 0},
    {kFilterOn, QT_TRANSLATE_NOOP("Command", "O&n"), QT_TRANSLATE_NOOP("Command", "Turn On the data Filter."), M::Filter, E::Picks, filterRule, filter, 1},
    {kAddToFilter, QT_TRANSLATE_NOOP("Command", "Add Item to Filter"), QT_TRANSLATE_NOOP("Command", "Add this Item to the Filter."), M::Filter, E::ChangesFilter,
     addToFilterRule, addToFilter, 0, nullptr, true},
    {kRemoveFromFilter, QT_TRANSLATE_NOOP("Command", "Remove from Filter"), QT_TRANSLATE_NOOP("Command", "Remove this Item from the Filter."), M::Filter, E::ChangesFilter,
     removeFromFilterRule, removeFromFilter},
    {kHideRobots, QT_TRANSLATE_NOOP("Command", "Hide &Robots"), QT_TRANSLATE_NOOP("Command", "Leave the records of robots and crawlers out of every report."), M::Filter,
     E::Toggles, hideRobotsRule, hideRobots, 0, nullptr, true},
    {kHideRobotClassFirst, QT_TRANSLATE_NOOP("Command", "&Search crawlers"), QT_TRANSLATE_NOOP("Command", "Leave the records of search crawlers out of every report."),
     M::RobotClasses, E::Toggles, robotClassRule, hideRobotClass, int(RobotClass::Search)},
    {kHideRobotClassFirst + 1, QT_TRANSLATE_NOOP("Command", "&AI crawlers and fetchers"),
     QT_TRANSLATE_NOOP("Command", "Leave the records of AI crawlers and fetchers out of every report."), M::RobotClasses, E::Toggles, robotClassRule,
     hideRobotClass, int(RobotClass::AI)},
    {kHideRobotClassFirst + 2, QT_TRANSLATE_NOOP("Command", "S&EO and monitoring"),
     QT_TRANSLATE_NOOP("Command", "Leave the records of SEO and monitoring robots out of every report."), M::RobotClasses, E::Toggles, robotClassRule,
     hideRobotClass, int(RobotClass::Seo)},
    {kHideRobotClassFirst + 3, QT_TRANSLATE_NOOP("Command", "&Feed readers"), QT_TRANSLATE_NOOP("Command", "Leave the records of feed readers out of every report."),
     M::RobotClasses, E::Toggles, robotClassRule, hideRobotClass, int(RobotClass::Feeds)},
    {kHideRobotClassFirst + 4, QT_TRANSLATE_NOOP("Command", "&Tools and libraries"),
     QT_TRANSLATE_NOOP("Command", "Leave the records of tools and libraries out of every report."), M::RobotClasses, E::Toggles, robotClassRule,
     hideRobotClass, int(RobotClass::Tools)},
    {kHideRobotClassFirst + 5, QT_TRANSLATE_NOOP("Command", "Security s&canners"),
     QT_TRANSLATE_NOOP("Command", "Leave the records of security scanners out of every report."), M::RobotClasses, E::Toggles, robotClassRule,
     hideRobotClass, int(RobotClass::Scanners)},
    {kHideRobotClassLast, QT_TRANSLATE_NOOP("Command", "&Other robots"), QT_TRANSLATE_NOOP("Command", "Leave the records of the other robots out of every report."),
     M::RobotClasses, E::Toggles, robotClassRule, hideRobotClass, int(RobotClass::Other)},
    {kAgentRules, QT_TRANSLATE_NOOP("Command", "&Agent Rules..."), QT_TRANSLATE_NOOP("Command", "Choose the agent rules file that the next load classifies agents by."),
     M::Filter, E::OpensDialog, always, agentRules},
    {kFilterListFile, QT_TRANSLATE_NOOP("Command", "Filter List &File..."),
     QT_TRANSLATE_NOOP("Command", "Choose where the filter list is kept: beside each log, or in one file for every log."), M::Filter,
     E::OpensDialog, always, filterListFile},

    {kHelpHandbook, QT_TRANSLATE_NOOP("Command", "Quarvex &Handbook"), QT_TRANSLATE_NOOP("Command", "Open the handbook of the program."), M::Help, E::OpensDialog, always,
     handbook, 0, "F1"},
    {kAppAbout, QT_TRANSLATE_NOOP("Command", "&About Quarvex"), QT_TRANSLATE_NOOP("Command", "Display program information, version number and copyright"), M::Help,
     E::OpensDialog, always, appAbout, 0, nullptr, true},
};

// Class ids have to be consecutive, as the table forms them by adding to kHideRobotClassFirst.
// This compares only the range of ids with the number of classes: a new class also needs its own
// row in the table.
static_assert(kHideRobotClassLast - kHideRobotClassFirst + 1 == kRobotClasses, "one command per robot class");

// A 0 marks a break between groups and is no command id, so code that walks this list has to test
// for it before calling findCommand().
constexpr int kPopupItems[] = {kHistory, kSubset, kTracking, 0, kAddToFilter, kRemoveFromFilter, 0, kRefresh};
// Ids in toolbar order, without breaks. Each is also a row of kCommands, from which its texts,
// rule and handler come.
constexpr int kToolbarItems[] = {kFileOpen, kBack, kRefresh, kFilterOff, kFilterOn, kEditFind};

}  // namespace

// The handler is tested first: a row without one, like those for printing, is disabled whatever
// its rule says, and its null rule is never called. A row with a handler but no rule gets the
// default state, the same that always() returns.
CommandState Command::stateIn(const CommandTarget& target) const {
    if (!run) return {false, false};
    return rule ? rule(target, *this) : CommandState{};
}

// Searches from the start and returns the first match, so ids must be unique. The pointer leads
// into the constant table and stays valid for the whole run; an unknown id gives null, which the
// caller has to test unless the id is surely in the table.
const Command* findCommand(int id) {
    for (const Command& command : kCommands)
        if (command.id == id) return &command;
    return nullptr;
}

// The spans view constant arrays and copy nothing, so they may be kept. This one gives the rows in
// the order of the table, so moving a row there changes the order that callers see.
std::span<const Command> allCommands() { return kCommands; }
std::span<const int> popupMenuItems() { return kPopupItems; }
std::span<const int> toolbarItems() { return kToolbarItems; }

// Only picks the command for a click on a column header; the caller has to run it. A column other
// than the item's goes back to ranking. On the item column of report 6, mode 0 leads to On, 1 to
// Reverse and 2 to On again, so clicks alternate; on report 5, where Reverse is not offered, the
// answer is On each time.
int headerSortCommand(const CommandTarget& target, bool itemColumn) {
    if (!itemColumn) return kSortOff;
    // Asks the command's own rule instead of repeating its report numbers, so the header and the
    // menu agree. The result needs no null test because kSortReverse has a row in the table.
    const bool reverseOffered = findCommand(kSortReverse)->stateIn(target).enabled;
    return engineOf(target).sortMode == 1 && reverseOffered ? kSortReverse : kSortOn;
}

}  // namespace quarvex::app
