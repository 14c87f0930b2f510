// Table sizes of a load: the standard tables, or small tables that grow with
// the log's content.
#pragma once

#include <cstdint>

#include "engine/tables/symbol_table.h"

namespace quarvex {

struct LoadTables;

struct Capacity {
    SymbolCapacity symbols;
    int32_t historyItems = kHistoryLimit;
    bool historyGrows = false;
};

// `filterListBytes`: the length of the filter list file the load reads, whose
// names take room beside the log's.
Capacity capacityFor(bool large, int64_t fileSize, int64_t filterListBytes = 0);
// True when the load failed on a limit of the standard tables, which the
// large capacity would lift.
bool failedOnStandardLimit(const LoadTables& state);

}  // namespace quarvex
