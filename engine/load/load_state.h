// The engine's part of the state: everything a load reads, makes and keeps.
// Each record is defined by the module that owns it; this header composes them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/actions/address_country.h"
#include "engine/tables/agent_table.h"
#include "engine/filter_list/filter_file.h"
#include "engine/tables/history_store.h"
#include "engine/reading/input_buffer.h"
#include "engine/base/limits.h"
#include "engine/base/load_error.h"
#include "engine/parsing/parser.h"
#include "engine/actions/record_actions.h"
#include "engine/tables/record_notes.h"
#include "engine/parsing/scanner.h"
#include "engine/tables/site_table.h"
#include "engine/tables/symbol_table.h"

namespace quarvex {

class ReportSink;

struct LoadState {
    // Error text of the engine; the reports' line buffer once a load has finished.
    char message[kMessageSize] = {};
    char* const lineBuffer = message;
    // What failed, beside the text in `message`.
    LoadError error = LoadError::None;

    int16_t loaded = 0;
    // Option letters a, d, e, h, i, (spare), s, t, v.
    unsigned char options[9] = {};

    InputState input;
    ScannerRegisters scan;
    SymbolTable symbols;
    ParserState parser;
    HistoryStore history;
    RecordNotes notes;
    FilterFileState filterFile;
    AgentTable agents;
    SiteTable sites;
    LastValues last;
    // The registers as the last good record left them.
    LastValues recordLast;
    PartOpening opening;
    WalkAction walkHandler[kGrammarSymbols] = {};
    // Where the record actions assemble keys that are not in the buffer.
    unsigned char keyScratch[kBlockSize + kBufferSlack] = {};
    // The search phrase of the record being parsed.
    unsigned char phrase[kPhraseBufferSize] = {};

    // Load statistics.
    std::string logFileName;
    int64_t fileSize = 0;
    int32_t lineCount = 0;
    int32_t badRecords = 0;
    int64_t bytesScanned = 0;
    int32_t loadSeconds = 0;
    int32_t loadHundredths = 0;
    int64_t symbolSpace = 0;
    int64_t historySpace = 0;
    int32_t ownSiteSource = 0;

    // Table sizes of the next load: 0 the standard tables, 1 tables that grow
    // with the log's content. `tablesLarge` is what the current load was made with.
    int16_t largeCapacity = 0;
    int16_t tablesLarge = 0;

    // Threads of the next load (0: the cores the process may use) and the bytes of
    // the parts it is split into when it has more than one.
    int16_t loadThreads = 0;
    int32_t loadPartBytes = kLoadPartBytes;

    // Countries of numeric visitors from a geolocation database.
    AddressCountries addressCountries;

    ReportSink* sink = nullptr;

    LoadState();
    LoadState(const LoadState&) = delete;
    LoadState& operator=(const LoadState&) = delete;
};

// Writes a message into `message` with printf formatting, cut to the buffer,
// and records what failed.
void setMessage(LoadState& state, LoadError error, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
inline bool failed(const LoadState& state) { return state.message[0] != 0; }
void clearMessage(LoadState& state);

// Appends `text` to the report list through the bound sink.
void addLine(LoadState& state, const char* text);

inline Symbol& symbolAt(LoadState& state, int32_t number) { return state.symbols.entries[number]; }
inline const Symbol& symbolAt(const LoadState& state, int32_t number) { return state.symbols.entries[number]; }

// The bytes of a {Size} symbol: its link holds them, or for a size beyond
// the 32-bit range the negated place, from 1, of its entry in `wideSizes`.
inline int64_t sizeOf(const LoadState& state, int32_t symbol) {
    const int32_t link = symbolAt(state, symbol).link;
    return link >= 0 ? link : state.symbols.wideSizes[static_cast<size_t>(-static_cast<int64_t>(link) - 1)].bytes;
}

// True when the symbol is the placeholder of its kind, the "-" of a field a
// record left empty: it is an item of the history, but no report lists it.
inline bool isPlaceholder(const LoadState& state, int32_t number) {
    const int kind = state.symbols.entries[number].kind;
    return kind > 0 && kind < kGrammarSymbols && state.symbols.placeholders[kind] == number;
}

// Delivered-data offset of a buffer position.
inline int64_t inputOffset(const LoadState& state, const unsigned char* p) {
    return state.input.bufferBase + (p - state.input.buffer);
}

}  // namespace quarvex
