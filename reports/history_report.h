// The history report: every access that involves an item, grouped into visits.
#pragma once

#include <cstdint>

#include "reports/engine_state.h"
#include "reports/history_walk.h"

namespace quarvex {

// Tags of history lines: the 1-based column at which the name a double click
// refers to begins, on visit header lines and on access lines.
inline constexpr int32_t kHeaderTag = 14;
inline constexpr int32_t kAccessTag = 44;

// selector: report number, or kSelectByName for "by the kind of the named item".
// Returns true when a history was written; nothing is written otherwise.
bool showHistory(EngineState& state, int selector, const char* name, int32_t fallback,
                 bool resetCriteria);
void runHistory(EngineState& state, CriterionField field, const char* name, int32_t fallback,
                bool resetCriteria);
// Writes the pending access, under a new visit header when one is due. With
// mayStop, a header beyond the length limit stops the report instead.
void printPendingAccess(EngineState& state, bool mayStop);

}  // namespace quarvex
