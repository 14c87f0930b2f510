// The one state of a loaded log: the engine's part and the reports' part.
// The engine works on its own part only; the reports and the front ends see both.
#pragma once

#include "engine/load/load_state.h"
#include "reports/report_state.h"

namespace quarvex {

struct EngineState : LoadState, ReportState {};

}  // namespace quarvex
