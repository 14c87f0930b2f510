#include "app/commands.h"

#include <array>

namespace quarvex::app {

namespace {

constexpr CommandInfo kCommands[] = {
    {kFileNew, "&New", "Create a new document", 0, false},
    {kFileOpen, "&Open ...", "Open an existing Log File.", 0, false},
    {kFileClose, "&Close ...", "Close the active Log File.", 0, false},
    {kFilePrintSetup, "Print Set&up...", "Change the printer and printing options", 0, false},
    {kFilePrint, "&Print...", "Print the active Report.", 0, false},
    {kFilePrintPreview, "Print Pre&view", "Display full pages.", 0, false},
    {kEditCopy, "&Copy", "Copy the selected lines of the report.", 0, false},
    {kEditSelectAll, "Select &All", "Select every line of the report.", 0, false},
    {kEditFind, "&Find ...", "Find a text in the report.", 0, false},
    {kEditFindNext, "Find &Next", "Find the next line with the text.", 0, false},
    {kAppAbout, "&About Quarvex", "Display program information, version number and copyright", 0, false},
    {kAppExit, "E&xit ", "Quit the Quarvex program.", 0, false},
    {kFileLogFormat, "Log &Format...", "Choose the line format of the logs, or let their first lines tell it.", 0,
     false},
    {kFileLargeLogs, "&Large logs", "Size the tables from the log file, so that logs of millions of lines load.", 0,
     true},
    {kFileAddressCountries, "Countries of &Addresses", "Place numeric visitors in countries with a geolocation database.",
     0, true},
    {kFileAddressDatabase, "Country &Database ...", "Choose the geolocation database (.mmdb or GeoIP .dat).", 0, false},
    {kFileLookUpNames, "Look Up &Names", "Look up the host names of numeric visitors after each load.", 0, true},
    {kFileCancelLookUp, "&Cancel Look-Up", "Stop looking up host names; the names found so far are used.", 0, false},

    {kHistory, "History (Left Dbl Clk)", "Show complete History for this item.", 0, false},
    {kSubset, "Subset ", "Show a Subset History of this item within the current history.", 0, false},
    {kTracking, "Tracking", "Track this Item over the whole time period.", 0, false},
    {kAddToFilter, "Add Item to Filter", "Add this Item to the Filter.", 0, false},
    {kRemoveFromFilter, "Remove from Filter", "Remove this Item from the Filter.", 0, false},
    {kRefresh, "Refresh ...", "Refresh the Report after resizing the window. ", 0, false},
    {kBack, "<- &Back", "Go Back to previous report. ", 0, false},

    {kFont7, "7 point", "Set the Font Size of the report to 7 points.", 70, true},
    {kFont8, "8 point", "Set the Font Size of the report to 8 points.", 80, true},
    {kFont9, "9 point", "Set the Font Size of the report to 9 points.", 90, true},
    {kFont10, "10 point", "Set the Font Size of the report to 10 points.", 100, true},
    {kFont11, "11 point", "Set the Font Size of the report to 11 points.", 110, true},
    {kFont12, "12 point", "Set the Font Size of the report to 12 points.", 120, true},

    {kWidthVariable, "Variable",
     "Adjust the width of the first column to fit the item, using the fixed value as a maximum.", 0, true},
    {kWidth30, "30 char", "Set first column maximum width to 30 characters.", 30, true},
    {kWidth40, "40 char", "Set first column maximum width to 40 characters.", 40, true},
    {kWidth50, "50 char", "Set first column maximum width to 50 characters.", 50, true},
    {kWidth60, "60 char", "Set first column maximum width to 60 characters.", 60, true},
    {kWidth70, "70 char", "Set first column maximum width to 70 characters.", 70, true},
    {kWidth80, "80 char", "Set first column maximum width to 80 characters.", 80, true},

    {kLength1000, "1,000  lines", "Set Length of Report to 1,000 lines at most.", 1000, true},
    {kLength2000, "2,000  lines", "Set Length of Report to 2,000 lines at most.", 2000, true},
    {kLength5000, "5,000  lines", "Set Length of Report to 5,000 lines at most.", 5000, true},
    {kLength10000, "10,000  lines", "Set Length of Report to 10,000 lines at most.", 10000, true},
    {kLength20000, "20,000  lines", "Set Length of Report to 20,000 lines at most.", 20000, true},
    {kLength30000, "30,000  lines", "Set Length of Report to 30,000 lines at most.", 30000, true},

    {kTop20, "20  items", "Show only the Top 20 items for a summary report.", 20, true},
    {kTop30, "30  items", "Show only the Top 30 items for a summary report.", 30, true},
    {kTop40, "40  items", "Show only the Top 40 items for a summary report.", 40, true},
    {kTop50, "50  items", "Show only the Top 50 items for a summary report.", 50, true},
    {kTop100, "100  items", "Show only the Top 100 items for this summary report.", 100, true},
    {kTop200, "200  items", "Show only the Top 200 items for this summary report.", 200, true},
    {kTopAll, "All items", "Show All the items for a summary report.", 0, true},

    {kCountHits, "&Hits", "Show Count as number of Hits to an item. ", 0, true},
    {kCountBytes, "&Bytes", "Show Count as number of Bytes transferred.", 1, true},

    {kSortOff, "Off", "Turn Off the alphabetical Sort.  Rank the data by number of hits.", 0, true},
    {kSortOn, "On", "Sort the first column of the summary report in alphabetical order.", 1, true},
    {kSortReverse, "Reverse", "Sort on Reversed name.", 2, true},

    {kFilterOff, "&Off", "Turn Off the data Filter.", 0, true},
    {kFilterOn, "O&n", "Turn On the data Filter.", 1, true},
    {kHideRobots, "Hide &Robots", "Leave the records of robots and crawlers out of every report.", 0, true},
    {kAgentRules, "&Agent Rules...", "Choose the agent rules file that the next load classifies agents by.", 0,
     false},
};

constexpr int kEditItems[] = {kEditCopy, kEditSelectAll, 0, kEditFind, kEditFindNext};
constexpr int kFontItems[] = {kFont7, kFont8, kFont9, kFont10, kFont11, kFont12};
constexpr int kWidthItems[] = {kWidthVariable, 0, kWidth30, kWidth40, kWidth50, kWidth60, kWidth70, kWidth80};
constexpr int kLengthItems[] = {kLength1000, kLength2000, kLength5000, kLength10000, kLength20000, kLength30000};
constexpr int kTopItems[] = {kTop20, kTop30, kTop40, kTop50, kTop100, kTop200, 0, kTopAll};
constexpr int kCountItems[] = {kCountHits, kCountBytes};
constexpr int kSortItems[] = {kSortOff, kSortOn, kSortReverse};
constexpr int kFilterItems[] = {kFilterOff, kFilterOn, 0, kHideRobots, kAgentRules};
constexpr int kPopupItems[] = {kHistory, kSubset, kTracking, 0, kAddToFilter, kRemoveFromFilter, 0, kRefresh};

}  // namespace

const CommandInfo* findCommand(int id) {
    for (const CommandInfo& command : kCommands)
        if (command.id == id) return &command;
    return nullptr;
}

std::span<const CommandInfo> allCommands() { return kCommands; }

std::span<const int> editMenu() { return kEditItems; }
std::span<const int> fontMenu() { return kFontItems; }
std::span<const int> widthMenu() { return kWidthItems; }
std::span<const int> lengthMenu() { return kLengthItems; }
std::span<const int> topMenu() { return kTopItems; }
std::span<const int> countMenu() { return kCountItems; }
std::span<const int> sortMenu() { return kSortItems; }
std::span<const int> filterMenu() { return kFilterItems; }
std::span<const int> popupMenuItems() { return kPopupItems; }

}  // namespace quarvex::app
