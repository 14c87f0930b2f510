#include "engine/load/load_verdict.h"

#include <algorithm>

namespace quarvex {

namespace {
// More bad records than this share (in percent) are worth a warning.
constexpr int64_t kBadShareWarned = 10;
}  // namespace

int64_t recordsRead(const LoadState& state) { return std::max<int64_t>(state.lineCount, state.badRecords); }

// The agent table holds one entry for every good record.
bool noGoodRecord(const LoadState& state) { return state.agents.recordCount == 0; }

std::vector<std::string> noGoodRecordLines(const LoadState& state) {
    const InputState& in = state.input;
    const std::string format = in.formatName.empty() ? "Common/combined" : in.formatName;
    return {"no record of \"" + state.logFileName + "\" could be read in the format " + format,
            "presets that read some of the first lines: " + (in.matchingPresets.empty() ? "none" : in.matchingPresets),
            "first bad line: " + in.firstBadLine};
}

std::string badRecordsWarning(const LoadState& state) {
    const int64_t records = recordsRead(state);
    if (int64_t{state.badRecords} * 100 <= records * kBadShareWarned) return "";
    return "warning: " + std::to_string(state.badRecords) + " of " + std::to_string(records) +
           " records are bad; the first: " + state.input.firstBadLine;
}

}  // namespace quarvex
