/*
 * Holds the outcome of a load: error code and message text are set and cleared as a pair, and
 * lines go to the bound sink.
 */
#include "engine/base/load_status.h"

#include <cstdarg>
#include <cstdio>

#include "output/report_sink.h"

namespace quarvex {

namespace {
NullSink nullSink;
}

LoadStatus::LoadStatus() : sink(&nullSink) {}

void setMessage(LoadStatus& status, LoadError error, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Longer text is cut to 2047 characters plus the closing zero.
    std::vsnprintf(status.message, sizeof status.message, format, args);
    va_end(args);
    status.error = error;
}

void clearMessage(LoadStatus& status) {
    status.message[0] = 0;
    status.error = LoadError::None;
}

void addLine(LoadStatus& status, const char* text) { status.sink->addLine(text); }

}  // namespace quarvex
