/*
 * Sets up a new engine state and carries its messages and report lines.
 */
#include "engine/engine_state.h"

#include <cstdarg>
#include <cstdio>

#include "engine/capacity.h"
#include "reports/report_sink.h"

namespace quarvex {

namespace {
// Each new state points here, so addLine has a sink to call before another is bound.
NullSink nullSink;
}

EngineState::EngineState() : sink(&nullSink) { sizeItemList(*this, kItemListSize); }

void setMessage(EngineState& state, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(state.message, sizeof state.message, format, args);
    va_end(args);
}

void addLine(EngineState& state, const char* text) { state.sink->addLine(text); }

}  // namespace quarvex
