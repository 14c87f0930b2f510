// The table-driven shift-reduce parser of log records.
#pragma once

#include <cstdint>

#include "engine/actions/record_actions.h"
#include "engine/base/limits.h"
#include "engine/reading/input_buffer.h"

namespace quarvex {

struct ParserState {
    int16_t state = 0;
    int sp = 0;
    int16_t stack[kParseStackSize] = {};
    // Parsing one part of a log loaded in parts: the load ends after the last part.
    bool part = false;
    // The data ends at a line end before the log does: the load's end comes
    // after its snapshot is kept and the rest is read.
    bool holdsEnd = false;
};

// The parsing phase's record: what the parser drives (the reading of the
// buffer, the record actions and their tables) with its own registers and
// the bad records it found. The load holds one (its parts too).
struct ParsingState : ActionState, ReadingState {
    ParserState parser;
    int32_t badRecords = 0;
};

void startParser(ParserState& parser);
// Parses the whole input; the record actions fill the symbol table and history.
void parse(ParsingState& state);

}  // namespace quarvex
