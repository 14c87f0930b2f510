// The tracking report: one item over every day of the log.
#pragma once

#include <cstdint>

#include "reports/engine_state.h"
#include "reports/history_walk.h"

namespace quarvex {

// selector: report number, or kSelectByName for "by the kind of the named item".
// Returns true when a tracking was written; nothing is written otherwise.
bool showTracking(EngineState& state, int selector, const char* name, int32_t fallback);
void runTracking(EngineState& state, CriterionField field, const char* name, int32_t fallback);
// Closes the day being counted when the current record brings another date.
// When the day table is full, dayRows steps once past it to tell that days were left out.
void flushDay(EngineState& state);

}  // namespace quarvex
