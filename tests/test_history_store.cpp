// The delta encoding of records in the history store and the end of a load.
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

using test::historyItems;
constexpr auto item = test::historyItem;

// Loads the text as h.log in the given folder and returns the history decoded into comparable
// items. An empty message from load means success. The check is an EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value.
std::vector<std::string> loadItems(Engine& engine, ScratchDir& dir, const std::string& log) {
    EXPECT_EQ(engine.load(dir.write("h.log", log)), "");
    return historyItems(engine.state);
}

TEST(HistoryStore, TwoRecordsOfOneVisitorShareTheirUnchangedFields) {
    ScratchDir dir;
    Engine engine;
    const auto list = loadItems(engine, dir,
                                logLine("host.example.com", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0") +
                                    logLine("host.example.com", "10/Oct/2026:13:57:01 +0100", "GET /b.html HTTP/1.0"));
    // The first record gives ten items and its time closes them. The second differs only in file
    // and time, so it adds just those two: 13:57:01 still falls under the hour item 13:00.
    const std::vector<std::string> expected = {
        item(kClient, "host.example.com"), item(kUserName, "-"), item(kDate, "10/Oct/2026"), item(kHour, "13:00"),
        item(kFile, "/a.html"), item(kFileCode, "200"), item(kSize, " 1000"), item(kSource, "-"),
        item(kSearch, "-"), item(kTime, ":55:36"), item(kFile, "/b.html"), item(kTime, ":57:01")};
    EXPECT_EQ(list, expected);
    // One more than the twelve items listed above.
    EXPECT_EQ(engine.state.history.itemCount, 13);
    EXPECT_EQ(engine.state.historySpace, 48);
}

TEST(HistoryStore, RepeatedAndHourChangingRecords) {
    ScratchDir dir;
    Engine engine;
    const std::string line = logLine("h.example.com", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0");
    // The records add 10, 1 and 2 items, which makes the 13 checked below. The time is stored even
    // when it equals the one before it, so every record keeps an item of its own.
    auto list = loadItems(engine, dir, line + line + logLine("h.example.com", "10/Oct/2026:14:55:36 +0100", "GET /a.html HTTP/1.0"));
    ASSERT_EQ(list.size(), 13u);
    EXPECT_EQ(list[10], item(kTime, ":55:36")) << "an identical record appends only its time";
    EXPECT_EQ(list[11], item(kHour, "14:00"));
    EXPECT_EQ(list[12], item(kTime, ":55:36"));
}

TEST(HistoryStore, BadRecordBetweenGoodOnesLeavesExactlyTheirItems) {
    ScratchDir dir;
    Engine plain;
    Engine withBad;
    const std::string first = logLine("one.example.com", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0");
    const std::string second = logLine("one.example.com", "10/Oct/2026:13:55:40 +0100", "GET /b.html HTTP/1.0");
    // The bad record changes the date, the file and the client before it fails.
    const std::string bad = "two.example.com - - [11/Oct/2026:13:55:36 +0100] \"GET /c.html HTTP/1.0\" x\n";
    const auto expected = loadItems(plain, dir, first + second);
    // Equality also shows that the second good record is encoded against the first one. If the bad
    // record's date or client stayed behind as the previous values, extra items would appear here.
    EXPECT_EQ(loadItems(withBad, dir, first + bad + second), expected);
    EXPECT_EQ(withBad.state.badRecords, 1);
}

TEST(HistoryStore, MostReferringSiteBecomesTheOwnSiteAndIsFiltered) {
    ScratchDir dir;
    Engine engine;
    auto line = [](const std::string& host, const std::string& referrer) {
        return logLine(host, "10/Oct/2026:13:55:36 +0100", "GET / HTTP/1.0", "200", "5", "\"" + referrer + "\" \"A\"");
    };
    loadItems(engine, dir,
              line("a", "http://www.own.example/x") + line("b", "http://www.own.example/y") +
                  line("c", "http://elsewhere.example/") + line("d", "http://www.own.example/z"));
    const int32_t own = lookupText(engine.state, "http://www.own.example");
    // A missing name gives a negative number, which must not be used as an index below.
    ASSERT_GE(own, 0);
    EXPECT_EQ(engine.state.ownSiteSource, own);
    // The sign is the filter mark and the magnitude the count: three referrals, filtered.
    EXPECT_EQ(symbolAt(engine.state, own).count, -3);
    EXPECT_EQ(symbolAt(engine.state, lookupText(engine.state, "http://elsewhere.example")).count, 1);
    EXPECT_EQ(engine.state.walkHandler[kTime], kActTime);
    EXPECT_EQ(engine.state.walkHandler[kAddress], kActAddress);
    EXPECT_EQ(engine.state.walkHandler[kKeyword], kNoAction);
}

TEST(HistoryStore, FilterMarksFromTheFilterFileEndAsNegatedCounts) {
    ScratchDir dir;
    // The list has to be in the log's folder before the load starts.
    dir.write("Quarvex.dat", "/a.html\r\nnever.example.com\r\n");
    Engine engine;
    loadItems(engine, dir, logLine("h", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0"));
    EXPECT_EQ(lookupText(engine.state, "/a.html"), 349) << "names of the filter file come first";
    EXPECT_EQ(symbolAt(engine.state, 349).count, -1);
    // No record names this entry, so its count is zero. Zero cannot carry a minus sign, so a
    // special value marks it as filtered.
    EXPECT_EQ(symbolAt(engine.state, 350).count, kNegativeZero);
    EXPECT_EQ(symbolAt(engine.state, 350).kind, 0);
}

}  // namespace
}  // namespace quarvex
