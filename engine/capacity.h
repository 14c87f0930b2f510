// Table sizes of a load: the standard tables, or tables sized from the log.
#pragma once

#include <cstdint>

#include "engine/symbol_table.h"

namespace quarvex {

struct LoadState;

struct Capacity {
    SymbolCapacity symbols;
    int32_t historyItems = kHistoryLimit;
};

Capacity capacityFor(bool large, int64_t fileSize);
// True when the load failed on a limit of the standard tables, which the
// large capacity would lift.
bool failedOnStandardLimit(const LoadState& state);

}  // namespace quarvex
