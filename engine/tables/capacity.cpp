#include "engine/tables/capacity.h"

#include "engine/tables/load_tables.h"

namespace quarvex {

Capacity capacityFor(bool large, int64_t fileSize) {
    Capacity capacity;
    if (!large) return capacity;
    capacity.symbols.symbols = kLargeFirstSymbols;
    capacity.symbols.buckets = 2 * kLargeFirstSymbols;
    capacity.symbols.nameSpace = kLargeFirstNameSpace;
    capacity.symbols.grows = true;
    capacity.symbols.largestNameSpace = kNameSpaceSize + kLargeNameSpacePerByte * fileSize;
    capacity.historyItems = kLargeFirstHistoryItems;
    capacity.historyGrows = true;
    return capacity;
}

bool failedOnStandardLimit(const LoadTables& state) {
    return !state.tablesLarge && isTableLimit(state.error);
}

}  // namespace quarvex
