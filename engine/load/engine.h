// Loading a log: the load entry and its start, run and stop stages.
#pragma once

#include <cstdint>

namespace quarvex {

struct LoadState;

// argv[1] is the log path; argv[2..] option letters. Success or failure is
// read from `message` (empty = success). Always returns 0.
int load(LoadState& state, int argc, const char* const* argv);
void unload(LoadState& state);

void start(LoadState& state, int argc, const char* const* argv);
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
