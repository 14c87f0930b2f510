// Command-line options of quarvex-cli.
#pragma once

#include <string>
#include <vector>

#include "engine/base/limits.h"

namespace quarvex::cli {

// Exit statuses of quarvex-cli; the help text and the manual list them all.
constexpr int kExitLoadFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoItem = 3;
constexpr int kExitNoRecord = 4;
constexpr int kExitSaveFailed = 5;

// An item of a report: "R:NAME", R a report number or name.
struct ItemRef {
    int report = -1;
    std::string name;
};

struct Options {
    std::string logPath;
    bool help = false;
    bool version = false;
    // Read no configuration file.
    bool noConfig = false;
    // The other files of the log ("-" is the standard input).
    std::vector<std::string> morePaths;
    // --log-format: a preset name or an Apache or nginx format string.
    std::string logFormat;
    int report = 0;
    bool kinds = false;
    // --top as given, -1 when not: the HTML page then shows its default number of rows.
    int top = -1;
    int width = 40;
    bool fixedWidth = false;
    int sortMode = 0;
    bool bytes = false;
    bool filterOn = true;
    int length = 10000;
    std::string subKind = "*";
    bool history = false;
    ItemRef historyItem;
    std::vector<ItemRef> subsets;
    bool continueHistory = false;
    bool tracking = false;
    ItemRef trackingItem;
    // Filter changes in the order given: true adds, false removes.
    std::vector<std::pair<bool, std::string>> filterChanges;
    bool title = false;
    bool tags = false;
    bool largeCapacity = false;
    // Output: text, csv, json or html (when not given, by the extension of the
    // output file); to standard output when no path is given.
    std::string format;
    std::string outputPath;
    // The period of the reports as given; empty for the log's first or last record.
    std::string from, to;
    // Where the records go with their classification; "-" for standard output.
    std::string exportPath;
    int16_t hideRobots = 0;  // the robot classes whose records are left out
    // CSV cells as they are, without the guard against spreadsheet formulas.
    bool csvRaw = false;
    // --site: the sites the reports cover; empty for every site.
    std::vector<std::string> sites;
    // --own-site: further names of the site's own.
    std::vector<std::string> ownSites;
    // The file types that are pages; empty for the default list.
    std::string pageTypes;
    // The order of the visitor activity (an ActivityOrder).
    int activityOrder = 0;
    std::string agentRules;  // empty: the rules at their Debian path
    // Countries of numeric addresses; an empty database is the default one.
    bool geoip = false;
    std::string geoipDatabase;
    // Look up the host names of numeric visitors.
    bool resolve = false;
    // 0: the cores the process may use, at most 16.
    int threads = 0;
    // --filter-file: the filter list file instead of the one in the log's folder.
    std::string filterFile;
    // --keep: keep a snapshot of the log after the report.
    bool keepSnapshot = false;
    // --follow: the report again whenever the log changed, every `interval` seconds at most.
    bool follow = false;
    int interval = kDefaultFollowSeconds;
};

// Report number of a name or number text, -1 when it is neither.
int reportNumberOf(const std::string& text);

// Parses argv; on failure returns false with the reason in `error`.
// --help and --version succeed without a log file.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

// The whole --help text, for standard output.
std::string helpText();
// The one usage line and a pointer to --help, for standard error.
extern const char* const kUsageHint;

}  // namespace quarvex::cli
