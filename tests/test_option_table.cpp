// The option table of quarvex-cli holds what its readers need: unique names
// and letters, a text for --help and the manual, values whose kind fits how
// they are completed, and --help lines within their column.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cli/option_table.h"
#include "engine/classifiers/agent_classifier.h"

namespace quarvex::cli {
namespace {

// Walks the option table and checks each row alone and against the others, then pins down the text
// and parsing built from it. Rows are reached either by iterating optionRows() or by name through
// optionNamed(), and the first test ties the two together. The later tests pass a row to
// optionSynopsis() and expandText(), or call its apply function on an Options, so they depend on
// lookup by name working.
TEST(OptionTable, EveryRowIsWholeAndUnique) {
    std::set<std::string> names;
    std::set<char> letters;
    for (const OptionRow& row : optionRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second);
        // A zero letter means the option has no short form, so many rows may share it.
        if (row.letter) {
            EXPECT_TRUE(letters.insert(row.letter).second);
        }
        EXPECT_NE(std::string(row.help), "");
        EXPECT_NE(std::string(row.manual), "");
        EXPECT_NE(row.apply, nullptr);
        // Compares addresses: the lookup has to return this very row, not an equal copy or an
        // earlier row of the same name.
        EXPECT_EQ(optionNamed(row.name), &row);
        const bool hasValue = row.value != OptionValue::None;
        // Both texts are read through their first character, so a row without a placeholder or
        // words holds an empty string, not a null pointer.
        EXPECT_EQ(hasValue, *row.placeholder || *row.words);
        const bool ofWords = row.completion == ValueCompletion::Words || row.completion == ValueCompletion::WordList;
        EXPECT_EQ(ofWords, *row.words != '\0');
        if (!hasValue) {
            EXPECT_EQ(row.completion, ValueCompletion::Typed);
        }
        // A range is shown where the texts ask for it, and only there.
        const bool ranged = row.low != row.high;
        // Equal bounds mean no range.
        EXPECT_EQ(ranged, std::string(row.manual).find("@RANGE@") != std::string::npos);
        for (const std::string& text : {expandText(row, row.help, false), expandText(row, row.manual, true)})
            for (const char* mark : {"@RANGE@", "@REPORTS@"}) EXPECT_EQ(text.find(mark), std::string::npos) << text;
        const std::string help = expandText(row, row.help, false);
        for (size_t at = 0; at < help.size();) {
            // The last line has no newline, so npos is clamped to the size. For "ab\ncd" the lines
            // end at 2 and 5, and at becomes 6, which ends the loop.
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
        {"hide-robots", "--hide-robots[=CLASS,...]", "*--hide-robots*[=_CLASS,..._]"},
    };
    for (const Case& c : cases) {
        const OptionRow* row = optionNamed(c.name);
        // Stops the test here, because the next lines dereference the row.
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(optionSynopsis(*row, false), c.help);
        EXPECT_EQ(optionSynopsis(*row, true), c.manual);
    }
    EXPECT_EQ(expandText(*optionNamed("width"), "@RANGE@", false), "30-80");
    EXPECT_EQ(expandText(*optionNamed("width"), "@RANGE@", true), "30 to 80");
}

// The classes --hide-robots offers are the classifier's, each its own bit.
TEST(OptionTable, RobotClassWordsAreTheClassifiersClasses) {
    const OptionRow& row = *optionNamed("hide-robots");
    const auto apply = [&row](const std::string& value, int16_t& classes) {
        // Fresh options for each call, so classes set by one value cannot leak into the next
        // result.
        Options options;
        std::string why;
        const bool taken = row.apply(row, value, options, why);
        classes = options.hideRobots;
        return taken;
    };
    int16_t classes = 0;
    for (int c = 0; c < kRobotClasses; ++c) {
        SCOPED_TRACE(kRobotClassNames[c].word);
        EXPECT_TRUE(apply(kRobotClassNames[c].word, classes));
        // The position of a word in kRobotClassNames decides its bit: the third word must give 1
        // << 2, or 4. Reordering the names changes the mask.
        EXPECT_EQ(classes, 1 << c);
    }
    // An empty value is accepted and selects every class.
    EXPECT_TRUE(apply("", classes));
    EXPECT_EQ(classes, kAllRobotClasses);
    EXPECT_TRUE(apply(std::string(kRobotClassNames[0].word) + "," + kRobotClassNames[kRobotClasses - 1].word, classes));
    EXPECT_EQ(classes, 1 | 1 << (kRobotClasses - 1));
    // An unknown word is refused, and so is an empty item at the end, start or middle of a list.
    for (const char* wrong : {"people", "search,", ",search", "search,,ai"}) EXPECT_FALSE(apply(wrong, classes)) << wrong;
}

}  // namespace
}  // namespace quarvex::cli
