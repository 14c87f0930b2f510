// The engine's part of the state: everything a load reads, makes and keeps.
// Each record is defined by the module that owns it; this header composes them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/actions/address_country.h"
#include "engine/actions/record_actions.h"
#include "engine/base/limits.h"
#include "engine/filter_list/filter_file.h"
#include "engine/load/snapshot.h"
#include "engine/parsing/parser.h"
#include "engine/parsing/scanner.h"
#include "engine/reading/input_buffer.h"
#include "engine/tables/load_tables.h"

namespace quarvex {

// The tables, their status (error, message, sink) and `tablesLarge` come
// from LoadTables; what follows is the reading, the parsing and the record
// actions of the load in progress, and its statistics.
struct LoadState : LoadTables {
    int16_t loaded = 0;

    InputState input;
    ScannerRegisters scan;
    ParserState parser;
    FilterFileState filterFile;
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
    int64_t historySpace = 0;

    // The load's options that the load itself reads (the others go to the
    // records that read them): the threads (0: the cores the process may use)
    // and the bytes of a part.
    int16_t loadThreads = 0;
    int32_t loadPartBytes = kLoadPartBytes;

    // Countries of numeric visitors from a geolocation database.
    AddressCountries addressCountries;

    // Whether the load went on from a snapshot, and whether it kept one.
    SnapshotState snapshot;

    LoadState() = default;
    LoadState(const LoadState&) = delete;
    LoadState& operator=(const LoadState&) = delete;
};

// Delivered-data offset of a buffer position.
inline int64_t inputOffset(const LoadState& state, const unsigned char* p) {
    return state.input.bufferBase + (p - state.input.buffer);
}

}  // namespace quarvex
