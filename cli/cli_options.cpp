#include "cli/cli_options.h"

#include <cctype>
#include <cstdlib>
#include <getopt.h>
#include <string_view>
#include <vector>

#include "cli/option_table.h"
#include "reports/report_table.h"

namespace quarvex::cli {

namespace {

// getopt_long's code of a row: its letter, or past the characters for a long-only option.
constexpr int kFirstLongOnlyCode = 256;

int codeOf(const OptionRow& row, size_t index) {
    return row.letter ? row.letter : kFirstLongOnlyCode + static_cast<int>(index);
}

const OptionRow* rowOfCode(int code) {
    const std::span<const OptionRow> rows = optionRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (codeOf(rows[i], i) == code) return &rows[i];
    return nullptr;
}

int argumentKind(OptionValue value) {
    switch (value) {
        case OptionValue::None: return no_argument;
        case OptionValue::Required: return required_argument;
        case OptionValue::Optional: return optional_argument;
    }
    return no_argument;
}

// getopt_long's tables, made from the rows once.
struct GetoptTables {
    // A leading ':' makes getopt_long tell a missing value (':') from an unknown option ('?').
    std::string shortOptions = ":";
    std::vector<option> longOptions;
    GetoptTables() {
        const std::span<const OptionRow> rows = optionRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            const OptionRow& row = rows[i];
            longOptions.push_back({row.name, argumentKind(row.value), nullptr, codeOf(row, i)});
            if (!row.letter) continue;
            shortOptions += row.letter;
            // A short option's optional value can only be attached; none of ours has one.
            if (row.value != OptionValue::None) shortOptions += ':';
        }
        longOptions.push_back({nullptr, 0, nullptr, 0});
    }
};

const GetoptTables& getoptTables() {
    static const GetoptTables tables;
    return tables;
}

// The long options `name` (without "--") abbreviates, as getopt_long takes
// abbreviations; an exact name is the one option.
std::vector<std::string> optionsNamed(const std::string& name) {
    if (optionNamed(name)) return {name};
    std::vector<std::string> found;
    for (const OptionRow& row : optionRows())
        if (std::string_view(row.name).starts_with(name)) found.push_back(row.name);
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

bool isDatabaseName(const std::string& text) { return text.ends_with(".mmdb") || text.ends_with(".dat"); }

// The format of --output when --format is not given: by the file's extension,
// in any case, as the program's export chooses; text for any other name.
std::string formatOfPath(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "text";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "htm") return "html";
    for (const char* format : {"csv", "json", "html"})
        if (extension == format) return format;
    return "text";
}

bool checkCombination(Options& options, std::string& error) {
    if (options.format.empty()) options.format = formatOfPath(options.outputPath);
    if (options.help || options.version) return true;
    if (options.logPath.empty()) error = "no log file given";
    else if (!options.subsets.empty() && !options.history) error = "--subset needs --history";
    return error.empty();
}

// The report names, wrapped under the --report option.
std::string wrappedReportNames() {
    const std::string indent(kHelpTextColumn, ' ');
    std::string names = indent + "0-" + std::to_string(kReportCount - 1) + ":";
    size_t lineStart = 0;
    for (int n = 0; n < kReportCount; ++n) {
        const std::string word = std::string(" ") + kReports[n].name + (n + 1 < kReportCount ? "," : "");
        if (names.size() - lineStart + word.size() > kHelpTextColumn + kHelpTextWidth) {
            names += "\n";
            lineStart = names.size();
            names += indent + word.substr(1);
        } else {
            names += word;
        }
    }
    return names + "\n";
}

// "  -n, --top N             show only ...": the option, then its text from
// the text column on; an option too long for its column has the text after it.
std::string helpEntry(const OptionRow& row) {
    std::string entry = row.letter ? std::string("  -") + row.letter + ", " : std::string(6, ' ');
    entry += optionSynopsis(row, false);
    entry += entry.size() + 2 > kHelpTextColumn ? std::string(2, ' ') : std::string(kHelpTextColumn - entry.size(), ' ');
    const std::string text = expandText(row, row.help, false);
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        if (at > 0) entry += std::string(kHelpTextColumn, ' ');
        entry += text.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return row.completion == ValueCompletion::Reports ? entry + wrappedReportNames() : entry;
}

}  // namespace

const char* const kUsageHint =
    "usage: quarvex-cli [options] LOG...\n"
    "Try 'quarvex-cli --help' for more information.\n";

std::string helpText() {
    std::string help =
        "usage: quarvex-cli [options] LOG...\n"
        "Loads a web-server access log and prints one report, history or tracking\n"
        "as text on standard output. Several files are read as one log (a rotated\n"
        "set in any order, or the logs of several servers); - is the standard input.\n"
        "\n";
    for (const OptionRow& row : optionRows()) help += helpEntry(row);
    help +=
        "\n"
        "A value follows its option as the next argument or after '=' (--top=5).\n"
        "'--' ends the options. Errors and hints go to standard error.\n"
        "\n"
        "Exit status:\n";
    for (const ExitStatusRow& row : exitStatusRows()) help += "  " + std::to_string(row.status) + "  " + row.help + "\n";
    return help;
}

int reportNumberOf(const std::string& text) {
    if (!text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos) {
        const int number = std::atoi(text.c_str());
        return isReportNumber(number) ? number : -1;
    }
    return reportNamed(text);
}

// "--history and --tracking exclude each other" when two options given exclude
// each other, the one of the earlier row named first; "" when none do.
std::string excludedPair(const std::vector<bool>& given) {
    const std::span<const OptionRow> rows = optionRows();
    std::string pair;
    for (size_t i = 0; i < rows.size() && pair.empty(); ++i) {
        if (!given[i]) continue;
        forEachWord(rows[i].excludes, [&](std::string_view name) {
            const OptionRow* other = optionNamed(std::string(name));
            if (pair.empty() && other && given[static_cast<size_t>(other - rows.data())])
                pair = std::string("--") + rows[i].name + " and --" + other->name + " exclude each other";
        });
    }
    return pair;
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    const GetoptTables& tables = getoptTables();
    // Start afresh even when argv was parsed before; our own messages replace getopt's.
    optind = 0;
    opterr = 0;
    std::vector<bool> given(optionRows().size());
    int code;
    while ((code = getopt_long(argc, argv, tables.shortOptions.c_str(), tables.longOptions.data(), nullptr)) != -1) {
        if (code == '?' || code == ':') {
            error = wrongOption(code, argv[optind - 1]);
            return false;
        }
        const OptionRow& row = *rowOfCode(code);
        given[static_cast<size_t>(&row - optionRows().data())] = true;
        // "--geoip FILE" as well as "--geoip=FILE": a database file follows.
        if (row.completion == ValueCompletion::Files && row.value == OptionValue::Optional && !optarg && optind < argc &&
            isDatabaseName(argv[optind]))
            optarg = argv[optind++];
        const std::string text = optarg ? optarg : "";
        std::string why;
        if (!row.apply(row, text, options, why)) {
            error = std::string("invalid value for --") + row.name + ": " + text + (why.empty() ? "" : ": " + why);
            return false;
        }
    }
    for (int i = optind; i < argc; ++i) {
        if (options.logPath.empty()) options.logPath = argv[i];
        else options.morePaths.push_back(argv[i]);
    }
    if (!checkCombination(options, error)) return false;
    if (options.help || options.version) return true;
    error = excludedPair(given);
    return error.empty();
}

}  // namespace quarvex::cli
