// How the making of a load's tables goes: what failed, the text the user
// reads, and the report list the failing step writes its lines to. Every
// stage tests `failed` after each step and stops at the first failure.
#pragma once

#include "engine/base/limits.h"
#include "engine/base/load_error.h"

namespace quarvex {

class ReportSink;

struct LoadStatus {
    LoadError error = LoadError::None;
    char message[kMessageSize] = {};
    // Never null: a sink that drops everything until a front end binds its own.
    ReportSink* sink;

    LoadStatus();
};

// Writes a message into `message` with printf formatting, cut to the buffer,
// and records what failed.
void setMessage(LoadStatus& status, LoadError error, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
inline bool failed(const LoadStatus& status) { return status.error != LoadError::None; }
void clearMessage(LoadStatus& status);

// Appends `text` to the report list through the bound sink.
void addLine(LoadStatus& status, const char* text);

}  // namespace quarvex
