/*
 * Sizes a load's tables from its log's length, and tells whether a failed load hit the standard
 * limits.
 */
#include "engine/capacity.h"

#include <algorithm>

#include "engine/load_state.h"

namespace quarvex {

Capacity capacityFor(bool large, int64_t fileSize) {
    Capacity capacity;
    if (!large) return capacity;
    // Clamped in 64 bits before the narrowing below; an empty log still gets kSymbolLimit.
    const int64_t symbols = std::clamp<int64_t>(fileSize / kLargeBytesPerSymbol, kSymbolLimit, kLargeIndexLimit);
    capacity.symbols.symbols = static_cast<int32_t>(symbols);
    capacity.symbols.buckets = static_cast<int32_t>(2 * symbols);
    capacity.symbols.nameSpace = kNameSpaceSize + kLargeNameSpacePerByte * fileSize;
    capacity.historyItems =
        static_cast<int32_t>(std::clamp<int64_t>(kHistoryLimit + fileSize / kLargeBytesPerItem, kHistoryLimit, kLargeIndexLimit));
    return capacity;
}

bool failedOnStandardLimit(const LoadState& state) {
    // A load already on large tables gives false, even on a table limit.
    return !state.tablesLarge && isTableLimit(state.error);
}

}  // namespace quarvex
