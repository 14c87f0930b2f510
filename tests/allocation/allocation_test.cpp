// Loading allocates once per table, never per record: the number of
// allocations of a load does not grow with the number of lines. And an
// allocation that fails while the visits are made is a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/load/engine.h"
#include "reports/engine_state.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "support/test_support.h"

// The replacements pair malloc with free throughout, which GCC cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> allocations{0};
// Allocations of this many bytes or more fail, as under a limit of the address space.
std::atomic<std::size_t> refusedFrom{SIZE_MAX};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (size >= refusedFrom.load(std::memory_order_relaxed)) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace quarvex {
namespace {

// A log of `lines` lines, line i as `write(i, buffer, size)` puts it.
template <typename Write>
std::string linesOf(int lines, Write write) {
    std::string log;
    char line[512];
    for (int i = 0; i < lines; ++i) {
        write(i, line, sizeof line);
        log += line;
    }
    return log;
}

std::string makeLog(int lines) {
    return linesOf(lines, [](int i, char* line, size_t size) {
        std::snprintf(line, size,
                      "host%d.example.de - - [%02d/Oct/2026:%02d:%02d:%02d +0100] \"GET /page%d.html HTTP/1.0\" 200 %d "
                      "\"http://www.example.com/\" \"Agent\"\n",
                      i % 500, 1 + i / 20000, (i / 3600) % 24, (i / 60) % 60, i % 60, i % 300, 100 + i % 50);
    });
}

// The same kind of records as Caddy's JSON lines, which are read through a set.
std::string makeJsonLog(int lines) {
    return linesOf(lines, [](int i, char* line, size_t size) {
        std::snprintf(line, size,
                      "{\"level\":\"info\",\"ts\":%d.25,\"logger\":\"http.log.access\",\"request\":{\"remote_ip\":"
                      "\"192.0.2.%d\",\"proto\":\"HTTP/1.1\",\"method\":\"GET\",\"host\":\"www.example.com\",\"uri\":"
                      "\"/page%d.html\",\"headers\":{\"User-Agent\":[\"Agent \\\"%d\\\"\"],\"Referer\":"
                      "[\"http://www.example.com/\"]}},\"user_id\":\"\",\"size\":%d,\"status\":200}\n",
                      1774951201 + i, i % 250, i % 300, i % 7, 100 + i % 50);
    });
}

long allocationsOfLoad(const std::string& path, int threads) {
    static EngineState state;
    NullSink sink;
    state.sink = &sink;
    LoadOptions options;
    options.logPath = path;
    options.threads = threads;
    const long before = allocations.load();
    const LoadResult result = load(state, options);
    const long used = allocations.load() - before;
    EXPECT_EQ(result.message, "");
    unload(state);
    return used;
}

TEST(Allocation, LoadAllocatesTheSameForTenThousandAndAHundredThousandLines) {
    const struct {
        const char* name;
        std::string (*make)(int);
        // A handful of tables per load, the agent rules' thread and its batches;
        // a set adds its files' buffers and formats.
        long most;
    } cases[] = {{"combined", makeLog, 48}, {"JSON", makeJsonLog, 80}};
    for (const auto& c : cases) {
        test::ScratchDir dir;
        const std::string small = dir.write("small.log", c.make(10000));
        const std::string large = dir.write("large.log", c.make(100000));
        allocationsOfLoad(small, 1);  // the first load also sets up buffers kept for the next ones
        const long smallCount = allocationsOfLoad(small, 1);
        const long largeCount = allocationsOfLoad(large, 1);
        EXPECT_EQ(largeCount, smallCount) << c.name;
        EXPECT_LT(largeCount, c.most) << c.name;
    }
}

// A load in parts allocates a part's buffer and tables per part of a
// megabyte: ninety thousand more records add a few hundred at most.
TEST(Allocation, LoadInPartsAllocatesPerPartNotPerRecord) {
    test::ScratchDir dir;
    const std::string small = dir.write("small.log", makeLog(10000));
    const std::string large = dir.write("large.log", makeLog(100000));
    allocationsOfLoad(small, 4);
    const long smallCount = allocationsOfLoad(small, 4);
    const long largeCount = allocationsOfLoad(large, 4);
    EXPECT_LT(largeCount - smallCount, 1000);
}

// The visits of a log of 100,000 lines take vectors of tens of
// kilobytes, on every walk thread. When those cannot be had, each report
// that needs the visits says so, the others go on, and the next try after
// the memory is back makes them.
TEST(Allocation, VisitsWithoutMemoryAreAMessage) {
    test::ScratchDir dir;
    test::Engine engine;
    engine.options.threads = 4;
    ASSERT_EQ(engine.load(dir.write("large.log", makeLog(100000))), "");
    EngineState& state = engine.state;
    state.walkThreads = 4;
    state.walkPartItems = 1000;
    recount(state);
    const auto linesOf = [&](int report) {
        engine.sink.clearReport();
        runReportCommand(state, report, "*", "*");
        return engine.lineTexts();
    };
    constexpr std::size_t kVisitVectorBytes = 16 * 1024;
    for (const int report : {kVisitDaysReport, kActivityReport, kGeneralReport}) {
        // The recount made them in its walk.
        forgetVisits(state);
        refusedFrom = kVisitVectorBytes;
        const std::vector<std::string> refused = linesOf(report);
        refusedFrom = SIZE_MAX;
        EXPECT_NE(std::find(refused.begin(), refused.end(), kNoVisitMemory), refused.end()) << report;
        const std::vector<std::string> made = linesOf(report);
        EXPECT_EQ(std::find(made.begin(), made.end(), kNoVisitMemory), made.end()) << report;
        EXPECT_GT(made.size(), 5u) << report;
    }
    refusedFrom = kVisitVectorBytes;
    const std::vector<std::string> days = linesOf(kDaysReport);
    refusedFrom = SIZE_MAX;
    EXPECT_EQ(std::find(days.begin(), days.end(), kNoVisitMemory), days.end());
    EXPECT_GT(days.size(), 5u);
}

}  // namespace
}  // namespace quarvex
