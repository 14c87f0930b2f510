#include "cli/cli_options.h"

#include <cstdlib>
#include <cstring>

#include "reports/report_table.h"

namespace quarvex::cli {

namespace {

bool parseNumber(const std::string& text, int low, int high, int& out) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    int value = std::atoi(text.c_str());
    if (value < low || value > high) return false;
    out = value;
    return true;
}

bool parseItem(const std::string& text, ItemRef& item) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    item.report = reportNumberOf(text.substr(0, colon));
    item.name = text.substr(colon + 1);
    return item.report >= 0 && !item.name.empty();
}

}  // namespace

const char* const kUsage =
    "usage: quarvex-cli [options] LOGFILE\n"
    "  --report R          report number 0-20 or name (general, days, hours, files, filetypes,\n"
    "                      codes, visitors, domains, domtypes, countries, unknowns, usernames,\n"
    "                      referrals, newsgroups, searches, keywords, filter, agents, browsers,\n"
    "                      systems, robots); default general\n"
    "  --kinds             print the report kinds list instead of a report\n"
    "  --top N             show only the top N items (0 = all)\n"
    "  --width N           first column width, 30-80 (default 40)\n"
    "  --fixed-width       first column always --width wide\n"
    "  --sort off|on|reverse\n"
    "  --bytes             count bytes instead of hits\n"
    "  --filter on|off     (default on)\n"
    "  --length N          history length limit, 1000-30000 (default 10000)\n"
    "  --subkind TEXT      file type, domain type or country of reports 3, 6 and 7\n"
    "  --history R:NAME    history of item NAME of report R\n"
    "  --subset R:NAME     narrow the history by a second item (repeatable)\n"
    "  --continue          print the continuations of a history cut by its length limit\n"
    "  --tracking R:NAME   tracking of item NAME of report R over every day\n"
    "  --add-filter NAME   put NAME into the filter (repeatable)\n"
    "  --remove-filter NAME  take NAME out of the filter (repeatable)\n"
    "  --capacity standard|large  table sizes (default standard)\n"
    "  --hide-robots       leave the records of robot agents out of every report\n"
    "  --agent-rules FILE  ua-parser rules file (default /usr/share/uap-core/regexes.yaml)\n"
    "  --title             print the report's title first\n"
    "  --tags              print each line as its tag, a tab and the text\n";

int reportNumberOf(const std::string& text) {
    int number = -1;
    if (parseNumber(text, 0, kReportCount - 1, number)) return number;
    return reportNamed(text);
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    auto value = [&](int& i, const char* option, std::string& out) {
        if (i + 1 >= argc) {
            error = std::string("option ") + option + " needs a value";
            return false;
        }
        out = argv[++i];
        return true;
    };
    auto invalid = [&](const char* option, const std::string& text) {
        error = std::string("invalid value for ") + option + ": " + text;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string text;
        if (arg == "--kinds") options.kinds = true;
        else if (arg == "--fixed-width") options.fixedWidth = true;
        else if (arg == "--bytes") options.bytes = true;
        else if (arg == "--continue") options.continueHistory = true;
        else if (arg == "--title") options.title = true;
        else if (arg == "--tags") options.tags = true;
        else if (arg == "--hide-robots") options.hideRobots = true;
        else if (arg == "--report") {
            if (!value(i, "--report", text)) return false;
            options.report = reportNumberOf(text);
            if (options.report < 0) return invalid("--report", text);
        } else if (arg == "--top") {
            if (!value(i, "--top", text)) return false;
            if (!parseNumber(text, 0, 32767, options.top)) return invalid("--top", text);
        } else if (arg == "--width") {
            if (!value(i, "--width", text)) return false;
            if (!parseNumber(text, 30, 80, options.width)) return invalid("--width", text);
        } else if (arg == "--length") {
            if (!value(i, "--length", text)) return false;
            if (!parseNumber(text, 1000, 30000, options.length)) return invalid("--length", text);
        } else if (arg == "--sort") {
            if (!value(i, "--sort", text)) return false;
            if (text == "off") options.sortMode = 0;
            else if (text == "on") options.sortMode = 1;
            else if (text == "reverse") options.sortMode = 2;
            else return invalid("--sort", text);
        } else if (arg == "--filter") {
            if (!value(i, "--filter", text)) return false;
            if (text == "on") options.filterOn = true;
            else if (text == "off") options.filterOn = false;
            else return invalid("--filter", text);
        } else if (arg == "--capacity") {
            if (!value(i, "--capacity", text)) return false;
            if (text == "standard") options.largeCapacity = false;
            else if (text == "large") options.largeCapacity = true;
            else return invalid("--capacity", text);
        } else if (arg == "--agent-rules") {
            if (!value(i, "--agent-rules", options.agentRules)) return false;
        } else if (arg == "--subkind") {
            if (!value(i, "--subkind", options.subKind)) return false;
        } else if (arg == "--history" || arg == "--subset" || arg == "--tracking") {
            if (!value(i, arg.c_str(), text)) return false;
            ItemRef item;
            if (!parseItem(text, item)) return invalid(arg.c_str(), text);
            if (arg == "--history") {
                options.history = true;
                options.historyItem = item;
            } else if (arg == "--subset") {
                options.subsets.push_back(item);
            } else {
                options.tracking = true;
                options.trackingItem = item;
            }
        } else if (arg == "--add-filter" || arg == "--remove-filter") {
            if (!value(i, arg.c_str(), text)) return false;
            options.filterChanges.emplace_back(arg == "--add-filter", text);
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            error = "unknown option: " + arg;
            return false;
        } else if (options.logPath.empty()) {
            options.logPath = arg;
        } else {
            error = "more than one log file given";
            return false;
        }
    }
    if (options.logPath.empty()) {
        error = "no log file given";
        return false;
    }
    if (!options.subsets.empty() && !options.history) {
        error = "--subset needs --history";
        return false;
    }
    if (options.history && options.tracking) {
        error = "--history and --tracking exclude each other";
        return false;
    }
    return true;
}

}  // namespace quarvex::cli
