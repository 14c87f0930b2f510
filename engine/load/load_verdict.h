// What a finished load says about its records: none could be read, or many
// were bad. The front ends show these texts, each in its own way.
#pragma once

#include <string>
#include <vector>

#include "engine/load/load_state.h"

namespace quarvex {

// Records read, a bad last line without a line end included.
int64_t recordsRead(const LoadState& state);
// True when not one record was good: blank lines, bytes of no log, bad lines only.
bool noGoodRecord(const LoadState& state);
// The lines that say so: the format tried, the presets that read some of the
// first lines, the first bad line.
std::vector<std::string> noGoodRecordLines(const LoadState& state);
// A one-line warning when more than a tenth of the records are bad; empty otherwise.
std::string badRecordsWarning(const LoadState& state);

}  // namespace quarvex
