// Putting items into the filter, taking them out, and the filter list report.
#pragma once

#include <cstdint>

#include "reports/engine_state.h"

namespace quarvex {

void addToFilter(EngineState& state, const char* name, int32_t fallbackSymbol);
void removeFromFilter(EngineState& state, const char* name, int32_t fallbackSymbol);
// sortMode: a SortMode (reports/summary_reports.h); both name orders list by name.
void showFilterList(EngineState& state, SortMode sortMode);

}  // namespace quarvex
