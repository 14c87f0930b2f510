// Loading a log: the load entry and its start, run and stop stages.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/load_error.h"
#include "engine/load/load_options.h"

namespace quarvex {

struct LoadState;

// How a load ended: what failed (None for a load that succeeded) and the
// text the user reads.
struct LoadResult {
    LoadError error = LoadError::None;
    std::string message;
    bool failed() const { return error != LoadError::None; }
};

// Releases a log held before, then loads the log the options name. A load
// that fails in its start keeps `loaded` set: the next load or unload
// releases what the start allocated.
LoadResult load(LoadState& state, const LoadOptions& options);

// The entry of the run cycle: argv[1] is the log path, argv[2..] option
// letters (a, d, e, h, i, s, t, v: accepted, without effect). The log is
// loaded with the default options. Success or failure is read from
// `message` (empty = success). Always returns 0.
int load(LoadState& state, int argc, const char* const* argv);
void unload(LoadState& state);

// What keepSnapshot did: kept one (or found the one kept still right), found
// the log one that has none (a stream, record notes, or nothing up to a line
// end), or failed, saying why.
struct KeptSnapshot {
    enum class Outcome { Kept, NoneForThisLog, Failed } outcome = Outcome::Kept;
    std::string message;
};

// Keeps a snapshot of the log the options name as it is now, read up to its
// last line end (a log not of one plain file: whole) with the filter list
// file as it is now (which the next load starts from), going on from the
// snapshot kept before when that still fits; the log's own load is not touched.
KeptSnapshot keepSnapshot(const LoadOptions& options);

// Hands the options to the records that read them, opens the log and
// starts the tables of its load, up to the filter list file and the parser.
void start(LoadState& state, const LoadOptions& options);
// Parses the opened log (in parts on several threads when `inParts` allows
// and the log can be); false when it must be started again and run on one thread.
bool run(LoadState& state, bool inParts);
// Writes the filter list file and releases the tables of the load.
void stop(LoadState& state);

// Sets loadSeconds and loadHundredths from a loading time in milliseconds.
void setLoadTime(LoadState& state, int64_t elapsedMilliseconds);

// Milliseconds of a monotonic clock.
int64_t monotonicMilliseconds();

}  // namespace quarvex
