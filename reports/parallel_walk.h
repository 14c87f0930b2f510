// Walks of the whole history whose result is a sum, on several threads. The
// history is cut at record ends into parts; each part starts from the record
// the walk from the first item has at that point, and the callers add the
// parts' results in order, so that they equal the walk's on one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/limits.h"
#include "reports/engine_state.h"
#include "reports/history_walk.h"
#include "reports/walk_table.h"

namespace quarvex {

// What the walk from the first item has at `begin`: the record, its hidden
// bits, the phrase of the last search item and the number of records ended.
struct WalkPart {
    int32_t begin = 0;  // items [begin, end)
    int32_t end = 0;
    WalkRecord start;
    uint8_t hidden = 0;
    int32_t phrase = 0;
    int32_t record = 0;
};

// The threads the walks use: the setting, or the cores the process may use; at most kMostThreads.
int walkThreads(const EngineState& state);

// Builds the walk table, then cuts the history from its walk start into
// parts, at most one per thread and none of fewer than the state's
// walkPartItems items or `leastItems` (one part at least).
std::vector<WalkPart> partsOfHistory(EngineState& state, int64_t leastItems = 0);

// A value a part writes as it walks, alone on its cache lines (a vector of
// these holds one a part).
template <class T>
struct alignas(kPartResultAlignment) PartSlot {
    T value{};
};

// Runs work(k) for every part k, each on a thread of its own (the first on this one).
// When parts throw, the first exception is thrown here once every part has ended.
void runParts(size_t parts, const std::function<void(size_t)>& work);
// Runs work(begin, end) over [0, count) cut into ranges, one per thread,
// none of fewer than the state's walkPartItems.
void runOverRange(const EngineState& state, int32_t count, const std::function<void(int32_t, int32_t)>& work);

// Where a part's walk ends a record: at time item `index`, record `number`
// from the walk's start, with `phrase` the phrase of the last search item.
struct WalkPoint {
    int32_t index;
    int32_t number;
    int32_t phrase;
};

// Walks a part with the walk table partsOfHistory built: each item's action,
// and recordEnd(record, hidden, point) at the end of each record inside the period.
template <class RecordEnd>
void walkPart(const EngineState& state, const WalkPart& part, RecordEnd&& recordEnd) {
    WalkRecord record = part.start;
    uint8_t hidden = part.hidden;
    int32_t phrase = part.phrase;
    int32_t number = part.record;
    const int32_t* items = state.history.items;
    const uint8_t* codes = state.walkTable.codes.data();
    for (int32_t i = part.begin; i < part.end; ++i) {
        const int32_t item = items[i];
        const WalkAction action = actionOfCode(codes[item]);
        if (action == kActTime) {
            if (endRecord(state, record, hidden, phrase, number, i))
                recordEnd(static_cast<const WalkRecord&>(record), hidden, WalkPoint{i, number, phrase});
            ++number;
        } else {
            applyWalkItem(state, record, hidden, phrase, action, item);
        }
    }
}

}  // namespace quarvex
