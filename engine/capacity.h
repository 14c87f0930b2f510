// Table sizes of a load: the standard tables, or tables sized from the log.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"
#include "engine/symbol_table.h"

namespace quarvex {

struct Capacity {
    SymbolCapacity symbols;
    int32_t historyItems = kHistoryLimit;
    int32_t itemList = kItemListSize;
};

Capacity capacityFor(bool large, int64_t fileSize);
// Sizes the report item list once for the load.
void sizeItemList(EngineState& state, int32_t entries);
// True when the load failed on a limit of the standard tables, which the
// large capacity would lift.
bool failedOnStandardLimit(const EngineState& state);

}  // namespace quarvex
