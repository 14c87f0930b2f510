// Micro-benchmarks of the engine and the reports on the 150,000-line log:
// the scanner alone, interning, a whole load, a recount, history walks and
// every report; and every click on the three 2,000,000-line logs (LargeLoaded).
// Run by bench/compare --micro, or alone:
//   build-bench/bench/quarvex_bench [--benchmark_filter=Load]
// with QUARVEX_BENCH_LOG=/path/to/log or QUARVEX_BENCH_LOG_DIR=/folder to
// reuse a log; otherwise the log is written by tools/make-log first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_logs.h"
#include "engine/load/engine.h"
#include "engine/reading/input_buffer.h"
#include "engine/parsing/scanner.h"
#include "engine/tables/symbol_table.h"
#include "reports/filter_operations.h"
#include "reports/history_report.h"
#include "reports/period.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/tracking_report.h"
#include "reports/site_counts.h"
#include "reports/visits.h"
#include "output/report_sink.h"
#include "output/text_sink.h"

namespace quarvex::bench {
namespace {

EngineState& engineState() {
    static EngineState state;
    return state;
}

// Bound between benchmarks, so that the state never points at a sink that is gone.
NullSink idleSink;

const std::string& standardLog() { return benchLog(kStandardLines); }

// ---------------------------------------------------------------------------
// Scanner: every token of the file, with the token actions that move through
// the buffer (line ends, error tokens), but no parser and no record actions.

void BM_Scanner(benchmark::State& bs) {
    EngineState& state = engineState();
    state.sink = &idleSink;
    const std::string& path = standardLog();
    int64_t tokens = 0;
    int64_t bytes = 0;
    for (auto _ : bs) {
        clearMessage(state);
        state.lineCount = 0;
        openInput(state, state, state.sites, false, path.c_str());
        if (failed(state)) {
            bs.SkipWithError(state.message);
            return;
        }
        startScanner(state);
        for (;;) {
            const int token = nextToken(state, state);
            ++tokens;
            if (token == kEof || failed(state)) break;
            if (token == kError) onErrorToken(state, token);
            else if (token == kEol) onLineEnd(state, state, token);
        }
        bytes += state.fileSize;
        releaseInput(state);
    }
    bs.SetBytesProcessed(bytes);
    bs.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
    bs.counters["lines"] = state.lineCount;
}
BENCHMARK(BM_Scanner)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Interning: the client host, the file path and the referrer of every line of
// the log, in the log's order, into a fresh symbol table: mostly hits, the
// first sight of each text an insertion.

struct Keys {
    std::string bytes;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
};

const Keys& logKeys() {
    static Keys keys = [] {
        Keys k;
        std::ifstream in(standardLog(), std::ios::binary);
        std::string line;
        auto add = [&](const std::string& text) {
            if (text.empty()) return;
            k.ranges.emplace_back(static_cast<uint32_t>(k.bytes.size()), static_cast<uint32_t>(text.size()));
            k.bytes += text;
        };
        while (std::getline(in, line)) {
            const size_t host = line.find(' ');
            if (host == std::string::npos) continue;
            add(line.substr(0, host));
            const size_t quote = line.find('"');
            if (quote == std::string::npos) continue;
            const size_t path = line.find(' ', quote);
            const size_t pathEnd = path == std::string::npos ? path : line.find_first_of(" \"", path + 1);
            if (pathEnd != std::string::npos) add(line.substr(path + 1, pathEnd - path - 1));
            const size_t close = line.find('"', quote + 1);
            const size_t ref = close == std::string::npos ? close : line.find('"', close + 1);
            const size_t refEnd = ref == std::string::npos ? ref : line.find('"', ref + 1);
            if (refEnd != std::string::npos) add(line.substr(ref + 1, refEnd - ref - 1));
        }
        return k;
    }();
    return keys;
}

void BM_Intern(benchmark::State& bs) {
    EngineState& state = engineState();
    state.sink = &idleSink;
    const Keys& keys = logKeys();
    const auto* base = reinterpret_cast<const unsigned char*>(keys.bytes.data());
    int64_t interned = 0;
    for (auto _ : bs) {
        bs.PauseTiming();
        clearMessage(state);
        startSymbols(state);
        bs.ResumeTiming();
        for (const auto& [offset, length] : keys.ranges) {
            benchmark::DoNotOptimize(intern(state, base + offset, base + offset + length));
        }
        interned += static_cast<int64_t>(keys.ranges.size());
        if (failed(state)) {
            bs.SkipWithError(state.message);
            break;
        }
    }
    bs.counters["symbols/s"] = benchmark::Counter(static_cast<double>(interned), benchmark::Counter::kIsRate);
    bs.counters["keys"] = static_cast<double>(keys.ranges.size());
    bs.counters["distinct"] = state.symbols.symbolCount;
    releaseSymbols(state);
}
BENCHMARK(BM_Intern)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// A whole load: open, scan, parse, record actions, history, filter file.

void BM_Load(benchmark::State& bs) {
    EngineState& state = engineState();
    state.sink = &idleSink;
    const std::string& path = standardLog();
    LoadOptions options;
    options.logPath = path;
    int64_t bytes = 0;
    int64_t lines = 0;
    for (auto _ : bs) {
        const LoadResult result = load(state, options);
        if (result.failed()) {
            bs.SkipWithError(result.message.c_str());
            unload(state);
            return;
        }
        bytes += state.fileSize;
        lines += state.lineCount;
        bs.PauseTiming();
        unload(state);
        bs.ResumeTiming();
    }
    bs.SetBytesProcessed(bytes);
    bs.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The reports, on a log loaded once.

class Loaded : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& bs) override {
        EngineState& state = engineState();
        state.sink = &sink;
        std::string error;
        ok = loadLikeCommandLine(state, standardLog(), error);
        if (!ok) bs.SkipWithError(error.c_str());
    }
    void TearDown(benchmark::State&) override {
        if (ok) unload(engineState());
        engineState().sink = &idleSink;
        sink.clearReport();
    }

protected:
    TextSink sink;
    bool ok = false;
};

// Items walked per second: every iteration walks the whole store.
void countItems(benchmark::State& bs, const EngineState& state) {
    bs.counters["items/s"] = benchmark::Counter(static_cast<double>(state.history.itemCount) * bs.iterations(),
                                                benchmark::Counter::kIsRate);
}

// The tracking of the top page over every day: a walk of the whole store.
void trackTopPage(benchmark::State& bs, EngineState& state, TextSink& sink) {
    for (auto _ : bs) {
        sink.clearReport();
        if (!showTracking(state, kFilesReport, "/index.html", 0)) {
            bs.SkipWithError("no tracking of /index.html");
            return;
        }
    }
    countItems(bs, state);
}

// Recount in hits (0) or bytes (1) on 1 to 8 threads: every item's count under the filter.
BENCHMARK_DEFINE_F(Loaded, Recount)(benchmark::State& bs) {
    if (!ok) return;
    EngineState& state = engineState();
    state.countBytes = static_cast<int16_t>(bs.range(0));
    state.walkThreads = static_cast<int16_t>(bs.range(1));
    for (auto _ : bs) recount(state);
    countItems(bs, state);
    bs.SetLabel(bs.range(0) ? "bytes" : "hits");
    state.walkThreads = 0;
    state.countBytes = 0;
}
BENCHMARK_REGISTER_F(Loaded, Recount)->ArgsProduct({{0, 1}, {1, 2, 4, 8}})->Unit(benchmark::kMillisecond);

// The tracking of the top page over every day, on 1 to 8 threads: a walk of the whole store.
BENCHMARK_DEFINE_F(Loaded, Tracking)(benchmark::State& bs) {
    if (!ok) return;
    EngineState& state = engineState();
    state.walkThreads = static_cast<int16_t>(bs.range(0));
    trackTopPage(bs, state, sink);
    state.walkThreads = 0;
}
BENCHMARK_REGISTER_F(Loaded, Tracking)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// A history walk over every item of the store. The day's history stops at
// the length limit of 10,000 lines; the others walk the whole store.
struct HistoryCase {
    int report;
    const char* name;
};
constexpr HistoryCase kHistoryCases[] = {
    {3, "/docs/manual.pdf"},        // a rare file: a full walk, few lines
    {3, "/index.html"},             // the top page: a full walk, stopped by the limit
    {1, "05/Mar/2026"},             // a day
    {12, "http://www.google.com"},  // a referring site
    {14, "[web log analysis]"},     // a search phrase
};

void walkHistoryCase(benchmark::State& bs, EngineState& state, TextSink& sink, const HistoryCase& c) {
    if (lookupText(state, c.name) < 0) {
        bs.SkipWithError((std::string("no item ") + c.name).c_str());
        return;
    }
    size_t lines = 0;
    for (auto _ : bs) {
        sink.clearReport();
        state.continued = 0;
        if (!showHistory(state, c.report, c.name, 0, true)) {
            bs.SkipWithError((std::string("no history of ") + c.name).c_str());
            return;
        }
        lines = sink.lines.size();
    }
    bs.counters["lines"] = static_cast<double>(lines);
    countItems(bs, state);
    bs.SetLabel(c.name);
}

BENCHMARK_DEFINE_F(Loaded, HistoryWalk)(benchmark::State& bs) {
    if (ok) walkHistoryCase(bs, engineState(), sink, kHistoryCases[bs.range(0)]);
}
BENCHMARK_REGISTER_F(Loaded, HistoryWalk)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A period change as the program makes it: the period set, the counts
// recounted by a walk of the history, and the days and general reports
// written again. Each iteration alternates between two periods, so that each
// one starts from counts of the other: a day and the log's first week (0),
// the first week and the whole log again (1).
struct PeriodCase {
    const char* from;
    const char* to;
};
constexpr PeriodCase kPeriodCases[][2] = {
    {{"2026-03-05", "2026-03-05"}, {"2026-03-01", "2026-03-07"}},
    {{"2026-03-01", "2026-03-07"}, {nullptr, nullptr}},
};

void changePeriod(EngineState& state, const PeriodCase& period) {
    int64_t from = 0, to = 0;
    if (period.from && parsePeriodBound(period.from, false, from) && parsePeriodBound(period.to, true, to))
        setPeriod(state, from, to);
    else
        clearPeriod(state);
    recount(state);
}

BENCHMARK_DEFINE_F(Loaded, PeriodChange)(benchmark::State& bs) {
    if (!ok) return;
    EngineState& state = engineState();
    const auto& periods = kPeriodCases[bs.range(0)];
    int turn = 0;
    for (auto _ : bs) {
        changePeriod(state, periods[turn]);
        turn ^= 1;
        sink.clearReport();
        runReportCommand(state, kDaysReport, "*", "*");
        sink.clearReport();
        runReportCommand(state, kGeneralReport, "*", "*");
    }
    clearPeriod(state);
    recount(state);
    bs.SetLabel(bs.range(0) == 0 ? "a day <-> a week" : "a week <-> the whole log");
}
BENCHMARK_REGISTER_F(Loaded, PeriodChange)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Every report of the report kinds list, as quarvex-cli --report N runs it.
void writeReport(benchmark::State& bs, EngineState& state, TextSink& sink, int report) {
    size_t lines = 0;
    for (auto _ : bs) {
        sink.clearReport();
        runReportCommand(state, report, "*", "*");
        lines = sink.lines.size();
    }
    char kind[kSmallBufferSize];
    formatReportKind(state, report, kind, sizeof kind);
    if (char* tab = std::strchr(kind, '\t')) *tab = 0;
    bs.SetLabel(kind);
    bs.counters["lines"] = static_cast<double>(lines);
}

BENCHMARK_DEFINE_F(Loaded, Report)(benchmark::State& bs) {
    if (ok) writeReport(bs, engineState(), sink, static_cast<int>(bs.range(0)));
}
BENCHMARK_REGISTER_F(Loaded, Report)->DenseRange(0, kReportCount - 1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The clicks on 2,000,000 lines: the generator's log (0), one of many
// names (1), the real-derived one (2) and its form of several sites (3), each loaded once with the large tables and kept loaded for every
// benchmark of it. Target: every click under 100 ms with the default threads
// (the machine's cores; $QUARVEX_BENCH_THREADS=N sets N).

enum class LargeSource { Generator, RealDerived, VirtualHosts };

struct LargeLog {
    int visitors;
    LargeSource source;
    const char* label;
};
constexpr LargeLog kLargeLogs[] = {{0, LargeSource::Generator, "2M"},
                                   {kManyVisitors, LargeSource::Generator, "2M many names"},
                                   {0, LargeSource::RealDerived, "2M real-derived"},
                                   {0, LargeSource::VirtualHosts, "2M real-derived vhosts"}};

constexpr int kLastLargeLog = static_cast<int>(std::size(kLargeLogs)) - 1;

// The first argument of the benchmarks of every large log.
std::vector<int64_t> largeLogArgs() { return benchmark::CreateDenseRange(0, kLastLargeLog, 1); }

const std::string& largeLog(const LargeLog& log) {
    switch (log.source) {
        case LargeSource::RealDerived: return realDerivedLog(kLargeLines);
        case LargeSource::VirtualHosts: return vhostDerivedLog(kLargeLines);
        case LargeSource::Generator: break;
    }
    return benchLog(kLargeLines, log.visitors);
}

// The loaded state of large log `which`; nullptr with the message in `error` when it does not load.
EngineState* largeState(int which, std::string& error) {
    static EngineState states[std::size(kLargeLogs)];
    static bool loaded[std::size(kLargeLogs)] = {};
    EngineState& state = states[which];
    if (!loaded[which]) {
        state.sink = &idleSink;
        loaded[which] = loadLikeCommandLine(state, largeLog(kLargeLogs[which]), error, true);
    }
    return loaded[which] ? &state : nullptr;
}

int16_t benchThreads() {
    const char* threads = std::getenv("QUARVEX_BENCH_THREADS");
    return static_cast<int16_t>(threads ? std::atoi(threads) : 0);
}

// The first argument of every benchmark of this fixture picks the log.
class LargeLoaded : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& bs) override {
        std::string error;
        state = largeState(static_cast<int>(bs.range(0)), error);
        if (!state) {
            bs.SkipWithError(error.c_str());
            return;
        }
        state->sink = &sink;
        state->walkThreads = benchThreads();
    }
    void TearDown(benchmark::State&) override {
        if (state) state->sink = &idleSink;
        sink.clearReport();
    }

protected:
    const char* logLabel(const benchmark::State& bs) const { return kLargeLogs[bs.range(0)].label; }

    TextSink sink;
    EngineState* state = nullptr;
};

// A filter change as the program makes it: the top page put into the filter
// or taken out again in turn, the counts recounted and the general report written.
BENCHMARK_DEFINE_F(LargeLoaded, FilterChange)(benchmark::State& bs) {
    if (!state) return;
    bool filtered = false;
    for (auto _ : bs) {
        filtered = !filtered;
        if (filtered) addToFilter(*state, "/index.html", 0);
        else removeFromFilter(*state, "/index.html", 0);
        recount(*state);
        sink.clearReport();
        runReportCommand(*state, kGeneralReport, "*", "*");
    }
    if (filtered) {
        removeFromFilter(*state, "/index.html", 0);
        recount(*state);
    }
    countItems(bs, *state);
    bs.SetLabel(logLabel(bs));
}
BENCHMARK_REGISTER_F(LargeLoaded, FilterChange)->DenseRange(0, kLastLargeLog)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(LargeLoaded, Tracking)(benchmark::State& bs) {
    if (!state) return;
    trackTopPage(bs, *state, sink);
    bs.SetLabel(logLabel(bs));
}
BENCHMARK_REGISTER_F(LargeLoaded, Tracking)->DenseRange(0, kLastLargeLog)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(LargeLoaded, HistoryWalk)(benchmark::State& bs) {
    if (state) walkHistoryCase(bs, *state, sink, kHistoryCases[bs.range(1)]);
}
BENCHMARK_REGISTER_F(LargeLoaded, HistoryWalk)
    ->ArgsProduct({largeLogArgs(), benchmark::CreateDenseRange(0, std::size(kHistoryCases) - 1, 1)})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(LargeLoaded, Report)(benchmark::State& bs) {
    if (state) writeReport(bs, *state, sink, static_cast<int>(bs.range(1)));
}
BENCHMARK_REGISTER_F(LargeLoaded, Report)
    ->ArgsProduct({largeLogArgs(), benchmark::CreateDenseRange(0, kReportCount - 1, 1)})
    ->Unit(benchmark::kMillisecond);

// The recount alone, the measure the reports of visits are compared with.
BENCHMARK_DEFINE_F(LargeLoaded, Recount)(benchmark::State& bs) {
    if (!state) return;
    for (auto _ : bs) recount(*state);
    bs.SetLabel(logLabel(bs));
}
BENCHMARK_REGISTER_F(LargeLoaded, Recount)->DenseRange(0, kLastLargeLog)->Unit(benchmark::kMillisecond);

// Report of visits bs.range(1) written after `before`, at every iteration.
template <class Before>
void visitReportAfter(benchmark::State& bs, EngineState& state, TextSink& sink, const char* label, Before&& before) {
    const int report = static_cast<int>(bs.range(1));
    for (auto _ : bs) {
        before();
        sink.clearReport();
        runReportCommand(state, report, "*", "*");
    }
    bs.SetLabel(std::string(label) + " " + kReports[report].name);
}

// The first click on a report of visits after a recount (a filter or period
// change): the recount cuts the visits in its walk, then the report is written.
BENCHMARK_DEFINE_F(LargeLoaded, RecountAndVisitReport)(benchmark::State& bs) {
    if (state) visitReportAfter(bs, *state, sink, logLabel(bs), [&] { recount(*state); });
}
BENCHMARK_REGISTER_F(LargeLoaded, RecountAndVisitReport)
    ->ArgsProduct({largeLogArgs(), benchmark::CreateDenseRange(kVisitDaysReport, kMonthsReport, 1)})
    ->Unit(benchmark::kMillisecond);

// A report of visits when the visits were forgotten without a recount: they
// are made in a walk of their own on the walk's threads, then the report
// written. The Report benchmarks above measure the clicks after it.
BENCHMARK_DEFINE_F(LargeLoaded, FreshVisitReport)(benchmark::State& bs) {
    if (state) visitReportAfter(bs, *state, sink, logLabel(bs), [&] { forgetVisits(*state); });
}
BENCHMARK_REGISTER_F(LargeLoaded, FreshVisitReport)
    ->ArgsProduct({largeLogArgs(), benchmark::CreateDenseRange(kVisitDaysReport, kMonthsReport, 1)})
    ->Unit(benchmark::kMillisecond);

// The sites report when its counts were forgotten without a recount: they are
// made in a walk of their own on the walk's threads, as the recount makes
// them in its walk; the Report benchmarks measure the click after a recount.
BENCHMARK_DEFINE_F(LargeLoaded, FreshSitesReport)(benchmark::State& bs) {
    if (!state) return;
    for (auto _ : bs) {
        forgetSiteCounts(*state);
        sink.clearReport();
        runReportCommand(*state, kSitesReport, "*", "*");
    }
    bs.SetLabel(logLabel(bs));
}
BENCHMARK_REGISTER_F(LargeLoaded, FreshSitesReport)->DenseRange(0, kLastLargeLog)->Unit(benchmark::kMillisecond);

// The largest reports sorted by name or by reversed name, and cut to the top 20 by count.
struct SortCase {
    int report;
    int16_t sortMode;
    int16_t top;
};
constexpr SortCase kSortCases[] = {
    {kVisitorsReport, 1, 0}, {kVisitorsReport, 2, 0}, {kVisitorsReport, 0, 20},
    {kFilesReport, 1, 0},    {kReferralsReport, 1, 0}, {kFilesReport, 0, 20},
};

BENCHMARK_DEFINE_F(LargeLoaded, Sorted)(benchmark::State& bs) {
    if (!state) return;
    const SortCase& c = kSortCases[bs.range(1)];
    state->sortMode = c.sortMode;
    state->topSetting = c.top;
    writeReport(bs, *state, sink, c.report);
    state->sortMode = 0;
    state->topSetting = 0;
}
BENCHMARK_REGISTER_F(LargeLoaded, Sorted)
    ->ArgsProduct({largeLogArgs(), benchmark::CreateDenseRange(0, std::size(kSortCases) - 1, 1)})
    ->Unit(benchmark::kMillisecond);

// The whole of quarvex-cli --report general, in process: load, the first
// recount and the general report.
void BM_LoadAndGeneralReport(benchmark::State& bs) {
    EngineState& state = engineState();
    TextSink sink;
    state.sink = &sink;
    const std::string& path = standardLog();
    for (auto _ : bs) {
        sink.clearReport();
        std::string error;
        if (!loadLikeCommandLine(state, path, error)) {
            bs.SkipWithError(error.c_str());
            return;
        }
        sink.clearReport();
        runReportCommand(state, 0, "*", "*");
        bs.PauseTiming();
        unload(state);
        bs.ResumeTiming();
    }
    state.sink = &idleSink;
    bs.SetBytesProcessed(fileSizeOf(path) * bs.iterations());
}
BENCHMARK(BM_LoadAndGeneralReport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarvex::bench

BENCHMARK_MAIN();
