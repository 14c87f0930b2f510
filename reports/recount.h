// Exact per-item hits or bytes under the filter, and the statistics registers.
#pragma once

#include <cstdint>

#include "reports/engine_state.h"

namespace quarvex {

void recount(EngineState& state);
// Fills the statistics registers and the per-group counters from the counts;
// expects the group links cleared, as recount leaves them before its walk.
void statisticsPass(EngineState& state);

}  // namespace quarvex
