// The option table of quarvex-cli holds what its readers need: unique names
// and letters, a text for --help and the manual, values whose kind fits how
// they are completed, and --help lines within their column.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cli/option_table.h"

namespace quarvex::cli {
namespace {

TEST(OptionTable, EveryRowIsWholeAndUnique) {
    std::set<std::string> names;
    std::set<char> letters;
    for (const OptionRow& row : optionRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second);
        if (row.letter) {
            EXPECT_TRUE(letters.insert(row.letter).second);
        }
        EXPECT_NE(std::string(row.help), "");
        EXPECT_NE(std::string(row.manual), "");
        EXPECT_NE(row.apply, nullptr);
        EXPECT_EQ(optionNamed(row.name), &row);
        const bool hasValue = row.value != OptionValue::None;
        EXPECT_EQ(hasValue, *row.placeholder || *row.words);
        EXPECT_EQ(row.completion == ValueCompletion::Words, *row.words != '\0');
        if (!hasValue) {
            EXPECT_EQ(row.completion, ValueCompletion::Typed);
        }
        // A range is shown where the texts ask for it, and only there.
        const bool ranged = row.low != row.high;
        EXPECT_EQ(ranged, std::string(row.manual).find("@RANGE@") != std::string::npos);
        for (const std::string& text : {expandText(row, row.help, false), expandText(row, row.manual, true)})
            for (const char* mark : {"@RANGE@", "@REPORTS@"}) EXPECT_EQ(text.find(mark), std::string::npos) << text;
        const std::string help = expandText(row, row.help, false);
        for (size_t at = 0; at < help.size();) {
            const size_t end = std::min(help.find('\n', at), help.size());
            EXPECT_LE(end - at, kHelpTextWidth) << help.substr(at, end - at);
            at = end + 1;
        }
    }
}

TEST(OptionTable, SynopsesShowTheValueAsHelpAndManualWriteIt) {
    struct Case {
        const char* name;
        const char* help;
        const char* manual;
    };
    const Case cases[] = {
        {"bytes", "--bytes", "*--bytes*"},
        {"top", "--top N", "*--top* _N_"},
        {"sort", "--sort off|on|reverse", "*--sort* *off*|*on*|*reverse*"},
        {"history", "--history R:NAME", "*--history* _R_:_NAME_"},
        {"geoip", "--geoip [FILE]", "*--geoip* [_FILE_]"},
    };
    for (const Case& c : cases) {
        const OptionRow* row = optionNamed(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(optionSynopsis(*row, false), c.help);
        EXPECT_EQ(optionSynopsis(*row, true), c.manual);
    }
    EXPECT_EQ(expandText(*optionNamed("width"), "@RANGE@", false), "30-80");
    EXPECT_EQ(expandText(*optionNamed("width"), "@RANGE@", true), "30 to 80");
}

}  // namespace
}  // namespace quarvex::cli
