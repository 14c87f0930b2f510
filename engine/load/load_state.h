// The engine's part of the state: everything a load reads, makes and keeps.
// Each record is defined by the module that owns it; this header composes them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/limits.h"
#include "engine/filter_list/filter_file.h"
#include "engine/load/snapshot.h"
#include "engine/parsing/parser.h"

namespace quarvex {

// The records of the phases come from the parsing phase's record, which
// holds them all: the tables, their status and `tablesLarge` (LoadTables),
// the record actions' registers (ActionState), the buffer, the scanner's
// registers and the lines read (ReadingState), the parser's registers and
// the bad records (ParsingState). What follows is the load's own: the
// filter list file and the load's statistics and options.
struct LoadState : ParsingState {
    int16_t loaded = 0;

    FilterFileState filterFile;

    // Load statistics.
    std::string logFileName;
    int32_t loadSeconds = 0;
    int32_t loadHundredths = 0;
    int64_t historySpace = 0;

    // The load's options that the load itself reads (the others go to the
    // records that read them): the threads (0: the cores the process may use)
    // and the bytes of a part.
    int16_t loadThreads = 0;
    int32_t loadPartBytes = kLoadPartBytes;

    // Whether the load went on from a snapshot, and whether it kept one.
    SnapshotState snapshot;

    LoadState() = default;
    LoadState(const LoadState&) = delete;
    LoadState& operator=(const LoadState&) = delete;
};

}  // namespace quarvex
