// The tables a load makes and the reports read: the symbols, the history,
// the agents, the sites and the record notes, with the status of their
// making. The load holds one; so does each part of a parallel load, whose
// tables are joined into the load's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/load_status.h"
#include "engine/reading/site_table.h"
#include "engine/tables/agent_table.h"
#include "engine/tables/history_store.h"
#include "engine/tables/record_notes.h"
#include "engine/tables/symbol_table.h"

namespace quarvex {

struct LoadTables : LoadStatus {
    SymbolTable symbols;
    HistoryStore history;
    RecordNotes notes;
    AgentTable agents;
    SiteTable sites;
    // 1 when the tables grow with the log's content (the large capacity).
    int16_t tablesLarge = 0;
    // Bytes of the symbol table in use as the load left it (before the
    // agents entered) or as the last name look-up did.
    int64_t symbolSpace = 0;
    // The referring site of the most records, taken at the load's end as the
    // log's own site and put into the filter; 0 when no record had one.
    int32_t ownSiteSource = 0;
};

inline Symbol& symbolAt(LoadTables& tables, int32_t number) { return tables.symbols.entries[number]; }
inline const Symbol& symbolAt(const LoadTables& tables, int32_t number) { return tables.symbols.entries[number]; }

// The bytes of a {Size} symbol: its link holds them, or for a size beyond
// the 32-bit range the negated place, from 1, of its entry in `wideSizes`.
inline int64_t sizeOf(const LoadTables& tables, int32_t symbol) {
    const int32_t link = symbolAt(tables, symbol).link;
    return link >= 0 ? link : tables.symbols.wideSizes[static_cast<size_t>(-static_cast<int64_t>(link) - 1)].bytes;
}

// True when the symbol is the placeholder of its kind, the "-" of a field a
// record left empty: it is an item of the history, but no report lists it.
inline bool isPlaceholder(const LoadTables& tables, int32_t number) {
    const int kind = tables.symbols.entries[number].kind;
    return kind > 0 && kind < kGrammarSymbols && tables.symbols.placeholders[kind] == number;
}

}  // namespace quarvex
