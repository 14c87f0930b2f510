#include "engine/tables/capacity.h"

#include "engine/tables/load_tables.h"

namespace quarvex {

Capacity capacityFor(bool large, int64_t fileSize, int64_t filterListBytes) {
    Capacity capacity;
    if (!large) return capacity;
    capacity.symbols.symbols = kLargeFirstSymbols;
    capacity.symbols.buckets = 2 * kLargeFirstSymbols;
    capacity.symbols.nameSpace = kLargeFirstNameSpace;
    capacity.symbols.grows = true;
    // Each name of the filter list takes at most its line's bytes (its line
    // end is room for its terminating zero).
    capacity.symbols.largestNameSpace = kNameSpaceSize + kLargeNameSpacePerByte * fileSize + filterListBytes;
    capacity.historyItems = kLargeFirstHistoryItems;
    capacity.historyGrows = true;
    return capacity;
}

bool failedOnStandardLimit(const LoadTables& state) {
    return !state.tablesLarge && isTableLimit(state.error);
}

}  // namespace quarvex
