// The large capacity: the same tables sized from the log, for logs the
// standard tables cannot hold.
#include <gtest/gtest.h>

#include <string>

#include "engine/capacity.h"
#include "engine/symbol_table.h"
#include "reports/recount.h"
#include "reports/summary_reports.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::Engine;
using test::ScratchDir;

// Every record changes client, file, status and size: five items a record.
std::string alternatingLog(int lines) {
    std::string log;
    log.reserve(static_cast<size_t>(lines) * 100);
    char line[160];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(line, sizeof line, "h%d.example.de - - [10/Oct/2026:13:%02d:%02d +0100] \"GET /p%d.html HTTP/1.0\" %s %d\n",
                      i % 2, (i / 60) % 60, i % 60, i % 2, i % 2 ? "200" : "404", 100 + i % 2);
        log += line;
    }
    return log;
}

TEST(LargeCapacity, LoadsWhatTheStandardTablesCannotHold) {
    ScratchDir dir;
    const std::string path = dir.write("busy.log", alternatingLog(220000));

    Engine standard;
    EXPECT_EQ(standard.load(path), "History space not large enough.");
    EXPECT_EQ(standard.lineTexts().back(), "History space not large enough.");
    EXPECT_TRUE(failedOnStandardLimit(standard.state));

    Engine large;
    large.state.largeCapacity = 1;
    ASSERT_EQ(large.load(path), "");
    EXPECT_FALSE(failedOnStandardLimit(large.state));
    EXPECT_EQ(large.state.lineCount, 220000);
    EXPECT_EQ(large.state.badRecords, 0);
    // The first record stores every field; each later one its five changes.
    EXPECT_EQ(large.state.history.itemCount, 1 + 10 + 219999 * 5);
    recount(large.state);
    EXPECT_EQ(large.state.statHits, 220000);
    EXPECT_EQ(magnitude(symbolAt(large.state, lookupText(large.state, "/p1.html")).count), 110000);
}

TEST(LargeCapacity, SizesFollowTheFileAndNeverShrinkBelowTheStandardTables) {
    const Capacity small = capacityFor(true, 1000);
    EXPECT_EQ(small.symbols.symbols, kSymbolLimit);
    EXPECT_EQ(small.symbols.buckets, 2 * kSymbolLimit);
    EXPECT_EQ(small.historyItems, kHistoryLimit + 250);
    const Capacity big = capacityFor(true, int64_t{470} << 20);
    EXPECT_EQ(big.symbols.symbols, (int64_t{470} << 20) / kLargeBytesPerSymbol);
    EXPECT_EQ(big.symbols.buckets, 2 * big.symbols.symbols);
    const Capacity huge = capacityFor(true, int64_t{1} << 40);
    EXPECT_LE(huge.symbols.buckets, INT32_MAX);
    EXPECT_LE(huge.historyItems, INT32_MAX);
    const Capacity standard = capacityFor(false, int64_t{470} << 20);
    EXPECT_EQ(standard.symbols.symbols, kSymbolLimit);
    EXPECT_EQ(standard.historyItems, kHistoryLimit);
}

TEST(LargeCapacity, RankingBeyondTheExchangeSortKeepsSymbolOrderForTies) {
    ScratchDir dir;
    std::string log;
    char line[160];
    // 12,000 files: the even ones twice, so the ranking has two long runs of ties.
    for (int i = 0; i < 12000; ++i) {
        for (int repeat = 0; repeat < (i % 2 ? 1 : 2); ++repeat) {
            std::snprintf(line, sizeof line, "h.example.de - - [10/Oct/2026:13:00:00 +0100] \"GET /f%05d HTTP/1.0\" 200 1\n", i);
            log += line;
        }
    }
    Engine engine;
    engine.state.largeCapacity = 1;
    ASSERT_EQ(engine.load(dir.write("files.log", log)), "");
    recount(engine.state);
    const int32_t n = collectRanked(engine.state, kFile, "*", kSortByCount);
    ASSERT_EQ(n, 12000);
    const ItemList& list = engine.state.itemList;
    for (int32_t i = 0; i + 1 < n; ++i) {
        ASSERT_GE(list.keys[i], list.keys[i + 1]) << i;
        if (list.keys[i] == list.keys[i + 1]) {
            ASSERT_LT(list.symbols[i], list.symbols[i + 1]) << i;
        }
    }
    EXPECT_STREQ(list.sortNames[0], "/f00000");
    EXPECT_STREQ(list.sortNames[6000], "/f00001");
    const int32_t byName = collectRanked(engine.state, kFile, "*", kSortByName);
    ASSERT_EQ(byName, 12000);
    for (int32_t i = 0; i + 1 < byName; ++i) ASSERT_LT(compareNames(list.sortNames[i], list.sortNames[i + 1]), 0);
}

}  // namespace
}  // namespace quarvex
