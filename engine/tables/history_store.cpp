/*
 * Keeps the load's history as one flat array of symbol numbers. initHistory has to run first,
 * because it sets the memory, capacity and counters that the rest share through state.history.
 * appendItem stores one item, while roomForItems secures space ahead for a caller that places
 * several itself. Both call grow when a growing store runs out, and the failures of grow and
 * appendItem are left on the load state.
 */
#include "engine/tables/history_store.h"

#include <algorithm>

#include "engine/tables/filter_mark.h"
#include "engine/tables/load_tables.h"
#include "engine/tables/symbol_table.h"

namespace quarvex {

void initHistory(LoadTables& state, int32_t capacity, bool grows, bool reuses) {
    HistoryStore& history = state.history;
    const int64_t largest = grows ? kLargeIndexLimit : capacity;
    const size_t largestBytes = static_cast<size_t>(largest) * sizeof(int32_t);
    const size_t firstBytes = static_cast<size_t>(capacity) * sizeof(int32_t);
    const bool reserved = reuses ? history.memory.restart(largestBytes, firstBytes)
                                 : history.memory.reserve(largestBytes, firstBytes);
    // A failed reserve leaves capacity 0 and grows false, so the first appendItem ends in
    // historyFull instead of writing through the null pointer.
    history.items = reserved ? static_cast<int32_t*>(history.memory.data()) : nullptr;
    history.capacity = reserved ? capacity : 0;
    history.grows = reserved && grows;
    // Places count from 1; appendItem never writes place 0.
    history.itemCount = history.recordStart = history.walkStart = 1;
}

void releaseHistory(LoadTables& state) {
    state.history.memory.release();
    state.history.items = nullptr;
    state.history.capacity = 0;
}

namespace {

void historyFull(LoadTables& state) {
    setMessage(state, LoadError::HistoryFull, "History space not large enough.");
    addLine(state, state.message);
}

// Doubles a growing store that is full; false, with the load failed, when
// it reached the large limit or the memory is not there.
bool grow(LoadTables& state) {
    HistoryStore& history = state.history;
    if (history.capacity >= kLargeIndexLimit) {
        historyFull(state);
        return false;
    }
    if (!history.memory.growTo((static_cast<size_t>(history.capacity) + 1) * sizeof(int32_t))) {
        setMessage(state, LoadError::NoMemoryHistory, "Not enough memory available to grow the history.");
        addLine(state, state.message);
        return false;
    }
    // The region may give more than the one item asked for, so the capacity follows its usable
    // bytes.
    history.capacity = static_cast<int32_t>(
        std::min<size_t>(history.memory.usable() / sizeof(int32_t), static_cast<size_t>(kLargeIndexLimit)));
    return true;
}

}  // namespace

bool roomForItems(LoadTables& state, int64_t more) {
    HistoryStore& history = state.history;
    // One place has to stay free: with capacity 10 and itemCount 8, a fixed store has room for one
    // more item but not two.
    const int64_t wanted = history.itemCount + more;
    if (!history.grows) return wanted < history.capacity;
    while (wanted >= history.capacity)
        if (!grow(state)) return false;
    return true;
}

void appendItem(LoadTables& state, int32_t symbol) {
    HistoryStore& history = state.history;
    if (history.itemCount >= history.capacity) {
        if (history.grows) {
            if (!grow(state)) return;
        } else {
            // Only reached when the store could not be allocated.
            historyFull(state);
            return;
        }
    }
    history.items[history.itemCount] = symbol;
    history.itemCount += 1;
    // A fixed store fails as it fills, before its last item is needed.
    if (history.itemCount >= history.capacity && !history.grows) historyFull(state);
}

}  // namespace quarvex
