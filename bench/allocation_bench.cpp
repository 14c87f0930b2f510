// Allocations of a load: operator new is replaced in this binary and counts
// every allocation. A load of 10,000 lines and one of 150,000 lines make the
// same number of allocations: one per table, none per record.
//   build-bench/bench/quarvex_alloc_bench
// The counters: allocations and bytes allocated per load, and allocations per
// 1,000 lines. With the command line's TextSink (argument 1) the sink's own
// list of progress positions grows with the log; the engine's part does not.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "bench_logs.h"
#include "engine/load/engine.h"
#include "output/report_sink.h"
#include "output/text_sink.h"

// The replacements below pair malloc with free; GCC sees the replaced
// operator delete inlined next to a new-expression and warns of a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<long> allocationCount{0};
std::atomic<long> allocatedBytes{0};

void* countedAllocation(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(static_cast<long>(size), std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = countedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace quarvex::bench {
namespace {

EngineState& engineState() {
    static EngineState state;
    return state;
}

NullSink idleSink;

// range(0): lines of the log; range(1): 0 NullSink, 1 TextSink.
void BM_LoadAllocations(benchmark::State& bs) {
    const int lines = static_cast<int>(bs.range(0));
    const bool textSink = bs.range(1) != 0;
    const std::string& path = benchLog(lines);
    EngineState& state = engineState();
    TextSink text;
    state.sink = textSink ? static_cast<ReportSink*>(&text) : &idleSink;
    LoadOptions options;
    options.logPath = path;
    // The first load also sets up what later loads reuse.
    load(state, options);
    unload(state);
    long allocations = 0;
    long bytes = 0;
    int32_t records = 0;
    for (auto _ : bs) {
        text.clearReport();
        text.progress.clear();
        text.progress.shrink_to_fit();
        const long countBefore = allocationCount.load();
        const long bytesBefore = allocatedBytes.load();
        const LoadResult result = load(state, options);
        allocations = allocationCount.load() - countBefore;
        bytes = allocatedBytes.load() - bytesBefore;
        if (result.failed()) {
            bs.SkipWithError(result.message.c_str());
            unload(state);
            break;
        }
        records = state.lineCount;
        unload(state);
    }
    state.sink = &idleSink;
    bs.counters["allocs/load"] = static_cast<double>(allocations);
    bs.counters["bytes/load"] = static_cast<double>(bytes);
    bs.counters["allocs/1k lines"] = records ? 1000.0 * static_cast<double>(allocations) / records : 0;
    bs.counters["lines"] = records;
    bs.SetLabel(textSink ? "TextSink" : "NullSink");
}
BENCHMARK(BM_LoadAllocations)
    ->ArgsProduct({{10000, kStandardLines}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace quarvex::bench

BENCHMARK_MAIN();
