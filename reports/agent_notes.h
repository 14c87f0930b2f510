// The lines below the agent reports: why they are empty or short, and the
// robots' share of the log.
#pragma once

#include <cstdint>

#include "reports/engine_state.h"

namespace quarvex {

void writeAgentNotes(EngineState& state, int32_t kind);

}  // namespace quarvex
