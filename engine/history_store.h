// The history store: every good record as a few delta-encoded items.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace quarvex {

void initHistory(EngineState& state, int32_t capacity = kHistoryLimit);
void releaseHistory(EngineState& state);

// Stores the symbol at itemCount and advances it; fails the load when the store is full.
void appendItem(EngineState& state, int32_t symbol);
// Discards the items of the record being parsed and its field registers.
void rollBackRecord(EngineState& state);

// End of a good record: its time item closes it.
void recordEndAction(EngineState& state);
// End of the load: walk handlers, finalised filter marks, the site's own domain.
void loadEndAction(EngineState& state);

// A count with the loading mark (sign bit plus n) becomes -n; the negative zero stays.
inline int64_t finalisedMark(int64_t count) {
    return (count < 0 && count != kNegativeZero) ? -(count - kNegativeZero) : count;
}

}  // namespace quarvex
