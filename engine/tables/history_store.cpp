#include "engine/tables/history_store.h"

#include <algorithm>

#include "engine/tables/filter_mark.h"
#include "engine/load/load_state.h"
#include "engine/actions/record_actions.h"
#include "engine/tables/symbol_table.h"

namespace quarvex {

void initHistory(LoadState& state, int32_t capacity, bool grows, bool reuses) {
    HistoryStore& history = state.history;
    const int64_t largest = grows ? kLargeIndexLimit : capacity;
    const size_t largestBytes = static_cast<size_t>(largest) * sizeof(int32_t);
    const size_t firstBytes = static_cast<size_t>(capacity) * sizeof(int32_t);
    const bool reserved = reuses ? history.memory.restart(largestBytes, firstBytes)
                                 : history.memory.reserve(largestBytes, firstBytes);
    history.items = reserved ? static_cast<int32_t*>(history.memory.data()) : nullptr;
    history.capacity = reserved ? capacity : 0;
    history.grows = reserved && grows;
    history.itemCount = history.recordStart = history.walkStart = 1;
    state.recordLast = state.last;
}

void releaseHistory(LoadState& state) {
    state.history.memory.release();
    state.history.items = nullptr;
    state.history.capacity = 0;
}

namespace {

void historyFull(LoadState& state) {
    setMessage(state, LoadError::HistoryFull, "History space not large enough.");
    addLine(state, state.message);
}

// Doubles a growing store that is full; false, with the load failed, when
// it reached the large limit or the memory is not there.
bool grow(LoadState& state) {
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
    history.capacity = static_cast<int32_t>(
        std::min<size_t>(history.memory.usable() / sizeof(int32_t), static_cast<size_t>(kLargeIndexLimit)));
    return true;
}

}  // namespace

bool roomForItems(LoadState& state, int64_t more) {
    HistoryStore& history = state.history;
    const int64_t wanted = history.itemCount + more;
    if (!history.grows) return wanted < history.capacity;
    while (wanted >= history.capacity)
        if (!grow(state)) return false;
    return true;
}

void appendItem(LoadState& state, int32_t symbol) {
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

void rollBackRecord(LoadState& state) {
    dropNote(state);
    state.history.itemCount = state.history.recordStart;
    // The next record compares its fields with the last good record, whose
    // items are the ones the store still holds.
    state.last = state.recordLast;
    dropRecordAgent(state.agents);
}

void recordEndAction(LoadState& state) {
    if (state.opening.noted && state.opening.firstItemCount < kRecordFields) noteFirstItems(state);
    // Sizes count the good records that name them, the bytes transferred.
    if (state.last.size != state.symbols.placeholders[kSize]) symbolAt(state, state.last.size).count += 1;
    appendItem(state, state.last.time);
    recordAgent(state);
    recordSite(state);
    state.history.recordStart = state.history.itemCount;
    state.recordLast = state.last;
    keepNote(state);
}

void loadEndAction(LoadState& state) {
    for (auto& handler : state.walkHandler) handler = kNoAction;
    state.walkHandler[kClient] = kActClient;
    state.walkHandler[kDNS] = kActDNS;
    state.walkHandler[kUserName] = kActUser;
    state.walkHandler[kDate] = kActDate;
    state.walkHandler[kHour] = kActHour;
    state.walkHandler[kFile] = kActFile;
    state.walkHandler[kFileCode] = kActCode;
    state.walkHandler[kSize] = kActSize;
    state.walkHandler[kSource] = kActSource;
    state.walkHandler[kSearch] = kActSearch;
    state.walkHandler[kTime] = kActTime;

    SymbolTable& table = state.symbols;
    int32_t ownSite = 0;
    int64_t largest = 0;
    for (int32_t n = kGrammarSymbols; n < table.symbolCount; ++n) {
        Symbol& symbol = table.entries[n];
        symbol.count = finalisedMark(symbol.count);
        if (symbol.kind == kSource && magnitude(symbol.count) > largest) {
            largest = magnitude(symbol.count);
            ownSite = n;
        }
    }
    if (ownSite != 0) table.entries[ownSite].count = marked(largest);
    state.ownSiteSource = ownSite;
}

}  // namespace quarvex
