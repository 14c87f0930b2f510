// The one description of quarvex-cli's options: each row drives getopt_long,
// the configuration file, --help, the manual page's OPTIONS and both shell
// completions; EXIT STATUS and FILES of the manual and --help come from the
// tables below it. A new option is a new row.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cli/cli_options.h"

namespace quarvex::cli {

enum class OptionValue : uint8_t { None, Required, Optional };

// What the shells offer for the value.
enum class ValueCompletion : uint8_t {
    Typed,    // the user's to type
    Words,    // one of the row's words
    WordList, // some of the row's words, with commas between them
    Reports,  // a report name
    Item,     // R:NAME, R a report name
    Files,    // a file name
};

struct OptionRow;
// Sets the option from its value ("" for an option without one); false when
// the value is refused, with what is wrong in `why` when more than the value
// can say it (a line format's fault and where).
using ApplyOption = bool (*)(const OptionRow& row, const std::string& value, Options& options, std::string& why);

struct OptionRow {
    const char* name;  // the long name, without "--"
    char letter = 0;   // the short option; 0 for none
    OptionValue value = OptionValue::None;
    // What the value is called ("N", "FILE", "R:NAME"); an option of words shows them.
    const char* placeholder = "";
    // The words a value may be, separated by spaces; a value's position among them is its setting
    // (of a word list: the bit of that position).
    const char* words = "";
    // The range of a number; "@RANGE@" in the texts below shows it.
    int low = 0, high = 0;
    ValueCompletion completion = ValueCompletion::Typed;
    bool repeatable = false;
    // Taken on the command line only: not in the configuration file.
    bool commandLineOnly = false;
    // Prints something and exits: no other option or log goes with it.
    bool alone = false;
    // The long names of the options that cannot go with this one, separated by spaces.
    const char* excludes = "";
    // The extensions a file value has, separated by spaces; the shells offer only such
    // files (and folders). Empty for any file.
    const char* fileTypes = "";
    // --help: lines of at most kHelpTextWidth characters, "\n" between them.
    const char* help = "";
    // The manual's paragraph, in scdoc markup; "@REPORTS@" lists the report names.
    const char* manual = "";
    ApplyOption apply = nullptr;
};

// An exit status: its line in --help and its paragraph in the manual.
struct ExitStatusRow {
    int status;
    const char* help;
    const char* manual;
};

// A file the program reads or writes, for the manual's FILES.
struct FileRow {
    const char* path;
    const char* manual;
};

// Where --help starts the texts of the options.
inline constexpr size_t kHelpTextColumn = 26;
inline constexpr size_t kHelpTextWidth = 80 - kHelpTextColumn;

std::span<const OptionRow> optionRows();
std::span<const ExitStatusRow> exitStatusRows();
std::span<const FileRow> fileRows();

// Calls `use` with each word of a text of words separated by spaces.
template <typename Use>
void forEachWord(std::string_view words, Use use) {
    while (!words.empty()) {
        const size_t end = std::min(words.find(' '), words.size());
        use(words.substr(0, end));
        words.remove_prefix(std::min(end + 1, words.size()));
    }
}

// The row of a long name, null when none has it.
const OptionRow* optionNamed(const std::string& name);

// "--name PLACEHOLDER", "--sort off|on|reverse", "--geoip [FILE]": the option
// with its value as --help writes it; `manual` marks it up for scdoc.
std::string optionSynopsis(const OptionRow& row, bool manual);
// The texts with "@RANGE@" ("30-80", or "30 to 80" in the manual) and
// "@REPORTS@" filled in.
std::string expandText(const OptionRow& row, const char* text, bool manual);

}  // namespace quarvex::cli
