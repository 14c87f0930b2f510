#include "reports/filter_operations.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/tables/filter_mark.h"
#include "engine/tables/symbol_table.h"
#include "output/report_sink.h"
#include "reports/item_kinds.h"
#include "reports/summary_reports.h"

namespace quarvex {

namespace {

// The symbol a report line names: the line's tag when that is the item of
// the name (one text may be items of several kinds), else the item of the
// text, else the tag (a summary line with a cut name). -1 when none is a symbol.
int32_t namedSymbol(EngineState& state, const char* name, int32_t fallbackSymbol) {
    if (!state.symbols.entries || state.symbols.symbolCount == 0) return -1;
    const bool tagNamed = fallbackSymbol > 0 && fallbackSymbol < state.symbols.symbolCount &&
                          std::strcmp(symbolAt(state, fallbackSymbol).name, name) == 0;
    int32_t s = tagNamed ? fallbackSymbol : itemNamed(state, name, 0);
    if (s < 0) s = fallbackSymbol;
    return s >= 0 && s < state.symbols.symbolCount ? s : -1;
}

// The filtered items of any kind, keyed by kind; 0 after the limit message.
int32_t collectFiltered(EngineState& state) {
    fitItemList(state);
    int32_t n = 0;
    for (int32_t s = state.symbols.firstHour; s < state.symbols.symbolCount; ++s) {
        const Symbol& symbol = symbolAt(state, s);
        if (!isMarked(symbol.count) || symbol.kind == 0) continue;
        if (n == state.itemList.capacity) {
            addLine(state, "Too many items ...");
            return 0;
        }
        storeItem(state, n++, s, symbol.kind, symbol.name);
    }
    return n;
}

}  // namespace

void addToFilter(EngineState& state, const char* name, int32_t fallbackSymbol) {
    const int32_t s = namedSymbol(state, name, fallbackSymbol);
    if (s < 0) return;
    Symbol& symbol = symbolAt(state, s);
    symbol.count = marked(symbol.count);
}

void removeFromFilter(EngineState& state, const char* name, int32_t fallbackSymbol) {
    const int32_t s = namedSymbol(state, name, fallbackSymbol);
    if (s < 0) return;
    Symbol& symbol = symbolAt(state, s);
    symbol.count = magnitude(symbol.count);
}

void showFilterList(EngineState& state, SortMode sortMode) {
    state.sink->clearReport();
    addLine(state, " ");
    const int32_t n = collectFiltered(state);
    if (sortMode == kSortByCount) {
        sortByKey(state, n);
    } else {
        sortByName(state, n);
    }
    for (int32_t i = 0; i < n; ++i) {
        const Symbol& symbol = symbolAt(state, state.itemList.symbols[i]);
        // The two blanks after the name are where the view ends it.
        std::snprintf(state.lineBuffer, kLineBufferSize, " %s  (%" PRId64 ")  ", symbol.name,
                      magnitude(symbol.count));
        addLine(state, state.lineBuffer);
        addSymbolItem(*state.sink, symbol, {numberField("count", magnitude(symbol.count))});
    }
    addLine(state, n > 0 ? "  " : " No items in filter  ");
    addLine(state, "  ");
    addLine(state, "  ");
    state.lineBuffer[0] = 0;
}

}  // namespace quarvex
