#include "engine/load/load_verdict.h"

#include <algorithm>

namespace quarvex {

namespace {
// More bad records than this share (in percent) are worth a warning.
constexpr int64_t kBadShareWarned = 10;

// The line with its control bytes as \xNN, so that an escape sequence in a
// log cannot drive the terminal that shows the message.
std::string escapedLine(const std::string& line) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(line.size());
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
            continue;
        }
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
    return out;
}

}  // namespace

int64_t recordsRead(const LoadState& state) { return std::max<int64_t>(state.lineCount, state.badRecords); }

// The agent table holds one entry for every good record.
bool noGoodRecord(const LoadState& state) { return state.agents.recordCount == 0; }

std::vector<std::string> noGoodRecordLines(const LoadState& state) {
    const InputState& in = state.input;
    const std::string format = in.formatName.empty() ? "Common/combined" : in.formatName;
    return {"no record of \"" + state.logFileName + "\" could be read in the format " + format,
            "presets that read some of the first lines: " + (in.matchingPresets.empty() ? "none" : in.matchingPresets),
            "first bad line: " + escapedLine(in.firstBadLine)};
}

std::string badRecordsWarning(const LoadState& state) {
    const int64_t records = recordsRead(state);
    if (int64_t{state.badRecords} * 100 <= records * kBadShareWarned) return "";
    return "warning: " + std::to_string(state.badRecords) + " of " + std::to_string(records) +
           " records are bad; the first: " + escapedLine(state.input.firstBadLine);
}

}  // namespace quarvex
