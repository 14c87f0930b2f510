// The large capacity: the same tables, grown with the log's content, for logs the
// standard tables cannot hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/tables/agent_table.h"
#include "engine/tables/capacity.h"
#include "engine/base/limits.h"
#include "engine/tables/symbol_table.h"
#include "reports/recount.h"
#include "reports/summary_reports.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::Engine;
using test::ScratchDir;

// A log of `lines` lines, line i written by line(buffer, size, i).
template <class Line>
std::string logOf(int lines, Line&& line) {
    std::string log;
    log.reserve(static_cast<size_t>(lines) * 100);
    char text[200];
    for (int i = 0; i < lines; ++i) {
        line(text, sizeof text, i);
        log += text;
    }
    return log;
}

// Every record changes client, file, status and size: five items a record.
std::string alternatingLog(int lines) {
    return logOf(lines, [](char* text, size_t size, int i) {
        std::snprintf(text, size, "h%d.example.de - - [10/Oct/2026:13:%02d:%02d +0100] \"GET /p%d.html HTTP/1.0\" %s %d\n",
                      i % 2, (i / 60) % 60, i % 60, i % 2, i % 2 ? "200" : "404", 100 + i % 2);
    });
}

TEST(LargeCapacity, LoadsWhatTheStandardTablesCannotHold) {
    ScratchDir dir;
    const std::string path = dir.write("busy.log", alternatingLog(220000));

    Engine standard;
    EXPECT_EQ(standard.load(path), "History space not large enough.");
    EXPECT_EQ(standard.lineTexts().back(), "History space not large enough.");
    EXPECT_TRUE(failedOnStandardLimit(standard.state));

    Engine large;
    large.options.largeCapacity = true;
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

// Every record keeps its agent, however far the history grows past its
// first size; on one thread and on several.
// A filter list of more names than the standard tables take, beside a log
// of a hundred lines: the large capacity makes room for the list's names,
// every one of them filtered.
TEST(LargeCapacity, ALargeFilterListWithASmallLogLoads) {
    ScratchDir dir;
    constexpr int kNames = 25000;
    std::string list;
    for (int i = 0; i < kNames; ++i) list += "/listed/page-" + std::to_string(i) + ".html\r\n";
    dir.write("Quarvex.dat", list);
    const std::string log = dir.write("access.log", alternatingLog(100));
    {
        Engine standard;
        EXPECT_NE(standard.load(log).find("holds more names than the tables take"), std::string::npos);
    }
    Engine large;
    large.options.largeCapacity = true;
    ASSERT_EQ(large.load(log), "");
    for (const int i : {0, kNames / 2, kNames - 1}) {
        const int32_t s = lookupText(large.state, ("/listed/page-" + std::to_string(i) + ".html").c_str());
        ASSERT_GE(s, 0) << i;
        EXPECT_LT(symbolAt(large.state, s).count, 0) << "filtered";
    }
}

TEST(LargeCapacity, EveryRecordKeepsItsAgent) {
    ScratchDir dir;
    const int early = kLargeFirstHistoryItems;
    const int late = 20000;
    const std::string path = dir.write("agents.log", logOf(early + late, [&](char* text, size_t size, int i) {
        std::snprintf(text, size, "h - - [10/Oct/2026:13:55:36 +0100] \"GET / HTTP/1.0\" 200 1 \"-\" \"%s\"\n",
                      i < early ? "Early/1.0" : "Late/1.0");
    }));
    for (int16_t threads : {1, 4}) {
        Engine large;
        large.options.largeCapacity = true;
        large.options.threads = threads;
        ASSERT_EQ(large.load(path), "");
        const AgentTable& agents = large.state.agents;
        ASSERT_EQ(agents.recordAgents.size(), static_cast<size_t>(early + late)) << threads << " threads";
        ASSERT_EQ(agents.texts.size(), 2u);
        EXPECT_EQ(agents.texts[1], "Late/1.0");
        EXPECT_EQ(agents.entries[2].records, late) << threads << " threads";
        EXPECT_EQ(agents.recordAgents.back(), 2);
    }
}

TEST(LargeCapacity, TablesStartSmallWhateverTheFileSize) {
    for (int64_t fileSize : {int64_t{1000}, int64_t{470} << 20, int64_t{1} << 40}) {
        const Capacity large = capacityFor(true, fileSize);
        EXPECT_TRUE(large.symbols.grows);
        EXPECT_TRUE(large.historyGrows);
        EXPECT_EQ(large.symbols.symbols, kLargeFirstSymbols);
        EXPECT_EQ(large.symbols.buckets, 2 * kLargeFirstSymbols);
        EXPECT_EQ(large.historyItems, kLargeFirstHistoryItems);
    }
    const Capacity standard = capacityFor(false, int64_t{470} << 20);
    EXPECT_FALSE(standard.symbols.grows);
    EXPECT_FALSE(standard.historyGrows);
    EXPECT_EQ(standard.symbols.symbols, kSymbolLimit);
    EXPECT_EQ(standard.symbols.buckets, kHashBuckets);
    EXPECT_EQ(standard.historyItems, kHistoryLimit);
}

// A log whose every record brings a new client, domain and file.
std::string newNamesLog(int lines) {
    return logOf(lines, [](char* text, size_t size, int i) {
        std::snprintf(text, size,
                      "h%d.d%d.Example.de - - [10/Oct/2026:13:%02d:%02d +0100] \"GET /P%d.html?q=%d HTTP/1.0\" 200 %d "
                      "\"http://www.google.de/search?q=Word%d\" \"Agent\"\n",
                      i, i % 997, (i / 60) % 60, i % 60, i, i, i, i % 50);
    });
}

// Growing the tables (entries, name space, history; the buckets rehashed
// at half full) keeps every symbol number, kind, link and count and every
// history item of the fixed tables.
TEST(LargeCapacity, GrownTablesHoldWhatTheStandardTablesHold) {
    ScratchDir dir;
    const std::string path = dir.write("names.log", newNamesLog(3000));
    Engine standard;
    ASSERT_EQ(standard.load(path), "");
    Engine large;
    large.options.largeCapacity = true;
    ASSERT_EQ(large.load(path), "");
    const SymbolTable& s = standard.state.symbols;
    const SymbolTable& l = large.state.symbols;
    ASSERT_GT(s.symbolCount, kLargeFirstSymbols);
    ASSERT_GT(l.bucketCount, 2 * kLargeFirstSymbols);
    ASSERT_EQ(l.symbolCount, s.symbolCount);
    for (int32_t n = 0; n < s.symbolCount; ++n) {
        ASSERT_STREQ(l.entries[n].name, s.entries[n].name) << n;
        ASSERT_EQ(l.entries[n].kind, s.entries[n].kind) << n;
        ASSERT_EQ(l.entries[n].link, s.entries[n].link) << n;
        ASSERT_EQ(l.entries[n].count, s.entries[n].count) << n;
        ASSERT_EQ(lookupText(large.state, l.entries[n].name), lookupText(standard.state, s.entries[n].name)) << n;
    }
    EXPECT_EQ(test::historyItems(large.state), test::historyItems(standard.state));
}

// Where the standard tables run out of symbols, the growing ones go on;
// a file of a large size that holds little costs the first sizes only.
TEST(LargeCapacity, MemoryFollowsTheContentNotTheFileSize) {
    ScratchDir dir;
    const std::string many = dir.write("many.log", newNamesLog(12000));
    Engine standard;
    EXPECT_EQ(standard.load(many), "Number of symbol names exceeds the limit.");
    Engine large;
    large.options.largeCapacity = true;
    ASSERT_EQ(large.load(many), "");
    EXPECT_EQ(large.state.lineCount, 12000);
    EXPECT_GT(large.state.symbols.symbolCount, 3 * 12000);

    // Three lines, then 256 MiB of nothing: a hole of a sparse file.
    const std::string sparse = dir.write("sparse.log", newNamesLog(3));
    ASSERT_EQ(truncate(sparse.c_str(), int64_t{256} << 20), 0);
    Engine little;
    little.options.largeCapacity = true;
    little.load(sparse);
    EXPECT_EQ(little.state.symbols.symbolLimit, kLargeFirstSymbols);
    EXPECT_EQ(little.state.symbols.nameMemory.usable(), static_cast<size_t>(kLargeFirstNameSpace));
    EXPECT_EQ(little.state.history.capacity, kLargeFirstHistoryItems);
}

#if !defined(__SANITIZE_ADDRESS__)
// Reads the address space the process holds now, in bytes.
rlim_t addressSpaceInUse() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = 0;
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmSize: %ld kB", &kib) == 1) break;
    if (status) std::fclose(status);
    return static_cast<rlim_t>(kib) * 1024;
}

// Loads the log under the large capacity with the address space limited to
// what is in use and 24 MiB; prints the message and exits 0 when the load
// failed on the growth of a table.
[[noreturn]] void loadWithLittleAddressSpace(const std::string& path) {
    const rlimit limit{addressSpaceInUse() + (rlim_t{24} << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    Engine large;
    large.options.largeCapacity = true;
    std::fprintf(stderr, "%s\n", large.load(path).c_str());
    const LoadError error = large.state.error;
    std::_Exit(error == LoadError::NoMemoryHistory || error == LoadError::NoMemoryNames ||
                       error == LoadError::NoMemorySymbols
                   ? 0
                   : 1);
}

#endif

// With the address space limited, the tables are reserved smaller and one
// of them meets the limit as the log fills it: the load fails with a
// message that names that table.
TEST(LargeCapacity, AFailedGrowthNamesTheTable) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs the whole address space";
#else
    ScratchDir dir;
    const std::string path = dir.write("many.log", newNamesLog(100000));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(loadWithLittleAddressSpace(path), ::testing::ExitedWithCode(0),
                "Not enough memory available to grow the "
                "(history|symbol table|symbol name space|hash table of the symbols)\\.");
#endif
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
    engine.options.largeCapacity = true;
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
