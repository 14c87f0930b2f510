// Which lines are records: good and bad line shapes and the recovery after bad ones.
#include <gtest/gtest.h>

#include <string>

#include "engine/tables/symbol_table.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::Engine;
using test::ScratchDir;

// Host, time and file differ from those of kOther, so a lookup of /b.html can only be met by the
// second line.
const std::string kGood = "host.example.com - - [10/Oct/2026:13:55:36 +0100] \"GET /a.html HTTP/1.0\" 200 1000\n";
const std::string kOther = "other.example.org - - [10/Oct/2026:13:56:00 +0100] \"GET /b.html HTTP/1.0\" 200 99\n";

struct ShapeCase {
    const char* name;
    std::string log;
    // Counts the line feeds: an empty line adds one, and a last line without a line feed adds
    // none.
    int lines;
    // Counted apart from the lines. A client name alone at the end of the file gives 0 lines and 1
    // bad record, so this can exceed the line count.
    int bad;
};

// GoogleTest finds this by the argument's type and prints the name in place of the struct's raw
// bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class LineShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(LineShapes, AreCountedAsGoodOrBadRecords) {
    ScratchDir dir;
    Engine engine;
    // The load itself succeeds for each shape. Bad lines are counted and do not make it fail.
    ASSERT_EQ(engine.load(dir.write("shape.log", GetParam().log)), "");
    EXPECT_EQ(engine.state.lineCount, GetParam().lines);
    EXPECT_EQ(engine.state.badRecords, GetParam().bad);
    // A good line after the shape still parses as a record of its own.
    if (GetParam().log.ends_with(kOther)) {
        // A number from kFirstLogSymbol on means that the path was added by this log. It shows
        // that the parser picked up again at the start of the next line and did not lose it with
        // the bad one.
        EXPECT_GE(lookupText(engine.state, "/b.html"), kFirstLogSymbol);
    }
}

// A valid line up to and including the space after the date; each case adds its own request and
// the rest.
const std::string kHead = "host.example.com - - [10/Oct/2026:13:55:36 +0100] ";

// A shape followed by kOther counts two lines, so a bad count of 1 blames the shape alone. An
// empty line is counted as a line but not as bad, giving 3 and 0. The names become parts of test
// names, so they may hold only letters, digits and underscores, and each must be unique.
INSTANTIATE_TEST_SUITE_P(
    Records, LineShapes,
    ::testing::Values(
        ShapeCase{"common_log_format", kGood, 1, 0},
        ShapeCase{"extended_format", kHead + "\"GET /a HTTP/1.0\" 200 10 \"http://x.org/\" \"Agent/1.0\"\n", 1, 0},
        ShapeCase{"referrer_without_agent", kHead + "\"GET /a HTTP/1.0\" 200 10 \"http://x.org/\"\n", 1, 0},
        ShapeCase{"referrer_with_query", kHead + "\"GET /a HTTP/1.0\" 200 10 \"http://x.org/s?q=a\" \"Agent\"\n", 1, 0},
        ShapeCase{"agent_with_question_mark",
                  kHead + "\"GET /a HTTP/1.0\" 200 10 \"-\" \"Bot/2.1 (+http://x.com/bot.php?id=1)\"\n" + kOther, 2, 0},
        ShapeCase{"request_with_query", kHead + "\"GET /a.cgi?x=1 HTTP/1.0\" 200 10\n", 1, 0},
        ShapeCase{"request_split_by_quote", kHead + "\"GET /a\"b\" HTTP/1.0\" 200 10\n", 1, 0},
        ShapeCase{"size_hyphen", kHead + "\"GET /a HTTP/1.0\" 304 -\n", 1, 0},
        ShapeCase{"numeric_client", "10.0.0.7 - - [10/Oct/2026:13:55:36 +0100] \"GET / HTTP/1.0\" 200 5\n", 1, 0},
        // The user field runs up to the date's bracket, so a date must be bracketed.
        ShapeCase{"numeric_date", "host - - 1234567 \"GET / HTTP/1.0\" 200 5\n" + kOther, 2, 1},
        ShapeCase{"user_of_two_words", "host - john smith [10/Oct/2026:13:55:36 +0100] \"GET / HTTP/1.0\" 200 5\n", 1, 0},
        ShapeCase{"identity_is_a_word", "host ident - [10/Oct/2026:13:55:36 +0100] \"GET / HTTP/1.0\" 200 5\n" + kOther, 2, 1},
        ShapeCase{"identity_is_a_number", "host 42 - [10/Oct/2026:13:55:36 +0100] \"GET / HTTP/1.0\" 200 5\n" + kOther, 2, 1},
        ShapeCase{"empty_line_between_records", kGood + "\n" + kOther, 3, 0},
        ShapeCase{"broken_off_after_date", kHead + "\n" + kOther, 2, 1},
        ShapeCase{"ends_after_identity", "host.example.com -\n" + kOther, 2, 1},
        ShapeCase{"ends_after_client", "host.example.com\n" + kOther, 2, 1},
        ShapeCase{"ends_after_client_at_end_of_file", "host.example.com", 0, 1},
        ShapeCase{"last_line_without_line_feed", kGood + kOther.substr(0, kOther.size() - 1), 1, 1},
        ShapeCase{"date_without_time", "host - - [10/Oct/2026] \"GET / HTTP/1.0\" 200 5\n" + kOther, 2, 1},
        ShapeCase{"unknown_month", "host - - [10/Okt/2026:13:55:36 +0100] \"GET / HTTP/1.0\" 200 5\n" + kOther, 2, 1},
        ShapeCase{"hour_out_of_range", "host - - [10/Oct/2026:24:55:36 +0100] \"GET / HTTP/1.0\" 200 5\n" + kOther, 2, 1},
        ShapeCase{"lone_carriage_return", "host - - [10/Oct/2026:13:55:36 +0100] \"GET / HTTP/1.0\" 200 5\r x\n" + kOther, 2, 1},
        ShapeCase{"garbage_only", "[error] nothing here\n\"quoted\" 200\n", 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordGrammar, FileOfOnlyBadLinesLeavesAnEmptyHistory) {
    ScratchDir dir;
    Engine engine;
    std::string log;
    // The word in the identity field makes each of the 20 lines bad, though the rest is well
    // formed.
    for (int i = 0; i < 20; ++i) log += "host ident - [10/Oct/2026:13:55:36 +0100] \"GET / HTTP/1.0\" 200 5\n";
    ASSERT_EQ(engine.load(dir.write("bad.log", log)), "");
    EXPECT_EQ(engine.state.badRecords, engine.state.lineCount);
    EXPECT_EQ(engine.state.lineCount, 20);
    // The history is not quite empty without records: one item is there from the start.
    EXPECT_EQ(engine.state.history.itemCount, 1);
}

}  // namespace
}  // namespace quarvex
