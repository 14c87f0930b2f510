// Command ids, their menu and status texts, and the state an update rule gives them.
#pragma once

#include <span>

namespace quarvex::app {

enum CommandId : int {
    // Framework commands.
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
    // Table sizes for logs of millions of lines.
    kFileLargeLogs = 32850,
    // The line format of the logs.
    kFileLogFormat = 32851,
    // Countries and host names of numeric visitors.
    kFileAddressCountries = 32855,
    kFileAddressDatabase = 32856,
    kFileLookUpNames = 32857,
    kFileCancelLookUp = 32858,

    // Report browser.
    kHistory = 32815,
    kSubset = 32830,
    kTracking = 32833,
    kAddToFilter = 32813,
    kRemoveFromFilter = 32814,
    kRefresh = 32817,
    kBack = 32831,

    // Font sizes.
    kFont7 = 32824,
    kFont8 = 32786,
    kFont9 = 32787,
    kFont10 = 32788,
    kFont11 = 32789,
    kFont12 = 32790,

    // First column width.
    kWidthVariable = 32825,
    kWidth30 = 32818,
    kWidth40 = 32819,
    kWidth50 = 32820,
    kWidth60 = 32821,
    kWidth70 = 32822,
    kWidth80 = 32823,

    // History length.
    kLength1000 = 32836,
    kLength2000 = 32840,
    kLength5000 = 32839,
    kLength10000 = 32837,
    kLength20000 = 32838,
    kLength30000 = 32844,

    // Top N.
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
};

inline constexpr int kRecentFileCount = kFileMruLast - kFileMruFirst + 1;

struct CommandInfo {
    int id;
    const char* menuText;
    const char* statusText;
    // The setting the command picks (font tenths, characters, lines, items, mode).
    int value;
    // The item carries a check mark rule.
    bool checkable;
};

// What an update rule decides for one command. A command starts enabled when
// some class handles it, unchecked, and the rule changes what it knows.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

const CommandInfo* findCommand(int id);
std::span<const CommandInfo> allCommands();

// The items of each settings menu, in menu order; 0 stands for a separator.
std::span<const int> editMenu();
std::span<const int> fontMenu();
std::span<const int> widthMenu();
std::span<const int> lengthMenu();
std::span<const int> topMenu();
std::span<const int> countMenu();
std::span<const int> sortMenu();
std::span<const int> filterMenu();
// The pop-up menu of the report list.
std::span<const int> popupMenuItems();

}  // namespace quarvex::app
