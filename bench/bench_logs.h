// The logs the micro-benchmarks run on, made by tools/make-log.
#pragma once

#include <cstdint>
#include <string>

#include "reports/engine_state.h"

namespace quarvex::bench {

// The seed of every benchmark log; bench/compare uses the same one.
inline constexpr int kLogSeed = 6;
// The log of the targets.
inline constexpr int kStandardLines = 150000;
// The large log, and the visitors of its many-names form (nearly every one a
// new host name), as bench/compare --large --many-names writes them.
inline constexpr int kLargeLines = 2000000;
inline constexpr int kManyVisitors = 1500000;

// The path of a log of `lines` lines (seed kLogSeed), from the generator's
// visitor pool or, when `visitors` is not 0, from that many visitors:
//   - for 150,000 lines, $QUARVEX_BENCH_LOG when it is set;
//   - $QUARVEX_BENCH_LOG_DIR/log-<lines>.log (many-<lines>.log with visitors)
//     when that file exists (bench/compare keeps its logs there);
//   - otherwise written once by tools/make-log into a temporary folder that is
//     removed at exit.
// Aborts with a message when the log cannot be made.
const std::string& benchLog(int lines, int visitors = 0);

// The path of a log of `lines` lines made from a real site's log by
// bench/make-bench-logs: $QUARVEX_BENCH_LOG_DIR/real-<lines>.log when that
// file exists, otherwise written once into the temporary folder.
const std::string& realDerivedLog(int lines);

// The sites of the virtual-host form of the real-derived log.
inline constexpr int kBenchSites = 6;

// The real-derived log of `lines` lines as vhost_combined lines of
// kBenchSites sites (bench/make-bench-logs --sites):
// $QUARVEX_BENCH_LOG_DIR/vhost-<lines>.log when that file exists, otherwise
// written once into the temporary folder.
const std::string& vhostDerivedLog(int lines);

// File size of a log in bytes.
int64_t fileSizeOf(const std::string& path);

// Loads `path` into `state` with the command line's settings (filter on, hits,
// sort by count, no top limit, width 40, history length 10,000) and a first
// recount, as quarvex-cli does before a report; with the large tables when
// `large`, or when the standard ones cannot hold the log. False with the
// load's message in `error` when the load failed.
bool loadLikeCommandLine(EngineState& state, const std::string& path, std::string& error, bool large = false);

}  // namespace quarvex::bench
