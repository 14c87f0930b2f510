// Fills a template of quarvex-cli's manual page or of one of its shell
// completions from the option table, so that they say what the program
// takes: make_cli_docs TEMPLATE OUTPUT. The marks it replaces:
//   @OPTIONS@ @EXIT_STATUS@ @FILES@      the manual's sections (scdoc)
//   @REPORTS@                            the report names, separated by spaces
//   @BASH_OPTIONS@ @BASH_CASES@          the bash completion's options and values
//   @ZSH_ARGUMENTS@                      the zsh completion's _arguments specs
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/option_table.h"
#include "reports/report_table.h"

namespace {

using namespace quarvex::cli;

// Each line of `text` after a tab, as scdoc indents a paragraph.
std::string indented(const std::string& text) {
    std::string out = "\t";
    for (char c : text) out += c == '\n' ? std::string("\n\t") : std::string(1, c);
    return out + "\n";
}

std::string manualOptions() {
    std::string out;
    for (const OptionRow& row : optionRows()) {
        if (!out.empty()) out += "\n";
        if (row.letter) out += std::string("*-") + row.letter + "*, ";
        out += optionSynopsis(row, true) + "\n" + indented(expandText(row, row.manual, true));
    }
    return out;
}

std::string manualExitStatuses() {
    std::string out;
    for (const ExitStatusRow& row : exitStatusRows())
        out += (out.empty() ? "*" : "\n*") + std::to_string(row.status) + "*\n" + indented(row.manual);
    return out;
}

std::string manualFiles() {
    std::string out;
    for (const FileRow& row : fileRows()) out += (out.empty() ? "_" : "\n_") + std::string(row.path) + "_\n" + indented(row.manual);
    return out;
}

std::string reportNames() {
    std::string out;
    for (const quarvex::ReportRow& report : quarvex::kReports) out += (out.empty() ? "" : " ") + std::string(report.name);
    return out;
}

std::string bashOptions() {
    std::string longNames, letters;
    for (const OptionRow& row : optionRows()) {
        longNames += (longNames.empty() ? "--" : " --") + std::string(row.name);
        if (row.letter) letters += std::string(" -") + row.letter;
    }
    return longNames + letters;
}

std::string bashPattern(const OptionRow& row) {
    return (row.letter ? std::string("-") + row.letter + "|" : std::string()) + "--" + row.name;
}

std::string bashAction(const OptionRow& row) {
    switch (row.completion) {
        case ValueCompletion::Typed: return "return";
        case ValueCompletion::Words: return std::string("_quarvex_cli_words \"") + row.words + "\"; return";
        case ValueCompletion::WordList: return std::string("_quarvex_cli_word_list \"") + row.words + "\"; return";
        case ValueCompletion::Reports: return "_quarvex_cli_words \"$_quarvex_cli_reports\"; return";
        case ValueCompletion::Item: return "_quarvex_cli_item; return";
        case ValueCompletion::Files: return std::string("_quarvex_cli_files \"") + row.fileTypes + "\"; return";
    }
    return "return";
}

// One case for each option whose value is the next word, and for each
// optional value after its "=" (without it, the next word of --geoip is a
// log or its database file).
std::string bashCases() {
    std::string out;
    for (const OptionRow& row : optionRows()) {
        if (row.value == OptionValue::Required)
            out += "        " + bashPattern(row) + ") " + bashAction(row) + " ;;\n";
        else if (row.value == OptionValue::Optional && row.completion != ValueCompletion::Typed)
            out += "        --" + std::string(row.name) + ") [[ -n $attached ]] && { " + bashAction(row) + "; } ;;\n";
    }
    return out;
}

// The help text on one line, quoted for zsh's [description].
std::string zshDescription(const OptionRow& row) {
    std::string help = expandText(row, row.help, false);
    if (help.ends_with(':')) help.pop_back();
    std::string out;
    for (char c : help) {
        if (c == '\n') out += ' ';
        else if (c == '[' || c == ']') out += std::string("\\") + c;
        else if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out;
}

// Any file, or with the row's file types only those: _files -g "*.(mmdb|dat)".
std::string zshFiles(const OptionRow& row) {
    std::string types;
    forEachWord(row.fileTypes, [&](std::string_view type) { types += (types.empty() ? "" : "|") + std::string(type); });
    return types.empty() ? "_files" : "_files -g \"*.(" + types + ")\"";
}

// The options zsh no longer offers once this one is given: itself and the
// options it excludes.
std::string zshExclusions(const OptionRow& row) {
    std::string list;
    if (row.letter) list = std::string("-") + row.letter + " --" + row.name;
    forEachWord(row.excludes, [&](std::string_view name) { list += (list.empty() ? "--" : " --") + std::string(name); });
    return list.empty() ? "" : "(" + list + ")";
}

std::string zshValue(const OptionRow& row) {
    if (row.value == OptionValue::None) return "";
    // A colon in the message is quoted: R\\:NAME.
    std::string message;
    for (const char* c = *row.placeholder ? row.placeholder : row.name; *c; ++c)
        message += *c == ':' ? std::string("\\:") : std::string(1, *c);
    if (row.low != row.high) message += " (" + std::to_string(row.low) + "-" + std::to_string(row.high) + ")";
    std::string action;
    switch (row.completion) {
        case ValueCompletion::Typed: break;
        case ValueCompletion::Words: action = std::string("(") + row.words + ")"; break;
        case ValueCompletion::WordList: action = std::string("_sequence compadd - ") + row.words; break;
        case ValueCompletion::Reports: action = "($reports)"; break;
        case ValueCompletion::Item: action = "->item"; break;
        case ValueCompletion::Files: action = zshFiles(row); break;
    }
    return (row.value == OptionValue::Optional ? "::" : ":") + message + ":" + action;
}

std::string zshArguments() {
    std::string out;
    for (const OptionRow& row : optionRows()) {
        const char* const longSuffix = row.value == OptionValue::None ? "" : row.value == OptionValue::Optional ? "=-" : "=";
        const std::string longName = std::string("--") + row.name + longSuffix;
        // What excludes the option or lets it repeat, in parentheses or as "*".
        std::string prefix = row.alone ? "(- *)" : row.repeatable ? "*" : zshExclusions(row);
        std::string names;
        if (row.letter) {
            if (!prefix.empty()) names = "'" + prefix + "'";
            names += std::string("{-") + row.letter + (row.value == OptionValue::None ? "" : "+") + "," + longName + "}'";
        } else {
            names = "'" + prefix + longName;
        }
        out += "  " + names + "[" + zshDescription(row) + "]" + zshValue(row) + "' \\\n";
    }
    return out;
}

bool readWhole(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_cli_docs TEMPLATE OUTPUT\n", stderr);
        return 2;
    }
    std::string text;
    if (!readWhole(argv[1], text)) {
        std::fprintf(stderr, "make_cli_docs: cannot read %s\n", argv[1]);
        return 1;
    }
    // A mark stands on a line of its own (@REPORTS@ also inside one); its text replaces it.
    const std::pair<const char*, std::string> marks[] = {
        {"@OPTIONS@\n", manualOptions()},     {"@EXIT_STATUS@\n", manualExitStatuses()},
        {"@FILES@\n", manualFiles()},         {"@BASH_OPTIONS@", bashOptions()},
        {"@BASH_CASES@\n", bashCases()},      {"@ZSH_ARGUMENTS@\n", zshArguments()},
        {"@REPORTS@", reportNames()},
    };
    for (const auto& [mark, replacement] : marks)
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + replacement.size()))
            text.replace(at, std::string(mark).size(), replacement);
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_cli_docs: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
