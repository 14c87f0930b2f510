// Exact per-item hits or bytes under the filter, and the statistics registers.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace quarvex {

void recount(EngineState& state);
// Fills the statistics registers and the per-group counters from the counts;
// expects the group links cleared, as recount leaves them before its walk.
void statisticsPass(EngineState& state);
// The Time action in the recount modes.
void recountTime(EngineState& state, int32_t index);

}  // namespace quarvex
