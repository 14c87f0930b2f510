// The cost of classifying agents: loads of a log of 200,000 records, each of
// a distinct agent, alternately with the rules file and without one (the
// agents are then not classified), on 1 and 4 threads; and the reading of
// the rules file alone.
//   build-bench/bench/quarvex_agent_bench
// Counters: off_s and on_s are the mean load times, extra_s their difference
// (classifying the distinct agents and entering their items), ratio on_s / off_s;
// read_ms the time until the rules are ready: compiled from the file (/0) or
// from the compiled cache (/1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/classifiers/agent_classifier.h"
#include "engine/load/engine.h"
#include "output/report_sink.h"
#include "reports/engine_state.h"

namespace quarvex::bench {
namespace {

constexpr int kAgents = 200000;

// Agents of today's browsers, systems and robots; %d and %d make each one distinct.
constexpr const char* kTemplates[] = {
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/%d.0.%d.0 Safari/537.36",
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/%d.%d "
    "Safari/605.1.15",
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:%d.%d) Gecko/20100101 Firefox/133.0",
    "Mozilla/5.0 (Linux; Android %d; SM-S%d) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Mobile "
    "Safari/537.36",
    "Mozilla/5.0 (iPhone; CPU iPhone OS 18_%d like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/18.%d Mobile/15E148 Safari/604.1",
    "Mozilla/5.0 (compatible; Googlebot/2.%d; +http://www.google.com/bot.html) r%d",
    "Mozilla/5.0 AppleWebKit/537.36 (KHTML, like Gecko; compatible; GPTBot/1.%d; +https://openai.com/gptbot) r%d",
    "curl/8.%d.%d",
    "python-requests/2.%d.%d",
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/%d.0.%d.0 Safari/537.36 Edg/131.0",
};

const std::string& agentsLog() {
    static const std::string path = [] {
        const std::string file = "/tmp/quarvex-agent-bench.log";
        std::atexit([] { std::remove("/tmp/quarvex-agent-bench.log"); });
        std::ofstream out(file, std::ios::trunc);
        char agent[300];
        constexpr int kKinds = static_cast<int>(std::size(kTemplates));
        for (int i = 0; i < kAgents; ++i) {
            std::snprintf(agent, sizeof agent, kTemplates[i % kKinds], 10 + i / kKinds % 120, i / kKinds);
            out << "h" << i % 997 << ".example.de - - [10/Oct/2026:13:55:36 +0100] \"GET /p" << i % 500
                << ".html HTTP/1.0\" 200 " << 1000 + i % 977 << " \"-\" \"" << agent << "\"\n";
        }
        return file;
    }();
    return path;
}

NullSink idleSink;

// The compiled rules caches of the benchmarks go to a scratch folder.
const std::string& scratchCache() {
    static const std::string folder = [] {
        const std::string path = "/tmp/quarvex-agent-bench-cache";
        setenv("XDG_CACHE_HOME", path.c_str(), 1);
        std::atexit([] { std::filesystem::remove_all("/tmp/quarvex-agent-bench-cache"); });
        return path;
    }();
    return folder;
}

// Loads the log with the large tables on `threads` threads; its message when the load fails.
double loadSeconds(EngineState& state, const std::string& rules, int threads, std::string* error = nullptr) {
    LoadOptions options;
    options.logPath = agentsLog();
    options.largeCapacity = true;
    options.threads = threads;
    options.agentRules = rules;
    const auto started = std::chrono::steady_clock::now();
    const LoadResult result = load(state, options);
    if (error) *error = result.message.empty() ? state.agents.note : result.message;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    return took.count();
}

void BM_LoadWithAndWithoutClassifying(benchmark::State& bs) {
    static EngineState state;
    state.sink = &idleSink;
    scratchCache();
    const int threads = static_cast<int>(bs.range(0));
    std::string error;
    loadSeconds(state, kDefaultAgentRules, threads, &error);  // reads the rules and warms the page cache
    if (!error.empty()) {
        bs.SkipWithError(error.c_str());
        return;
    }
    double off = 0, on = 0;
    int rounds = 0;
    for (auto _ : bs) {
        off += loadSeconds(state, "/nonexistent/regexes.yaml", threads);
        on += loadSeconds(state, kDefaultAgentRules, threads);
        ++rounds;
    }
    unload(state);
    bs.counters["off_s"] = off / rounds;
    bs.counters["on_s"] = on / rounds;
    bs.counters["extra_s"] = (on - off) / rounds;
    bs.counters["ratio"] = on / off;
}
BENCHMARK(BM_LoadWithAndWithoutClassifying)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

// Two copies of the rules, read in turn (the rules of the last file are
// kept in memory): compiled from the file with no cache (Arg 0), or ready
// from the compiled cache (Arg 1). The caches go to a scratch folder.
void BM_ReadRules(benchmark::State& bs) {
    const bool cached = bs.range(0) != 0;
    const std::string& folder = scratchCache();
    const std::string second = "/tmp/quarvex-agent-bench-rules.yaml";
    std::filesystem::copy_file(kDefaultAgentRules, second, std::filesystem::copy_options::overwrite_existing);
    std::string why;
    double total = 0;
    int reads = 0;
    for (auto _ : bs) {
        for (const std::string& path : {std::string(kDefaultAgentRules), second}) {
            if (!cached) std::filesystem::remove_all(folder);
            const auto started = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(agentRules(path, why));
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
            total += took.count();
            ++reads;
        }
    }
    std::filesystem::remove(second);
    bs.counters["read_ms"] = total / reads;
}
BENCHMARK(BM_ReadRules)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace quarvex::bench

BENCHMARK_MAIN();
