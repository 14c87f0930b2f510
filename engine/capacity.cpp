#include "engine/capacity.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quarvex {

Capacity capacityFor(bool large, int64_t fileSize) {
    Capacity capacity;
    if (!large) return capacity;
    const int64_t symbols = std::clamp<int64_t>(fileSize / kLargeBytesPerSymbol, kSymbolLimit, kLargeIndexLimit);
    capacity.symbols.symbols = static_cast<int32_t>(symbols);
    capacity.symbols.buckets = static_cast<int32_t>(2 * symbols);
    capacity.symbols.nameSpace = kNameSpaceSize + kLargeNameSpacePerByte * fileSize;
    capacity.historyItems =
        static_cast<int32_t>(std::clamp<int64_t>(kHistoryLimit + fileSize / kLargeBytesPerItem, kHistoryLimit, kLargeIndexLimit));
    // A report lists the items of one kind: at most every symbol.
    capacity.itemList = std::max(kItemListSize, capacity.symbols.symbols);
    return capacity;
}

void sizeItemList(EngineState& state, int32_t entries) {
    ItemList& list = state.itemList;
    if (list.capacity == entries && list.symbols) return;
    list.symbols.reset(new (std::nothrow) int32_t[entries]);
    list.keys.reset(new (std::nothrow) int64_t[entries]);
    list.sortNames.reset(new (std::nothrow) const char*[entries]);
    list.capacity = (list.symbols && list.keys && list.sortNames) ? entries : 0;
}

bool failedOnStandardLimit(const EngineState& state) {
    if (state.largeCapacity) return false;
    for (const char* limit : {"Number of symbol names exceeds the limit.", "Symbol name space too small.",
                              "History space not large enough."})
        if (std::strcmp(state.message, limit) == 0) return true;
    return false;
}

}  // namespace quarvex
