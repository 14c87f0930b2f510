// The general statistics page.
#pragma once

#include "reports/engine_state.h"

namespace quarvex {

void showGeneralStatistics(EngineState& state);

}  // namespace quarvex
