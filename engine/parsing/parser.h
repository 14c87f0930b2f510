// The table-driven shift-reduce parser of log records.
#pragma once

#include "engine/base/limits.h"

namespace quarvex {

struct LoadState;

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

void startParser(LoadState& state);
// Parses the whole input; the record actions fill the symbol table and history.
void parse(LoadState& state);

}  // namespace quarvex
