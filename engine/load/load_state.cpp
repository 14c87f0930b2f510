/*
 * Sets and clears a load's message together with its error code, and passes text lines to the
 * state's current sink.
 */
#include "engine/load/load_state.h"

#include <cstdarg>
#include <cstdio>

#include "output/report_sink.h"

namespace quarvex {

namespace {
NullSink nullSink;
}

LoadState::LoadState() : sink(&nullSink) {}

void setMessage(LoadState& state, LoadError error, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // A text too long for the buffer is cut, still ending in a zero byte.
    std::vsnprintf(state.message, sizeof state.message, format, args);
    va_end(args);
    state.error = error;
}

void clearMessage(LoadState& state) {
    state.message[0] = 0;
    state.error = LoadError::None;
}

void addLine(LoadState& state, const char* text) { state.sink->addLine(text); }

}  // namespace quarvex
