// The table of the program's commands: one row per command with its id, its
// menu and status texts, its keys, its place in the menus, what it does, its
// update rule and its handler. The frame makes its menus, keys and routing
// from the rows alone, so a command without a handler is never enabled.
#pragma once

#include <span>

namespace quarvex::app {

class CMainFrame;
class CQuarvexApp;
class CQuarvexView;

enum CommandId : int {
    kFileNew = 57600,
    kFileOpen = 57601,
    kFileClose = 57602,
    kFilePrintSetup = 57606,
    kFilePrint = 57607,
    kFilePrintPreview = 57609,
    kFileMruFirst = 57616,
    kFileMruLast = 57621,
    kEditCopy = 57634,
    kEditFind = 57636,
    kEditFindNext = 57637,
    kEditSelectAll = 57642,
    kAppAbout = 57664,
    kAppExit = 57665,
    kHelpHandbook = 57670,
    kFileLargeLogs = 32850,
    kFileLogFormat = 32851,
    kFileAddressCountries = 32855,
    kFileAddressDatabase = 32856,
    kFileLookUpNames = 32857,
    kFileCancelLookUp = 32858,
    kViewToolbar = 32859,

    kHistory = 32815,
    kSubset = 32830,
    kTracking = 32833,
    kAddToFilter = 32813,
    kRemoveFromFilter = 32814,
    kRefresh = 32817,
    kBack = 32831,

    kFont7 = 32824,
    kFont8 = 32786,
    kFont9 = 32787,
    kFont10 = 32788,
    kFont11 = 32789,
    kFont12 = 32790,

    kWidthVariable = 32825,
    kWidth30 = 32818,
    kWidth40 = 32819,
    kWidth50 = 32820,
    kWidth60 = 32821,
    kWidth70 = 32822,
    kWidth80 = 32823,

    kLength1000 = 32836,
    kLength2000 = 32840,
    kLength5000 = 32839,
    kLength10000 = 32837,
    kLength20000 = 32838,
    kLength30000 = 32844,

    kTop20 = 32846,
    kTop30 = 32797,
    kTop40 = 32796,
    kTop50 = 32794,
    kTop100 = 32842,
    kTop200 = 32843,
    kTopAll = 32798,

    kCountHits = 32847,
    kCountBytes = 32848,

    kSortOff = 32806,
    kSortOn = 32805,
    kSortReverse = 32828,

    kFilterOff = 32808,
    kFilterOn = 32807,
    kHideRobots = 32853,
    kAgentRules = 32854,
    kFilterListFile = 32867,
    kFileFollowLog = 32868,
    kFileKeepSnapshots = 32869,
    // One per robot class, in class order.
    kHideRobotClassFirst = 32860,
    kHideRobotClassLast = 32866,
};

inline constexpr int kRecentFileCount = kFileMruLast - kFileMruFirst + 1;

// The menu a command sits in. Keys only: reached by its keys, in no menu.
enum class MenuPlace { File, Recent, FileEnd, Edit, View, Item, Font, Width, Length, Top, Count, Sort, Filter, RobotClasses, Help, KeysOnly };

// What a command does, as a user would see it; the command-table test checks it.
enum class Effect {
    Nothing,         // offered nowhere and never enabled (printing)
    OpensDialog,     // a dialog or file chooser opens
    OpensLog,        // a log is loaded
    ClosesLog,       // the log is let go and the lists go
    Toggles,         // a switch: its check mark turns over
    Picks,           // one of the choices of its menu: its mark is set, the others cleared
    ShowsReport,     // the report list is filled again
    ChangesFilter,   // the item leaves the report or the history is shown again
    CopiesLines,     // the clipboard gets the selected lines
    SelectsLines,    // every line is selected
    OpensFindBar,    // the find bar shows
    StopsLookUps,    // the look-ups of host names end
    Quits,           // the window closes
};

// What an update rule decides for one command.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

// What the handlers and rules work on.
struct CommandTarget {
    CMainFrame& frame;
    CQuarvexView& view;
    CQuarvexApp& app;
};

struct Command;
using CommandRule = CommandState (*)(const CommandTarget&, const Command&);
using CommandHandler = void (*)(const CommandTarget&, const Command&);

struct Command {
    int id;
    const char* menuText;
    const char* statusText;
    MenuPlace menu;
    Effect effect;
    CommandRule rule;
    CommandHandler run;
    // The setting the command picks (font tenths, characters, lines, items, mode, entry).
    int value = 0;
    // The keys, in portable text, the first shown in the menu ("Alt+Left; Backspace"); null for none.
    const char* keys = nullptr;
    // A separator goes before the item in its menu.
    bool separatorBefore = false;

    bool checkable() const { return effect == Effect::Toggles || effect == Effect::Picks; }
    // A handler's absence is a command that nothing can start.
    CommandState stateIn(const CommandTarget& target) const;
};

const Command* findCommand(int id);
std::span<const Command> allCommands();
// The pop-up menu of the report list, in menu order; 0 stands for a separator.
std::span<const int> popupMenuItems();
// The main toolbar, in order.
std::span<const int> toolbarItems();
// The Sort command a click on a summary report's header runs: a count column
// ranks by count; the item column sorts by name, and where Reverse is offered
// a click on an item column sorted by name sorts by reversed name and back.
int headerSortCommand(const CommandTarget& target, bool itemColumn);

}  // namespace quarvex::app
