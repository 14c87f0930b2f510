/*
 * Runs small texts through the scanner and checks the tokens that come out, then checks the tables
 * behind it and the file reader in front of it. The token cases go the whole way from a scratch
 * file through the input buffer to nextToken, so they also cover how line ends and end markers are
 * handled before scanning. The input has to be opened before the scanner is started, and it is
 * released after the last token. The table tests need no input: they walk the class and transition
 * tables directly. The reader tests use TextFile alone and compare raw sizes with the bytes
 * delivered.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "engine/reading/input_buffer.h"
#include "engine/parsing/scanner.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using namespace std::string_literals;

// The tokens of a file's text, up to the first <eof>; empty <error>
// tokens are passed over as the parser would.
std::vector<int> tokensOf(const std::string& content) {
    test::ScratchDir dir;
    std::string path = dir.write("scan.log", content);
    EngineState state;
    TextSink sink;
    state.sink = &sink;
    openInput(state, state, state.sites, false, path.c_str());
    EXPECT_FALSE(failed(state)) << state.message;
    startScanner(state);
    std::vector<int> tokens;
    // The bound keeps a scanner that never reports the end of its input from hanging the test; the
    // token list would then lack its final kEof and the comparison would fail.
    for (int guard = 0; guard < 1000; ++guard) {
        int token = nextToken(state, state);
        // The error token goes through the same handler as in parsing, which can put another token
        // in its place. The end check therefore comes after it and looks at the token that was
        // really kept.
        if (token == kError) onErrorToken(state, token);
        tokens.push_back(token);
        if (token == kEof) break;
    }
    releaseInput(state);
    return tokens;
}

// The expected tokens are listed without the closing kEof, which the test adds for each case.
struct ScanCase {
    const char* name;
    std::string input;
    std::vector<int> tokens;
};

// GoogleTest finds this overload for its messages, so a failing case is shown by name instead of
// as a dump of control bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ScannerTokens : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScannerTokens, YieldsTheExpectedTokens) {
    std::vector<int> expected = GetParam().tokens;
    expected.push_back(kEof);
    EXPECT_EQ(tokensOf(GetParam().input), expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTokenClass, ScannerTokens,
    ::testing::Values(
        ScanCase{"hyphen", "-", {kHyphen}},
        ScanCase{"hyphen_then_word", "-x", {kHyphen, kWord}},
        ScanCase{"number", "200", {kNumb}},
        ScanCase{"dotted_number", "192.168.10.1", {kNumb}},
        ScanCase{"number_with_trailing_dot", "12.", {kWord}},
        ScanCase{"dotted_number_with_trailing_dot", "10.1.2.", {kWord}},
        ScanCase{"digits_then_letters", "3com", {kWord}},
        ScanCase{"digits_with_hyphen", "1-2", {kWord}},
        ScanCase{"host_name", "pc1.example.de", {kWord}},
        ScanCase{"number_ended_by_question_mark", "12?x\"y", {kNumb, kQuery}},
        ScanCase{"bracketed_date", "[12/Mar/1998:10:00:00 +0100]", {kBrackets}},
        ScanCase{"brackets_stopped_by_bracket", "[a b[c]", {kBrackets, kBrackets}},
        ScanCase{"lone_bracket_before_line_end", "[\n", {kError, kEol}},
        ScanCase{"quoted_request", "\"GET / HTTP/1.0\"", {kString}},
        ScanCase{"request_with_query", "\"GET /x?a=1 HTTP/1.0\"", {kString, kQuery}},
        ScanCase{"unterminated_string", "\"GET /\n", {kString, kEol}},
        ScanCase{"empty_string", "\"\"", {kString}},
        ScanCase{"escaped_quote_stays_in_the_string", R"("GET /a\"b\" HTTP/1.0")", {kString}},
        ScanCase{"escaped_backslash_before_the_closing_quote", R"("a\\" "b")", {kString, kString}},
        ScanCase{"escaped_quote_in_a_query", R"("GET /s?q=\"x y\" HTTP/1.0" 200)", {kString, kQuery, kNumb}},
        ScanCase{"hex_escape_is_text", R"("Mozilla\x22x")", {kString}},
        ScanCase{"backslash_in_a_word", R"(a\b 12\)", {kWord, kWord}},
        ScanCase{"backslash_before_line_end", "\"ab\\\n", {kString, kEol}},
        ScanCase{"query_without_quote_is_error", "?ab cd", {kError}},
        ScanCase{"white_space_skipped", " a\t b\x00" "c"s, {kWord, kWord, kWord}},
        ScanCase{"high_bytes_are_letters", "\x80\xfe", {kWord}},
        ScanCase{"byte_ff_is_white_space", "a\xff" "b", {kWord, kWord}},
        ScanCase{"lone_carriage_return", "a\rb", {kWord, kError, kWord}},
        ScanCase{"carriage_return_before_line_feed", "a\r\nb", {kWord, kEol, kWord}},
        ScanCase{"control_byte", "\x01", {kError}},
        ScanCase{"dot_and_bracket_cannot_start", ".]x", {kError, kWord}},
        ScanCase{"end_marker_ends_the_data", "a\x1a\r\n\x1a", {kWord}},
        ScanCase{"end_marker_inside_the_data", "a\x1a" "b c d", {kWord, kError, kWord, kWord, kWord}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClassCase {
    const char* name;
    // Unsigned, because the value is used as a table index: 0xFF in a signed char would be -1.
    unsigned char byte;
    scanner::ByteClass byteClass;
};

TEST(ScannerTables, BytesFallIntoTheirClasses) {
    using namespace scanner;
    // The cases sit on the edges of the classes. NUL and 0xFF count as blanks like the tab, while
    // the space has a class of its own; 0x1F is still a control byte, and 0x7F and 0x80 are
    // already ordinary text.
    const ClassCase cases[] = {
        {"nul", 0x00, cBlank},          {"tab", '\t', cBlank},
        {"byte_ff", 0xFF, cBlank},      {"line_feed", '\n', cLineFeed},
        {"end_marker", kEndMarker, cEndMarker}, {"carriage_return", '\r', cControl},
        {"unit_separator", 0x1F, cControl}, {"space", ' ', cSpace},
        {"hyphen", '-', cHyphen},       {"dot", '.', cDot},
        {"zero", '0', cDigit},          {"nine", '9', cDigit},
        {"question_mark", '?', cQuestion}, {"open_bracket", '[', cOpenBracket},
        {"close_bracket", ']', cCloseBracket}, {"quote", '"', cQuote},
        {"backslash", '\\', cBackslash},
        {"letter", 'a', cOther},        {"slash", '/', cOther},
        {"delete", 0x7F, cOther},       {"high_byte", 0x80, cOther},
    };
    for (const ClassCase& c : cases) EXPECT_EQ(kScanClassOf[c.byte], c.byteClass) << c.name;
}

// A state that no move reaches is a fault of the automaton's description.
TEST(ScannerTables, EveryStateIsReachedFromTheStart) {
    // A breadth-first walk over the transitions. The queue grows while it is being read, so the
    // loop goes by index; iterators would be invalidated by push_back.
    std::vector<bool> reached(kScanStates, false);
    std::vector<int> queue{scanner::sStart};
    reached[scanner::sStart] = true;
    for (size_t i = 0; i < queue.size(); ++i)
        for (int c = 0; c < kScanClasses; ++c) {
            const int next = kScanTransitions[queue[i]][c];
            // kNoTransition marks the end of a token and is no state, so it has to be ruled out
            // before it is used as an index into reached.
            if (next == kNoTransition || reached[next]) continue;
            reached[next] = true;
            queue.push_back(next);
        }
    for (int state = 0; state < kScanStates; ++state) EXPECT_TRUE(reached[state]) << "state " << state;
}

// Since no byte leads back to sStart, being in that state means that no byte of the current token
// has been taken yet.
TEST(ScannerTables, NoMoveReturnsToTheStart) {
    for (int state = 0; state < kScanStates; ++state)
        for (int c = 0; c < kScanClasses; ++c) EXPECT_NE(kScanTransitions[state][c], scanner::sStart) << state;
}

TEST(Scanner, CarriageReturnsAreDroppedOnlyBeforeLineFeeds) {
    test::ScratchDir dir;
    std::string path = dir.write("crlf.log", "ab\r\ncd\r\r\n");
    TextFile file;
    ASSERT_TRUE(file.open(path.c_str()));
    // The size is that of the raw file, 9 bytes, while reading delivers 7: one carriage return
    // goes from each line end. In "\r\r\n" the first one is followed by another carriage return,
    // not by a line feed, and stays.
    EXPECT_EQ(file.size(), 9);
    unsigned char out[16] = {};
    ASSERT_EQ(file.read(out, 16), 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 7), "ab\ncd\r\n");
}

TEST(Scanner, CarriageReturnAtAChunkBoundaryIsStillDropped) {
    test::ScratchDir dir;
    // The carriage return becomes the last byte of the first raw chunk and its line feed the first
    // byte of the next, so the reader cannot decide from one chunk alone.
    std::string content(kRawChunkSize - 1, 'x');
    content += "\r\nyz";
    std::string path = dir.write("boundary.log", content);
    TextFile file;
    ASSERT_TRUE(file.open(path.c_str()));
    // The buffer has the raw length, which is enough because reading can only drop bytes, and is
    // then cut to what was delivered.
    std::string out(content.size(), '\0');
    int64_t got = file.read(reinterpret_cast<unsigned char*>(out.data()), static_cast<int64_t>(out.size()));
    out.resize(static_cast<size_t>(got));
    EXPECT_EQ(out, std::string(kRawChunkSize - 1, 'x') + "\nyz");
}

TEST(Scanner, FileSizeIsSixtyFourBit) {
    test::ScratchDir dir;
    std::string path = dir.write("sparse.log", "");
    // Truncating upwards gives the file its length without writing the data. 3 << 30 is
    // 3221225472, above the 2147483647 a signed 32-bit size can hold, and int64_t{3} keeps the
    // shift itself from overflowing.
    ASSERT_EQ(truncate(path.c_str(), int64_t{3} << 30), 0);
    TextFile file;
    ASSERT_TRUE(file.open(path.c_str()));
    EXPECT_EQ(file.size(), int64_t{3} << 30);
}

}  // namespace
}  // namespace quarvex
