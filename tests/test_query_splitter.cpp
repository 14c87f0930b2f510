/*
 * Checks how a raw query string is cut into tokens and which of its pieces come out as search
 * words. Tables of queries go through splitQuery, which reports each word to a callback as a pair
 * of pointers, and tables of short texts go through nextQueryToken, which returns one token's kind
 * and where it stops. Both work on a byte range rather than a terminated string, so ranges that
 * end in the middle of a word or a parameter name are tried too. The scanner's tables are shared
 * state that the fixture prepares before each test, and the last test checks the tables
 * themselves.
 */
#include "engine/actions/query_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarvex {
namespace {

using namespace std::string_literals;

// The pointer borrows the string's storage, so the string must outlive the scan and stay unchanged
// during it.
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The context is the vector given to splitQuery as its last argument. The stop pointer is one past
// the word, and the bytes are copied, so the collected words do not depend on the query staying
// alive.
void collectWord(void* ctx, const unsigned char* start, const unsigned char* stop) {
    static_cast<std::vector<std::string>*>(ctx)->emplace_back(reinterpret_cast<const char*>(start),
                                                              static_cast<size_t>(stop - start));
}

// The length may be shorter than the query, which puts the range end in the middle of a word.
std::vector<std::string> wordsOf(const std::string& query, size_t length) {
    std::vector<std::string> words;
    splitQuery(bytes(query), bytes(query) + length, collectWord, &words);
    return words;
}

// Takes the length from size(), so a query with a zero byte inside is passed whole and the
// splitter itself has to stop at that byte.
std::vector<std::string> wordsOf(const std::string& query) { return wordsOf(query, query.size()); }

class QuerySplitterTest : public ::testing::Test {
protected:
    void SetUp() override { prepareQuerySplitter(); }
};

struct SplitCase {
    std::string query;  // as the caller hands it over: leading "?" and last byte already "&"
    std::vector<std::string> words;
};

TEST_F(QuerySplitterTest, SplitsQueriesIntoTheirSearchWords) {
    using W = std::vector<std::string>;
    // Words count wherever they stand outside a swallowed parameter, even with no search parameter
    // before them. In "&keyz=a&" the scan gives up after "&key", so "z" and "a" are split as
    // words, while "&qx=1&" is swallowed whole as a foreign parameter and yields none.
    const SplitCase cases[] = {
        // The values of each search parameter name.
        {"&q=web+log%20analysis&", W{"web", "log", "analysis"}},
        {"&p=cheap+flights&", W{"cheap", "flights"}},
        {"&query=apache+logs&", W{"apache", "logs"}},
        {"&MT=server+stats&", W{"server", "stats"}},
        {"&QUERY=Referrer&", W{"Referrer"}},
        {"&SearchWd=hit+counter&", W{"hit", "counter"}},
        {"&searchText=log+files&", W{"log", "files"}},
        {"&general=statistics&", W{"statistics"}},
        {"&key=proxy&", W{"proxy"}},
        {"&keyword=cache+hits&", W{"cache", "hits"}},
        {"&oq=weblog&", W{"weblog"}},
        {"&qt=access+log&", W{"access", "log"}},
        {"&r=robots&", W{"robots"}},
        {"&search=abc&", W{"abc"}},
        {"&q=&", W{}},

        // Foreign parameters are swallowed with their values.
        {"&hl=en&q=x&", W{"x"}},
        {"&sourceid=navclient&", W{}},
        {"&hl=en&", W{}},
        {"&q=log&hl=en-GB&lr=lang_en&", W{"log"}},
        {"&url=http%3A%2F%2Fwww.example.com%2Fa.html&q=stats&", W{"stats"}},
        {"&7up=abc&", W{}},
        {"&.x=abc&", W{}},
        {"&p_x=abc&", W{}},
        {"&qx=1&", W{}},
        {"&g=en&q=stats&", W{"stats"}},
        {"&searchType=abc&", W{}},
        {"&search2=abc&", W{}},
        {"&search.x=abc&", W{}},
        {"&searchTx=abc&", W{}},
        {"&searchTexts=abc&", W{}},
        {"&searchText2=abc&", W{}},
        // Whatever bytes a foreign value holds, it runs to the next "&".
        {"&q=web+log%20analysis&bvm=bv.61535280,d.d2k&", W{"web", "log", "analysis"}},
        {"&bvm=bv.61535280,d.d2k&q=stats&", W{"stats"}},
        {"&ved=0CC4Q:;[]&", W{}},

        // Names are case-sensitive: these begin a name but leave it after one letter.
        {"&Q=x&", W{}},
        {"&Query=x&", W{}},
        {"&KEY=x&", W{}},

        // A name that stops matching after its first letter on a digit, or
        // after two or more letters: the rest is split into ordinary tokens.
        {"&p9=abc&", W{"abc"}},
        {"&keyz=a&", W{"z", "a"}},
        {"&ke7=abc&", W{"abc"}},
        {"&ke=abc&", W{"abc"}},
        {"&q=a&keyword2=b&", W{"a", "b"}},
        {"&Search=abc&", W{"abc"}},
        {"&SearchX=abc&", W{"X", "abc"}},
        {"&searchT=abc&", W{"abc"}},
        {"&&q=x&", W{"x"}},
        {"&q=x&=y&", W{"x", "y"}},

        // Escapes and escaped paths are not words.
        {"&q=a%2Cb&", W{"a", "b"}},
        {"&q=%41bc&", W{"bc"}},
        {"&q=foo%zzbar&", W{"foo", "bar"}},
        {"&q=C%2B%2B+tutorial&", W{"C", "tutorial"}},
        {"&q=%2Fdir%2Ffile.html&", W{}},
        {"&q=%2Fdir+more-text.x_y&", W{}},
        {"&q=%2Fdir%20word&", W{"word"}},
        {"&q=%2fdir&", W{"dir"}},
        {"&q=x%2&", W{"x"}},
        {"&q=x%&y=z&", W{"x"}},

        // Words begin with a letter; a digit begins an "other" token.
        {"&q=mp3+player&", W{"mp3", "player"}},
        {"&q=3com+router&", W{"router"}},
        {"&q=a_b+c.d&", W{"a_b", "c", "d"}},
        {"&q=a-b+-c-+d&", W{"a", "b", "c", "d"}},
        {"&q=a/b&", W{"a", "b"}},

        // An end byte stops the split.
        {"&q=alpha beta&", W{"alpha"}},
        {"&q=alpha?beta&", W{"alpha"}},
        {"&q=alpha\0beta&"s, W{"alpha"}},
        {"&q= alpha&", W{}},

        // Control bytes and bytes 0x80..0xFF are punctuation.
        {"&q=caf\xC3\xA9+bar&", W{"caf", "bar"}},
        {"&q=na\xEFve&", W{"na", "ve"}},
        {"&q=x\x01y&", W{"x", "y"}},
        {"&q=x\xFFy&", W{"x", "y"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(wordsOf(c.query), c.words) << "query: " << c.query;
    }
}

TEST_F(QuerySplitterTest, StopsAtTheEndOfTheRange) {
    std::string query = "&q=alphabet+soup&";
    // Seven bytes are "&q=" and four letters, so the word is cut to "alph" and still reported.
    EXPECT_EQ(wordsOf(query, 7), (std::vector<std::string>{"alph"}));
    // Without a closing "&" the last word is ended by the range itself and must not be lost.
    EXPECT_EQ(wordsOf("&q=one+two"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(wordsOf(query, 0), std::vector<std::string>{});
}

struct TokenCase {
    std::string text;
    QueryToken token;
    // Counts the bytes from the token's first to its stop, a leading "&" or "%" included.
    // "&hl=en-US&" gives 9 because the closing "&" is left over to begin the next token.
    long length;
};

TEST_F(QuerySplitterTest, ScansTokenKinds) {
    // When a longer token fails, the stop falls back to what was matched: "%2&" is invalid with
    // length 2, leaving the "&" to start a parameter. Case matters in escapes too: "%2F" opens a
    // path that runs on over the following bytes, while "%2f" is a plain escape of three.
    const TokenCase cases[] = {
        {"abc1_d+", kQueryWord, 6},
        {"mp3 ", kQueryWord, 3},
        {"Z", kQueryWord, 1},
        {"3com+", kQueryOther, 4},
        {"2F", kQueryOther, 2},
        {".x", kQueryOther, 1},
        {"_x", kQueryOther, 1},
        {"+x", kQueryOther, 1},
        {"+-x", kQueryOther, 2},
        {"-+x", kQueryOther, 2},
        {"++", kQueryOther, 1},
        {"-x", kQueryPunctuation, 1},
        {"--", kQueryPunctuation, 1},
        {"=x", kQueryPunctuation, 1},
        {"/x", kQueryPunctuation, 1},
        {"#x", kQueryPunctuation, 1},
        {"\x80x", kQueryPunctuation, 1},
        {"\xFFx", kQueryPunctuation, 1},
        {"\x01x", kQueryPunctuation, 1},
        {"\tx", kQueryPunctuation, 1},
        {"%20x", kQueryEscape, 3},
        {"%2C%", kQueryEscape, 3},
        {"%_a1", kQueryEscape, 3},
        {"%2f", kQueryEscape, 3},
        {"%2Fa.b-c+d_e%", kQueryPath, 12},
        {"%2F&", kQueryPath, 3},
        {"%2&", kQueryInvalid, 2},
        {"%x&", kQueryInvalid, 2},
        {"%&", kQueryInvalid, 1},
        {"%+a", kQueryInvalid, 1},
        {"&hl=en-US&", kQueryForeign, 9},
        {"&hl=a%2Fb/c.d&", kQueryForeign, 13},
        {"&hl=&", kQueryForeign, 4},
        {"&bvm=bv.61535280,d.d2k&", kQueryForeign, 22},
        {"&ved=0CC4Q:;[]&", kQueryForeign, 14},
        {"&ei=a b?c&", kQueryForeign, 9},
        {"&searchType=x&", kQueryForeign, 13},
        {"&qx=1&", kQueryForeign, 5},
        {"&g=en&", kQueryForeign, 5},
        {"&hl&", kQueryInvalid, 3},
        {"&q=x", kQuerySearchParam, 3},
        {"&MT=x", kQuerySearchParam, 4},
        {"&search=x", kQuerySearchParam, 8},
        {"&searchText=x", kQuerySearchParam, 12},
        {"&keyword=", kQuerySearchParam, 9},
        {"&keyz", kQueryInvalid, 4},
        {"&ke7", kQueryInvalid, 3},
        {"&p9", kQueryInvalid, 2},
        {"&MX", kQueryInvalid, 3},
        {"&MX=1&", kQueryForeign, 5},
        {"&&", kQueryInvalid, 1},
        {"&=", kQueryInvalid, 1},
        {"&", kQueryInvalid, 1},
        {" x", kQueryEnd, 1},
        {"?x", kQueryEnd, 1},
        {"\0x"s, kQueryEnd, 1},
    };
    for (const TokenCase& c : cases) {
        // Cleared for every case, so that a stop left by the case before cannot pass for this
        // one's.
        const unsigned char* stop = nullptr;
        const unsigned char* begin = bytes(c.text);
        QueryToken token = nextQueryToken(begin, begin + c.text.size(), &stop);
        EXPECT_EQ(token, c.token) << "text: " << c.text;
        EXPECT_EQ(stop - begin, c.length) << "text: " << c.text;
    }
}

TEST_F(QuerySplitterTest, TheRangeEndActsLikeAnEndByte) {
    std::string text = "abcdef";
    const unsigned char* begin = bytes(text);
    const unsigned char* stop = nullptr;
    // More letters follow in memory, but the word must stop at the range end after "ab".
    EXPECT_EQ(nextQueryToken(begin, begin + 2, &stop), kQueryWord);
    EXPECT_EQ(stop, begin + 2);
    // An empty range gives the end token with no length, whereas a real end byte, such as the
    // space in " x", is counted as one byte.
    EXPECT_EQ(nextQueryToken(begin + 3, begin + 3, &stop), kQueryEnd);
    EXPECT_EQ(stop, begin + 3);

    std::string param = "&q=x";
    const unsigned char* p = bytes(param);
    // "&q" alone is not yet a search parameter. One byte more takes in the "=" that completes it,
    // and the value "x" is never part of the token.
    EXPECT_EQ(nextQueryToken(p, p + 2, &stop), kQueryInvalid);
    EXPECT_EQ(stop, p + 2);
    EXPECT_EQ(nextQueryToken(p, p + 3, &stop), kQuerySearchParam);
    EXPECT_EQ(stop, p + 3);
}

TEST_F(QuerySplitterTest, PreparedTablesGiveOnlyTokensAndEveryByteStartsOne) {
    // The fixture has already prepared the tables, so these calls also check that preparing them
    // again changes nothing.
    prepareQuerySplitter();
    // Held by value: a reference could follow the second preparation and make the comparison below
    // trivially true.
    const std::array<int8_t, kQueryStates> once = queryAccepts();
    prepareQuerySplitter();
    EXPECT_EQ(queryAccepts(), once);
    for (int state = 0; state < kQueryStates; ++state) {
        int8_t a = queryAccepts()[state];
        EXPECT_TRUE((a >= kQueryInvalid && a <= kQueryPunctuation) || a == kQueryEnd) << "state " << state;
    }
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) {
        // Asserted, not just expected, because the next line uses the class as a column index and
        // a class out of range would read outside the row.
        ASSERT_LT(kQueryClassOf[b], kQueryClasses) << "byte " << b;
        // Row 0 is where a scan starts, so a missing transition here would leave a byte that
        // begins no token.
        EXPECT_NE(kQueryTransitions[0][kQueryClassOf[b]], kQueryNoTransition) << "byte " << b;
    }
    for (const auto& row : kQueryTransitions) {
        for (int8_t to : row) {
            // Zero is excluded as a target: no transition leads back to the start state, and any
            // other target must be a valid row index.
            EXPECT_TRUE(to == kQueryNoTransition || (to > 0 && to < kQueryStates));
        }
    }
}

}  // namespace
}  // namespace quarvex
