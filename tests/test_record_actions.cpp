// What the record actions make of each field: symbols, kinds, links, counts and items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tables/symbol_table.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::Engine;
using test::logLine;
using test::ScratchDir;

const char* const kStamp = "10/Oct/2026:13:55:36 +0100";

constexpr auto items = test::historyItems;
constexpr auto kindName = test::historyItem;

// Each test writes a small log into its own scratch directory, loads it, and then checks single
// symbols by their text or the history as a list of item texts.
class RecordActions : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this helper. The test body goes on, so its later lookups may
    // fail as well.
    void load(const std::string& log) { ASSERT_EQ(engine.load(dir.write("a.log", log)), ""); }
    int32_t find(const std::string& text) { return lookupText(engine.state, text.c_str()); }
    // The function returns a reference, so it cannot use ASSERT. A missing text is reported with
    // EXPECT and symbol 0 stands in for it, which keeps the -1 of a failed lookup from being used
    // as an index.
    const Symbol& symbol(const std::string& text) {
        int32_t n = find(text);
        EXPECT_GE(n, 0) << text;
        return symbolAt(engine.state, n < 0 ? 0 : n);
    }
    // Declared before the engine, so the directory is destroyed after it and outlives everything
    // the engine may hold open there.
    ScratchDir dir;
    Engine engine;
};

TEST_F(RecordActions, NewHostCreatesClientCompanionDomainCompanionInOrder) {
    load(logLine("a.b.c.org", kStamp, "GET /x.html HTTP/1.0") + logLine("a.b.c.org", kStamp, "GET /y.html HTTP/1.0"));
    // The exact numbers fix the order of creation: client 349, its companion 350, domain 351, the
    // domain's companion 352. A change in that order, or in the number of symbols that exist
    // before the load, breaks these four lines.
    EXPECT_EQ(find("a.b.c.org"), 349);
    // A companion is a control byte followed by the name with its labels reversed, so a.b.c.org
    // becomes org.c.b.a, and its kind is 0. The hex escape ends before the 'o' because that is no
    // hex digit; a name starting with a to f would be swallowed by the escape.
    EXPECT_EQ(find("\x01org.c.b.a"), 350);
    EXPECT_EQ(find("b.c.org"), 351);
    EXPECT_EQ(find("\x02org.c.b"), 352);
    EXPECT_EQ(symbol("a.b.c.org").kind, kClient);
    EXPECT_EQ(symbol("a.b.c.org").link, 351);
    EXPECT_EQ(symbol("b.c.org").kind, kDomain);
    EXPECT_EQ(symbol("b.c.org").link, find("org"));
    EXPECT_EQ(symbol("org").kind, kDomType);
    // Both records come from below org, yet the count is 1, since a repeat by the same client does
    // not raise it.
    EXPECT_EQ(symbol("org").count, 1);
    EXPECT_EQ(symbol("\x01org.c.b.a").kind, 0);
    int clientItems = 0;
    for (const auto& item : items(engine.state)) clientItems += item == kindName(kClient, "a.b.c.org");
    EXPECT_EQ(clientItems, 1) << "the second record from the same client appends no client item";
}

TEST_F(RecordActions, HostNamesWithOneDotOrNone) {
    // With one dot there is no domain between client and top level, so x.uk links straight to uk.
    // With no dot there is nothing to link to and the link is 0.
    load(logLine("x.uk", kStamp, "GET / HTTP/1.0") + logLine("gateway", kStamp, "GET / HTTP/1.0") +
         logLine("y.info", kStamp, "GET / HTTP/1.0"));
    EXPECT_EQ(symbol("x.uk").link, find("uk"));
    EXPECT_EQ(symbol("uk").kind, kCountry);
    EXPECT_EQ(symbol("uk").link, 0);
    EXPECT_EQ(symbol("gateway").link, 0);
    EXPECT_EQ(symbol("info").kind, kDomType);
    EXPECT_GE(find("info"), kFirstLogSymbol);
}

TEST_F(RecordActions, Ipv6ClientsAreAddressesWithoutDomain) {
    // Each address as written and in its canonical text.
    const char* const addresses[][2] = {{"2001:db8::1", "2001:db8::1"}, {"::ffff:10.0.0.1", "::ffff:10.0.0.1"},
                                        {"fe80::a:B:c", "fe80::a:b:c"}};
    std::string log;
    for (const auto& address : addresses) log += logLine(address[0], kStamp, "GET / HTTP/1.0");
    log += logLine("host:8080", kStamp, "GET / HTTP/1.0");
    load(log);
    // The log holds the first text of each pair and the lookup uses the second. Only the third
    // pair differs, where B becomes b.
    for (const auto& address : addresses) {
        EXPECT_EQ(symbol(address[1]).kind, kAddress) << address[0];
        EXPECT_EQ(symbol(address[1]).link, 0) << address[0];
    }
    EXPECT_EQ(find("fe80::a:B:c"), -1) << "the address is kept in its canonical text only";
    EXPECT_EQ(find("db8::1"), -1) << "no domain is made of an address";
    EXPECT_EQ(symbol("host:8080").kind, kClient) << "one colon is a host with a port";
}

TEST_F(RecordActions, BracketedClientsAreIpv6AddressesOrBadRecords) {
    // Seven records: the first three are good, the last four are the bad ones counted below.
    load(logLine("[2001:db8::1]", kStamp, "GET / HTTP/1.0") + logLine("2001:db8::1", kStamp, "GET / HTTP/1.0") +
         logLine("[::ffff:10.0.0.1]", kStamp, "GET / HTTP/1.0") + logLine("[host.example.org]", kStamp, "GET / HTTP/1.0") +
         logLine("[10.0.0.1]", kStamp, "GET / HTTP/1.0") + logLine("[2001:db8::2", kStamp, "GET / HTTP/1.0") +
         logLine("[]", kStamp, "GET / HTTP/1.0"));
    EXPECT_EQ(symbol("2001:db8::1").kind, kAddress);
    EXPECT_EQ(symbol("2001:db8::1").link, 0);
    EXPECT_EQ(symbol("::ffff:10.0.0.1").kind, kAddress);
    EXPECT_EQ(find("[2001:db8::1]"), -1) << "the brackets are no part of the address";
    // A client repeated in the next record appends no item, so a count of 1 shows that both
    // spellings led to the same symbol.
    int clientItems = 0;
    for (const auto& item : items(engine.state)) clientItems += item == kindName(kAddress, "2001:db8::1");
    EXPECT_EQ(clientItems, 1) << "the bare address repeats the bracketed one";
    // A host name, an IPv4 address, an unclosed bracket and empty brackets are not written so.
    EXPECT_EQ(engine.state.badRecords, 4);
    EXPECT_EQ(find("host.example.org"), -1);
}

TEST_F(RecordActions, UserFieldsAreQuotedOrAbsent) {
    load(logLine("h", kStamp, "GET / HTTP/1.0", "200", "5", "", "mary smith") + logLine("h", kStamp, "GET / HTTP/1.0"));
    // The symbol's text includes the quotes. The second record has no user and shows up in the
    // history as the "-" item.
    EXPECT_EQ(symbol("\"mary smith\"").kind, kUserName);
    const auto list = items(engine.state);
    EXPECT_NE(std::find(list.begin(), list.end(), kindName(kUserName, "-")), list.end());
}

TEST_F(RecordActions, DatesAreNormalisedWithTheirWeekday) {
    // The one-digit day and the full month name are rewritten to 01/Jan/1970, the text that the
    // lookup needs.
    load(logLine("h", "1/January/1970:00:00:00 +0000", "GET / HTTP/1.0") +
         logLine("h", "05/Mar/2026:23:59:59 +0000", "GET / HTTP/1.0"));
    EXPECT_EQ(symbol("01/Jan/1970").kind, kDate);
    // The link of a date is its weekday. 1 January 1970 was a Thursday too, so both dates give 4.
    EXPECT_EQ(symbol("01/Jan/1970").link, 4);
    EXPECT_EQ(symbol("05/Mar/2026").link, 4) << "a Thursday";
    // A time symbol leaves out the hour, and its link is the second within the hour, here 59 * 60
    // + 59 = 3599. The hour is a symbol of its own, "23:00".
    EXPECT_EQ(symbol(":59:59").kind, kTime);
    EXPECT_EQ(symbol(":59:59").link, 59 * 60 + 59);
    EXPECT_EQ(symbol("23:00").count, 1);
}

TEST_F(RecordActions, RequestPathsAndFileTypes) {
    load(logLine("h", kStamp, "GET / HTTP/1.0") + logLine("h", kStamp, "GET /dir/ HTTP/1.0") +
         logLine("h", kStamp, "GET /a.tar.gz HTTP/1.0") + logLine("h", kStamp, "GET /?x=1 HTTP/1.0") +
         logLine("h", kStamp, "-"));
    EXPECT_EQ(symbol("/").kind, kFile);
    EXPECT_EQ(symbol("/").link, kNoFileTypeSymbol);
    EXPECT_EQ(symbol("/dir").link, kNoFileTypeSymbol);
    // The trailing slash is dropped from a directory's path, so /dir/ and /dir would share one
    // symbol.
    EXPECT_EQ(find("/dir/"), -1);
    // Only the last extension makes the file type: .gz, not .tar.gz.
    EXPECT_EQ(symbol("/a.tar.gz").link, find(".gz"));
    EXPECT_EQ(symbol(".gz").kind, kFileType);
    // A request with a query gets the type "/?", while its path without the query is still the
    // file, here the root.
    EXPECT_EQ(symbol("/?").kind, kFileType);
    const auto list = items(engine.state);
    EXPECT_EQ(std::count(list.begin(), list.end(), kindName(kFile, "/")), 2) << "the root again after /a.tar.gz";
    EXPECT_NE(std::find(list.begin(), list.end(), kindName(kFile, "-")), list.end());
}

TEST_F(RecordActions, SizesAndStatusesAreDifferentSymbols) {
    load(logLine("h", kStamp, "GET / HTTP/1.0", "200", "200") + logLine("h", kStamp, "GET / HTTP/1.0", "200", "99999999999"));
    EXPECT_EQ(symbol("200").kind, kFileCode);
    // The leading space keeps a size apart from a status with the same digits.
    EXPECT_EQ(symbol(" 200").kind, kSize);
    EXPECT_EQ(symbol(" 200").link, 200);
    EXPECT_EQ(symbol(" 200").count, 1);
    EXPECT_EQ(sizeOf(engine.state, find(" 99999999999")), 99999999999) << "sizes beyond 32 bits are exact";
}

TEST_F(RecordActions, ReferrersKeepSchemeAndHostAndNeedAFollowingField) {
    load(logLine("h", kStamp, "GET / HTTP/1.0", "200", "5", "\"http://www.Example.org/links/page.html\" \"Agent\"") +
         logLine("g", kStamp, "GET / HTTP/1.0", "200", "5", "\"http://last.example.org/x\"") +
         logLine("k", kStamp, "GET / HTTP/1.0", "200", "5", "\"news:1234@comp.Lang.c\" \"Agent\"") +
         logLine("m", kStamp, "GET / HTTP/1.0", "200", "5", "\"news:5678%40alt.test\" \"Agent\""));
    // The host is lower-cased and the path after it is dropped.
    EXPECT_EQ(symbol("http://www.example.org").kind, kSource);
    EXPECT_EQ(find("http://last.example.org"), -1) << "a referrer ending the line is not recorded";
    EXPECT_EQ(symbol("news:1234@comp.lang.c").link, find("comp.lang.c"));
    EXPECT_EQ(symbol("comp.lang.c").kind, kNewsGroup);
    // The percent-encoded @ separates the group as a plain one does, but stays encoded in the
    // symbol's name.
    EXPECT_EQ(symbol("news:5678%40alt.test").link, find("alt.test"));
}

TEST_F(RecordActions, SearchQueriesGiveKeywordsAndAPhrase) {
    const std::string other = logLine("o", kStamp, "GET / HTTP/1.0", "200", "5", "\"http://own.example.com/\" \"A\"");
    load(other + other + other +
         logLine("h", kStamp, "GET / HTTP/1.0", "200", "5", "\"http://www.google.com/search?q=web+log%20analysis\" \"A\"") +
         logLine("j", kStamp, "GET / HTTP/1.0", "200", "5", "\"http://www.google.com/search?hl=en\" \"A\""));
    // Both "+" and "%20" end a word. The phrase is kept in square brackets and each keyword in
    // single quotes, so the texts cannot coincide.
    EXPECT_EQ(symbol("[web log analysis]").kind, kSearch);
    for (const char* keyword : {"'web'", "'log'", "'analysis'"}) {
        EXPECT_EQ(symbol(keyword).kind, kKeyword) << keyword;
        EXPECT_EQ(symbol(keyword).count, 1) << keyword;
    }
    // The search item is the last but one, because one more item follows it in the history.
    const auto list = items(engine.state);
    // The foreign-parameter query leaves the search field absent.
    EXPECT_EQ(list[list.size() - 2], kindName(kSearch, "-"));
}

TEST_F(RecordActions, OverlongSearchPhraseIsCutAtAWordBoundary) {
    std::string query;
    // 600 words of five characters with 599 separators make 3599 characters, well over the limit
    // of 2048.
    for (int i = 0; i < 600; ++i) query += (i ? "+" : "") + std::string("word") + std::to_string(i % 10);
    load(logLine("h", kStamp, "GET / HTTP/1.0", "200", "5", "\"http://s.example.com/?q=" + query + "\" \"A\""));
    int32_t phrase = -1;
    // Where the cut falls is not assumed, so the phrase is found by its kind and not by its text.
    for (int32_t s = kFirstLogSymbol; s < engine.state.symbols.symbolCount; ++s)
        if (symbolAt(engine.state, s).kind == kSearch) phrase = s;
    ASSERT_GE(phrase, 0);
    const std::string text = symbolAt(engine.state, phrase).name;
    // The limit includes both brackets. With n whole words the text has 6n + 1 characters, so at
    // most 341 words fit, giving 2047.
    EXPECT_LE(text.size(), 2048u);
    EXPECT_GT(text.size(), 2000u);
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.back(), ']');
    // The last seven characters must be a space, a whole word and the bracket. The digit is taken
    // from the text itself, so the check holds for any number of words kept.
    EXPECT_EQ(text.substr(text.size() - 7), " word" + std::string(1, text[text.size() - 2]) + "]");
}

// A filtered visitor's record has no phrase of its own and must not keep the
// phrase of the record before it: it records the search placeholder.
TEST_F(RecordActions, FilteredClientGetsTheSearchPlaceholder) {
    // Written before the load and beside the log, since it has to be in place when the records are
    // read. It names the second record's client.
    dir.write("Quarvex.dat", "h.example.com\r\n");
    load(logLine("g.example.com", kStamp, "GET / HTTP/1.0", "200", "5", "\"http://s.example.com/?q=first\" \"A\"") +
         logLine("h.example.com", kStamp, "GET / HTTP/1.0", "200", "5", "\"http://s.example.com/?q=abc\" \"A\""));
    EXPECT_EQ(find("[abc]"), -1);
    const auto list = items(engine.state);
    EXPECT_EQ(list[list.size() - 2], kindName(kSearch, "-"));
}

}  // namespace
}  // namespace quarvex
