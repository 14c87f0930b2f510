/*
 * Collects the items of all records in one flat array, with a rollback point after the last good
 * record. appendItem advances itemCount; recordEndAction moves the rollback point up, and
 * rollBackRecord returns to it. initHistory must come first; loadEndAction sets the walk handlers
 * and settles the symbol counts.
 */
#include "engine/history_store.h"

#include <new>

#include "engine/filter_mark.h"
#include "engine/load_state.h"
#include "engine/symbol_table.h"

namespace quarvex {

void initHistory(LoadState& state, int32_t capacity) {
    HistoryStore& history = state.history;
    history.items.reset(new (std::nothrow) int32_t[capacity]);
    // A failed allocation raises no error here: with capacity 0 the first append, at itemCount 1,
    // reports it.
    history.capacity = history.items ? capacity : 0;
    history.itemCount = history.recordStart = history.walkStart = 1;
    state.recordLast = state.last;
}

void releaseHistory(LoadState& state) {
    state.history.items.reset();
    state.history.capacity = 0;
}

void appendItem(LoadState& state, int32_t symbol) {
    HistoryStore& history = state.history;
    if (history.itemCount >= history.capacity) {
        // Only reached when the store could not be allocated.
        setMessage(state, LoadError::HistoryFull, "History space not large enough.");
        addLine(state, state.message);
        return;
    }
    history.items[history.itemCount] = symbol;
    history.itemCount += 1;
    // The item that takes the last slot already raises the error: with capacity 4, slots 1 and 2
    // pass, slot 3 is stored but sets HistoryFull.
    if (history.itemCount >= history.capacity) {
        setMessage(state, LoadError::HistoryFull, "History space not large enough.");
        addLine(state, state.message);
    }
}

void rollBackRecord(LoadState& state) {
    dropNote(state);
    // The items stay in the array until the next record overwrites them.
    state.history.itemCount = state.history.recordStart;
    // The next record compares its fields with the last good record, whose
    // items are the ones the store still holds.
    state.last = state.recordLast;
    dropRecordAgent(state.agents);
}

void recordEndAction(LoadState& state) {
    appendItem(state, state.last.time);
    recordAgent(state);
    recordSite(state);
    // Moved only after the time item is stored; otherwise rolling back the next record would
    // discard that item too.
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
        // Must run once per load: kNegativeZero + 5 becomes -5, and a second pass would turn it
        // back.
        symbol.count = finalisedMark(symbol.count);
        // On equal magnitudes the lowest symbol number wins; if every source has magnitude 0,
        // ownSite stays 0.
        if (symbol.kind == kSource && magnitude(symbol.count) > largest) {
            largest = magnitude(symbol.count);
            ownSite = n;
        }
    }
    if (ownSite != 0) table.entries[ownSite].count = marked(largest);
    state.ownSiteSource = ownSite;
}

}  // namespace quarvex
