// The general statistics page.
#pragma once

#include "engine/engine_state.h"

namespace quarvex {

void showGeneralStatistics(EngineState& state);

}  // namespace quarvex
