// The walks on several threads (recount, tracking, history, visits) give what they
// give on one, however the history is cut: with agents and hidden robots, a
// period, masked searches and sizes beyond 32 bits; histories also when the
// length limit cuts them and they are continued.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/tables/filter_mark.h"
#include "reports/parallel_walk.h"
#include "reports/history_report.h"
#include "reports/period.h"
#include "reports/report_commands.h"
#include "reports/report_table.h"
#include "reports/recount.h"
#include "reports/tracking_report.h"
#include "reports/visits.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::Engine;
using test::ScratchDir;

std::vector<std::string> logPaths() {
    const std::filesystem::path root = QUARVEX_SOURCE_DIR;
    std::vector<std::string> paths = {(root / "samples/sample.log").string(), (root / "app/tests/fixture.log").string()};
    for (const auto& entry : std::filesystem::directory_iterator(root / "tests/fuzz/corpus/log"))
        if (entry.path().extension() == ".log") paths.push_back(entry.path().string());
    std::sort(paths.begin() + 2, paths.end());
    return paths;
}

// Everything a recount leaves: every symbol's count and link, and the registers.
std::vector<int64_t> recountResult(EngineState& state) {
    recount(state);
    std::vector<int64_t> result;
    for (int32_t n = 0; n < state.symbols.symbolCount; ++n) {
        result.push_back(symbolAt(state, n).count);
        result.push_back(symbolAt(state, n).link);
    }
    for (int64_t value : {int64_t{state.statDays}, state.statHits, state.statBytes, int64_t{state.statFiles},
                          int64_t{state.statFileTypes}, int64_t{state.statCodes}, int64_t{state.statClients},
                          int64_t{state.statDomains}, int64_t{state.statDomTypes}, int64_t{state.statCountries},
                          int64_t{state.statAddresses}, int64_t{state.statUsers}, int64_t{state.statSources},
                          int64_t{state.statNewsGroups}, int64_t{state.statSearches}, int64_t{state.statKeywords},
                          int64_t{state.statAgents}, int64_t{state.statBrowsers}, int64_t{state.statSystems},
                          int64_t{state.statRobots}, state.period.bytes})
        result.push_back(value);
    return result;
}

// The tracking of every tenth symbol that has one.
std::vector<std::string> trackingResult(Engine& engine) {
    EngineState& state = engine.state;
    engine.sink.lines.clear();
    for (int32_t n = state.symbols.firstLoaded; n < state.symbols.symbolCount; n += 10)
        showTracking(state, kSelectByName, symbolAt(state, n).name, 0);
    return engine.lineTexts();
}

// The histories of every `step`th symbol that has one, each continued to its end.
std::vector<std::string> historyResult(Engine& engine, int32_t step) {
    EngineState& state = engine.state;
    engine.sink.lines.clear();
    for (int32_t n = state.symbols.firstLoaded; n < state.symbols.symbolCount; n += step) {
        const char* name = symbolAt(state, n).name;
        state.continued = 0;
        if (!showHistory(state, kSelectByName, name, 0, true)) continue;
        while (state.walk.resumeIndex != 0) {
            state.continued = 1;
            showHistory(state, kSelectByName, name, 0, true);
        }
    }
    state.continued = 0;
    return engine.lineTexts();
}

// Filter marks on every seventh loaded symbol, so that records are hidden.
void markSome(EngineState& state) {
    for (int32_t n = state.symbols.firstLoaded; n < state.symbols.symbolCount; n += 7) {
        Symbol& symbol = symbolAt(state, n);
        symbol.count = symbol.count == 0 ? kNegativeZero : marked(symbol.count);
    }
}

// A period from noon of the log's first day to noon of its last (to the
// afternoon when they are one), so that it cuts days and records.
void setMiddlePeriod(EngineState& state) {
    const int64_t first = firstLogDay(state), last = lastLogDay(state);
    if (first == kNoDay) return;
    const int64_t noon = kSecondsPerDay / 2;
    setPeriod(state, first * kSecondsPerDay + noon,
              last > first ? last * kSecondsPerDay + noon : first * kSecondsPerDay + noon + 4 * 3600);
}

struct WalkSetting {
    const char* name;
    bool marks;
    int16_t countBytes;
    int16_t hideRobots;
    bool period;
};

constexpr WalkSetting kSettings[] = {
    {"hits", false, 0, 0, false},
    {"bytes", false, 1, 0, false},
    {"hits, robots hidden", false, 0, 1, false},
    {"bytes, period", false, 1, 0, true},
    {"hits, filtered", true, 0, 0, false},
    {"bytes, filtered", true, 1, 0, false},
    {"hits, filtered, robots hidden, period", true, 0, 1, true},
};

std::vector<std::string> visitReports(Engine& engine) {
    engine.sink.lines.clear();
    for (int n = 0; n < kReportCount; ++n)
        if (kReports[n].shape == ReportShape::Visits) runReportCommand(engine.state, n, "*", "*");
    return engine.lineTexts();
}

// The pages of every visit, the visit of every record, every visitor's
// activity and every report of visits; those the recount's walk made are
// those a walk of their own makes.
std::vector<std::string> visitResult(Engine& engine) {
    EngineState& state = engine.state;
    recount(state);
    const std::vector<std::string> ofRecount = visitReports(engine);
    forgetVisits(state);
    EXPECT_TRUE(ensureRecordVisits(state));
    std::vector<std::string> result;
    for (const VisitPages& pages : state.visits.pagesOfVisit)
        result.push_back(std::to_string(pages.entry) + " " + std::to_string(pages.exit));
    for (int32_t visit : state.visits.visitOfRecord) result.push_back(std::to_string(visit));
    for (const Activity& a : state.visits.activity)
        result.push_back(std::to_string(a.client) + " " + std::to_string(a.firstDate) + " " +
                         std::to_string(a.firstSeconds) + " " + std::to_string(a.lastDate) + " " +
                         std::to_string(a.lastSeconds) + " " + std::to_string(a.visits) + " " +
                         std::to_string(a.pages) + " " + std::to_string(a.hits) + " " + std::to_string(a.bytes));
    const std::vector<std::string> lines = visitReports(engine);
    EXPECT_EQ(lines, ofRecount);
    result.insert(result.end(), lines.begin(), lines.end());
    return result;
}

void applySetting(EngineState& state, const WalkSetting& setting) {
    if (setting.marks) markSome(state);
    state.countBytes = setting.countBytes;
    state.hideRobots = setting.hideRobots;
    clearPeriod(state);
    if (setting.period) setMiddlePeriod(state);
}

// A part that runs out of memory, on this thread or another, is the caller's
// exception after every part has ended, never the end of the process.
TEST(ParallelWalk, APartsExceptionReachesTheCallerAfterEveryPart) {
    for (size_t throwing : {size_t{0}, size_t{3}}) {
        SCOPED_TRACE(throwing);
        std::atomic<int> ended{0};
        EXPECT_THROW(runParts(6,
                              [&](size_t k) {
                                  ended += 1;
                                  if (k == throwing) throw std::bad_alloc();
                              }),
                     std::bad_alloc);
        EXPECT_EQ(ended.load(), 6);
    }
}

TEST(ParallelWalk, RecountTrackingAndVisitsAgreeForEveryThreadCount) {
    int trackedLogs = 0;
    for (const std::string& path : logPaths()) {
        ScratchDir dir;
        Engine engine;
        if (!engine.load(dir.write("walk.log", test::readFile(path))).empty()) continue;
        EngineState& state = engine.state;
        for (const WalkSetting& setting : kSettings) {
            applySetting(state, setting);
            state.walkThreads = 1;
            const std::vector<int64_t> counts = recountResult(state);
            const std::vector<std::string> tracking = trackingResult(engine);
            trackedLogs += tracking.empty() ? 0 : 1;
            const std::vector<std::string> visits = visitResult(engine);
            for (int threads : {2, 3, 4, 8}) {
                // Parts of a single item upward: the cuts fall on every record end.
                for (int32_t partItems : {1, 7, 100}) {
                    state.walkThreads = static_cast<int16_t>(threads);
                    state.walkPartItems = partItems;
                    state.countingItemsPerSymbol = 0;
                    EXPECT_EQ(recountResult(state), counts) << path << ", " << setting.name << ", " << threads;
                    EXPECT_EQ(trackingResult(engine), tracking) << path << ", " << setting.name << ", " << threads;
                    EXPECT_EQ(visitResult(engine), visits) << path << ", " << setting.name << ", " << threads;
                }
            }
            state.walkPartItems = kParallelWalkItems;
            state.countingItemsPerSymbol = kCountingItemsPerSymbol;
        }
    }
    // The sample and the fixture have items to track.
    EXPECT_GE(trackedLogs, 2);
}

TEST(ParallelWalk, HistoriesAgreeForEveryThreadCountAndLengthLimit) {
    // The sample and the fixture; the fuzz logs add little to a history.
    int cutHistories = 0;
    for (const std::string& path : {logPaths()[0], logPaths()[1]}) {
        ScratchDir dir;
        Engine engine;
        ASSERT_EQ(engine.load(dir.write("walk.log", test::readFile(path))), "") << path;
        EngineState& state = engine.state;
        for (const WalkSetting& setting : {kSettings[0], kSettings[6]}) {
            if (setting.marks) markSome(state);
            state.hideRobots = setting.hideRobots;
            clearPeriod(state);
            if (setting.period) setMiddlePeriod(state);
            // A part keeps a few records more than the limit: with a short one
            // the walk goes on on one thread after a part.
            for (int32_t length : {10000, 40, 2}) {
                state.lengthSetting = length;
                state.walkThreads = 1;
                const std::vector<std::string> histories = historyResult(engine, 23);
                EXPECT_FALSE(histories.empty()) << path;
                cutHistories += std::count_if(histories.begin(), histories.end(),
                                              [](const std::string& line) { return line.starts_with("* Length"); });
                for (int threads : {3, 8}) {
                    for (int32_t partItems : {1, 100}) {
                        state.walkThreads = static_cast<int16_t>(threads);
                        state.walkPartItems = partItems;
                        EXPECT_EQ(historyResult(engine, 23), histories)
                            << path << ", " << setting.name << ", length " << length << ", " << threads;
                    }
                }
            }
            state.walkPartItems = kParallelWalkItems;
            state.lengthSetting = 10000;
        }
    }
    // The short limits cut histories, which their continuations then finish.
    EXPECT_GT(cutHistories, 0);
}

TEST(ParallelWalk, TheHistoryIsCutAtRecordEndsIntoThePartsAsked) {
    ScratchDir dir;
    Engine engine;
    ASSERT_EQ(engine.load(dir.write("walk.log", test::readFile(logPaths()[0]))), "");
    EngineState& state = engine.state;
    state.walkThreads = 4;
    state.walkPartItems = 1;
    const std::vector<WalkPart> parts = partsOfHistory(state);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts.front().begin, state.history.walkStart);
    EXPECT_EQ(parts.back().end, state.history.itemCount);
    for (size_t k = 1; k < parts.size(); ++k) {
        EXPECT_EQ(parts[k].begin, parts[k - 1].end);
        EXPECT_EQ(walkActionOf(state, state.history.items[parts[k].begin - 1]), kActTime);
    }
    // A history shorter than two parts is walked in one.
    state.walkPartItems = state.history.itemCount / 2 + 1;
    EXPECT_EQ(partsOfHistory(state).size(), 1u);
    state.walkThreads = 1;
    state.walkPartItems = 1;
    EXPECT_EQ(partsOfHistory(state).size(), 1u);
}

}  // namespace
}  // namespace quarvex
