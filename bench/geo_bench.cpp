// The cost of placing numeric visitors in countries: loads of a log of
// 2,000,000 lines from 50,000 numeric addresses, alternately without and with
// the default country database, and the look-ups of 50,000 addresses alone.
//   build-bench/bench/quarvex_geo_bench
// Counters: off_s and on_s are the mean load times, extra_s their difference
// (the cost of the look-ups within a load) and ratio on_s / off_s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/load/engine.h"
#include "engine/classifiers/geo_locator.h"
#include "output/report_sink.h"
#include "reports/engine_state.h"

namespace quarvex::bench {
namespace {

constexpr uint32_t kLines = 2000000;
constexpr uint32_t kAddresses = 50000;

// Distinct addresses spread over the IPv4 space (a multiplicative step).
std::string addressNumber(uint32_t i) {
    const uint32_t a = 0x01000000u + static_cast<uint32_t>(uint64_t{i} * 2654435761u % 0xDF000000u);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 255, (a >> 8) & 255, a & 255);
    return text;
}

const std::string& numericLog() {
    static const std::string path = [] {
        const std::string file = "/tmp/quarvex-geo-bench.log";
        std::atexit([] { std::remove("/tmp/quarvex-geo-bench.log"); });
        std::ofstream out(file, std::ios::trunc);
        for (uint32_t i = 0; i < kLines; ++i)
            out << addressNumber(static_cast<uint32_t>(uint64_t{i} * 7919u % kAddresses))
                << " - - [10/Oct/2026:13:55:36 +0100] \"GET /p" << i % 500 << ".html HTTP/1.0\" 200 "
                << 1000 + i % 977 << '\n';
        return file;
    }();
    return path;
}

NullSink idleSink;

// Loads the numeric log with the large tables; its message when the load fails.
double loadSeconds(EngineState& state, bool geoip, std::string* error = nullptr) {
    LoadOptions options;
    options.logPath = numericLog();
    options.largeCapacity = true;
    options.addressCountries = geoip;
    const auto started = std::chrono::steady_clock::now();
    const LoadResult result = load(state, options);
    if (error) *error = result.message;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    return took.count();
}

void BM_LoadWithAndWithoutCountries(benchmark::State& bs) {
    static EngineState state;
    state.sink = &idleSink;
    std::string error;
    loadSeconds(state, true, &error);  // opens the database and warms the page cache
    if (!error.empty()) {
        bs.SkipWithError(error.c_str());
        return;
    }
    double off = 0, on = 0;
    int rounds = 0;
    for (auto _ : bs) {
        off += loadSeconds(state, false);
        on += loadSeconds(state, true);
        ++rounds;
    }
    unload(state);
    bs.counters["off_s"] = off / rounds;
    bs.counters["on_s"] = on / rounds;
    bs.counters["extra_s"] = (on - off) / rounds;
    bs.counters["ratio"] = on / off;
}
BENCHMARK(BM_LoadWithAndWithoutCountries)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CountryLookups(benchmark::State& bs) {
    GeoLocator locator;
    std::string error;
    if (!locator.open("", error)) {
        bs.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::string> addresses;
    for (uint32_t i = 0; i < kAddresses; ++i) addresses.push_back(addressNumber(i));
    int64_t placed = 0;
    for (auto _ : bs) {
        for (const std::string& address : addresses) {
            char code[3];
            placed += locator.countryOf(address.c_str(), code);
        }
    }
    bs.SetItemsProcessed(bs.iterations() * kAddresses);
    bs.counters["placed"] = static_cast<double>(placed) / static_cast<double>(bs.iterations());
}
BENCHMARK(BM_CountryLookups)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarvex::bench

BENCHMARK_MAIN();
