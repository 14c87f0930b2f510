#include "cli/cli_options.h"

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <getopt.h>

#include "engine/base/limits.h"
#include "engine/reading/log_format.h"
#include "reports/report_table.h"

namespace quarvex::cli {

namespace {

// Codes of the long options that have no short form.
enum LongOnly : int {
    kOptKinds = 256,
    kOptWidth,
    kOptFixedWidth,
    kOptSort,
    kOptFilter,
    kOptLength,
    kOptSubKind,
    kOptHistory,
    kOptSubset,
    kOptContinue,
    kOptTracking,
    kOptAddFilter,
    kOptRemoveFilter,
    kOptCapacity,
    kOptThreads,
    kOptTags,
    kOptFormat,
    kOptFrom,
    kOptTo,
    kOptExportRecords,
    kOptLogFormat,
    kOptHideRobots,
    kOptAgentRules,
    kOptGeoip,
    kOptResolve,
};

// A leading ':' makes getopt_long tell a missing value (':') from an unknown option ('?').
const char kShortOptions[] = ":hVr:n:bto:";

const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"report", required_argument, nullptr, 'r'},
    {"kinds", no_argument, nullptr, kOptKinds},
    {"top", required_argument, nullptr, 'n'},
    {"width", required_argument, nullptr, kOptWidth},
    {"fixed-width", no_argument, nullptr, kOptFixedWidth},
    {"sort", required_argument, nullptr, kOptSort},
    {"bytes", no_argument, nullptr, 'b'},
    {"filter", required_argument, nullptr, kOptFilter},
    {"length", required_argument, nullptr, kOptLength},
    {"subkind", required_argument, nullptr, kOptSubKind},
    {"history", required_argument, nullptr, kOptHistory},
    {"subset", required_argument, nullptr, kOptSubset},
    {"continue", no_argument, nullptr, kOptContinue},
    {"tracking", required_argument, nullptr, kOptTracking},
    {"add-filter", required_argument, nullptr, kOptAddFilter},
    {"remove-filter", required_argument, nullptr, kOptRemoveFilter},
    {"capacity", required_argument, nullptr, kOptCapacity},
    {"threads", required_argument, nullptr, kOptThreads},
    {"title", no_argument, nullptr, 't'},
    {"tags", no_argument, nullptr, kOptTags},
    {"format", required_argument, nullptr, kOptFormat},
    {"output", required_argument, nullptr, 'o'},
    {"from", required_argument, nullptr, kOptFrom},
    {"to", required_argument, nullptr, kOptTo},
    {"export-records", required_argument, nullptr, kOptExportRecords},
    {"log-format", required_argument, nullptr, kOptLogFormat},
    {"hide-robots", no_argument, nullptr, kOptHideRobots},
    {"agent-rules", required_argument, nullptr, kOptAgentRules},
    {"geoip", optional_argument, nullptr, kOptGeoip},
    {"resolve", no_argument, nullptr, kOptResolve},
    {nullptr, 0, nullptr, 0},
};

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

// One of the words of an option's value; its position in `words` is the setting.
template <size_t N>
bool parseWord(const std::string& text, const char* const (&words)[N], int& out) {
    for (size_t i = 0; i < N; ++i)
        if (text == words[i]) {
            out = static_cast<int>(i);
            return true;
        }
    return false;
}

const char* const kSortWords[] = {"off", "on", "reverse"};
const char* const kOffOn[] = {"off", "on"};
const char* const kCapacityWords[] = {"standard", "large"};
const char* const kFormatWords[] = {"text", "csv", "json", "html"};

// The long name of an option, for messages; every short option has one.
std::string longName(int code) {
    for (const option& o : kLongOptions)
        if (o.val == code) return std::string("--") + o.name;
    return "?";
}

// The long options `name` (without "--") abbreviates, as getopt_long takes
// abbreviations; an exact name is the one option.
std::vector<std::string> optionsNamed(const std::string& name) {
    std::vector<std::string> found;
    for (const option& o : kLongOptions) {
        if (!o.name) break;
        if (name == o.name) return {o.name};
        if (std::string_view(o.name).starts_with(name)) found.push_back(o.name);
    }
    return found;
}

// The message of an option getopt_long refused: unknown or ambiguous ('?'),
// or without its value (':'). `arg` is the argument it stopped at; a short
// option may sit in a cluster (-bx).
std::string wrongOption(int code, const std::string& arg) {
    const bool isLong = arg.starts_with("--");
    const std::string name = isLong ? arg.substr(0, arg.find('=')) : std::string("-") + static_cast<char>(optopt);
    if (code == ':') return "option " + name + " needs a value";
    if (isLong && optopt != 0) return "option " + name + " takes no value";
    if (const std::vector<std::string> found = isLong ? optionsNamed(name.substr(2)) : std::vector<std::string>{};
        found.size() > 1) {
        std::string message = "option '" + name + "' is ambiguous; possibilities:";
        for (const std::string& candidate : found) message += " '--" + candidate + "'";
        return message;
    }
    return "unknown option: " + name;
}

// Sets the option `code` from its value `text`; false when the value is refused.
bool applyOption(int code, const std::string& text, Options& options) {
    int word = 0;
    ItemRef item;
    switch (code) {
        case 'h': options.help = true; return true;
        case 'V': options.version = true; return true;
        case kOptKinds: options.kinds = true; return true;
        case kOptFixedWidth: options.fixedWidth = true; return true;
        case 'b': options.bytes = true; return true;
        case kOptContinue: options.continueHistory = true; return true;
        case 't': options.title = true; return true;
        case kOptTags: options.tags = true; return true;
        case kOptResolve: options.resolve = true; return true;
        case 'r':
            options.report = reportNumberOf(text);
            return options.report >= 0;
        case 'n': return parseNumber(text, 0, 32767, options.top);
        case kOptWidth: return parseNumber(text, 30, 80, options.width);
        case kOptLength: return parseNumber(text, 1000, 30000, options.length);
        case kOptSort: return parseWord(text, kSortWords, options.sortMode);
        case kOptFilter:
            if (!parseWord(text, kOffOn, word)) return false;
            options.filterOn = word == 1;
            return true;
        case kOptCapacity:
            if (!parseWord(text, kCapacityWords, word)) return false;
            options.largeCapacity = word == 1;
            return true;
        case kOptThreads: return parseNumber(text, 1, kMostThreads, options.threads);
        case kOptSubKind: options.subKind = text; return true;
        case kOptGeoip:
            options.geoip = true;
            options.geoipDatabase = text;
            return true;
        case kOptHistory:
            options.history = true;
            return parseItem(text, options.historyItem);
        case kOptSubset:
            if (!parseItem(text, item)) return false;
            options.subsets.push_back(item);
            return true;
        case kOptTracking:
            options.tracking = true;
            return parseItem(text, options.trackingItem);
        case kOptFormat:
            if (!parseWord(text, kFormatWords, word)) return false;
            options.format = text;
            return true;
        case 'o': options.outputPath = text; return true;
        case kOptFrom: options.from = text; return true;
        case kOptTo: options.to = text; return true;
        case kOptExportRecords: options.exportPath = text; return true;
        case kOptHideRobots: options.hideRobots = true; return true;
        case kOptAgentRules: options.agentRules = text; return true;
        case kOptLogFormat: {
            LogFormat format;
            std::string why;
            options.logFormat = text;
            return makeLogFormat(text, format, why);
        }
        case kOptAddFilter:
        case kOptRemoveFilter:
            options.filterChanges.emplace_back(code == kOptAddFilter, text);
            return true;
        default: return false;
    }
}

bool isDatabaseName(const std::string& text) { return text.ends_with(".mmdb") || text.ends_with(".dat"); }

// The format of --output when --format is not given: by the file's extension,
// in any case, as the program's export chooses; text for any other name.
std::string formatOfPath(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "text";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "htm") return "html";
    for (const char* format : kFormatWords)
        if (extension == format) return format;
    return "text";
}

bool checkCombination(Options& options, std::string& error) {
    if (options.format.empty()) options.format = formatOfPath(options.outputPath);
    if (options.help || options.version) return true;
    if (options.logPath.empty()) error = "no log file given";
    else if (!options.subsets.empty() && !options.history) error = "--subset needs --history";
    else if (options.history && options.tracking) error = "--history and --tracking exclude each other";
    return error.empty();
}

}  // namespace

const char* const kUsageHint =
    "usage: quarvex-cli [options] LOG...\n"
    "Try 'quarvex-cli --help' for more information.\n";

// Where the wrapped list of report names of the help stands.
constexpr size_t kHelpIndent = 26;
constexpr size_t kHelpNamesWidth = 78;

const char* const kHelpTemplate =
    "usage: quarvex-cli [options] LOG...\n"
    "Loads a web-server access log and prints one report, history or tracking\n"
    "as text on standard output. Several files are read as one log (a rotated\n"
    "set in any order, or the logs of several servers); - is the standard input.\n"
    "\n"
    "  -r, --report R          report number or name (default general):\n"
    "@REPORTS@\n"
    "      --kinds             print the report kinds list instead of a report\n"
    "  -n, --top N             show only the top N items (0 = all)\n"
    "      --width N           first column width, 30-80 (default 40)\n"
    "      --fixed-width       first column always --width wide\n"
    "      --sort off|on|reverse  rank by count, sort by name or by reversed name\n"
    "  -b, --bytes             count bytes instead of hits\n"
    "      --filter on|off     hide the items of the filter (default on)\n"
    "      --length N          history length limit, 1000-30000 (default 10000)\n"
    "      --subkind TEXT      file type, domain type or country of reports 3, 6, 7, 10\n"
    "      --history R:NAME    history of item NAME of report R\n"
    "      --subset R:NAME     narrow the history by a second item (repeatable)\n"
    "      --continue          print the rest of a history cut by its length limit\n"
    "      --tracking R:NAME   tracking of item NAME of report R over every day\n"
    "      --add-filter NAME   put NAME into the filter (repeatable)\n"
    "      --remove-filter NAME  take NAME out of the filter (repeatable)\n"
    "      --capacity standard|large  table sizes (default standard)\n"
    "      --threads N         load, recount and tracking threads, 1-16 (default: cores)\n"
    "      --log-format F      common, combined, vhost_common, vhost_combined, nginx,\n"
    "                          or an Apache LogFormat or nginx log_format string\n"
    "                          (default: told from the first lines)\n"
    "      --hide-robots       leave the records of robot agents out of every report\n"
    "      --agent-rules FILE  ua-parser rules file (default\n"
    "                          /usr/share/uap-core/regexes.yaml)\n"
    "      --geoip [FILE]      place numeric visitors in countries with the database\n"
    "                          FILE (.mmdb or GeoIP .dat; default: geoip-database)\n"
    "      --resolve           look up the host names of numeric visitors (cached\n"
    "                          in $XDG_CACHE_HOME/quarvex/names)\n"
    "  -t, --title             print the report's title first\n"
    "      --tags              print each line as its tag, a tab and the text\n"
    "      --format F          text, csv, json or html (default text)\n"
    "  -o, --output FILE       write the report to FILE instead of standard output,\n"
    "                          as --format says or else by its extension\n"
    "      --from DATE, --to DATE  only the records of that period (2015-05-17,\n"
    "                          17/May/2015, 2015-05-17T10:00)\n"
    "      --export-records FILE  every good record with its classification, as CSV\n"
    "                          or JSON Lines (.jsonl) by the extension; - for stdout\n"
    "  -h, --help              print this help and exit\n"
    "  -V, --version           print the versions of quarvex-cli and its libraries\n"
    "\n"
    "A value follows its option as the next argument or after '=' (--top=5).\n"
    "'--' ends the options. Errors and hints go to standard error.\n"
    "\n"
    "Exit status:\n"
    "  0  success\n"
    "  1  the log could not be loaded\n"
    "  2  the command line is wrong\n"
    "  3  the item of --history, --subset or --tracking has no history or tracking\n"
    "  4  not one record of the log is good\n"
    "  5  the filter list file could not be saved\n";

std::string helpText() {
    // The report names come from the table of reports, wrapped under the option.
    std::string names = std::string(kHelpIndent, ' ') + "0-" + std::to_string(kReportCount - 1) + ":";
    size_t lineStart = 0;
    for (int n = 0; n < kReportCount; ++n) {
        const std::string word = std::string(" ") + kReports[n].name + (n + 1 < kReportCount ? "," : "");
        if (names.size() - lineStart + word.size() > kHelpNamesWidth) {
            names += "\n";
            lineStart = names.size();
            names += std::string(kHelpIndent, ' ');
            names += word.substr(1);
        } else {
            names += word;
        }
    }
    std::string help = kHelpTemplate;
    help.replace(help.find("@REPORTS@"), 9, names);
    return help;
}

int reportNumberOf(const std::string& text) {
    int number = -1;
    if (parseNumber(text, 0, kReportCount - 1, number)) return number;
    return reportNamed(text);
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    // Start afresh even when argv was parsed before; our own messages replace getopt's.
    optind = 0;
    opterr = 0;
    int code;
    while ((code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr)) != -1) {
        if (code == '?' || code == ':') {
            error = wrongOption(code, argv[optind - 1]);
            return false;
        }
        // "--geoip FILE" as well as "--geoip=FILE": a database file follows.
        if (code == kOptGeoip && !optarg && optind < argc && isDatabaseName(argv[optind])) optarg = argv[optind++];
        const std::string text = optarg ? optarg : "";
        if (!applyOption(code, text, options)) {
            error = "invalid value for " + longName(code) + ": " + text;
            return false;
        }
    }
    for (int i = optind; i < argc; ++i) {
        if (options.logPath.empty()) options.logPath = argv[i];
        else options.morePaths.push_back(argv[i]);
    }
    return checkCombination(options, error);
}

}  // namespace quarvex::cli
