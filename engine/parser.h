// The table-driven shift-reduce parser of log records.
#pragma once

#include "engine/engine_state.h"

namespace quarvex {

void startParser(EngineState& state);
// Parses the whole input; the record actions fill the symbol table and history.
void parse(EngineState& state);

}  // namespace quarvex
