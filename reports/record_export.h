// The record export: every good record of the log (of the period, when one
// is set) with its classification, as CSV or JSON Lines, for a database.
#pragma once

#include <cstdio>

#include "reports/engine_state.h"

namespace quarvex {

enum class RecordFormat { Csv, JsonLines };

// The columns of the export, in order; the CSV header row names them.
extern const char* const kRecordColumns[];
extern const int kRecordColumnCount;

// Writes the records to `out`; false when a write failed. The filter does not
// apply: the export holds every record, as the log does.
bool exportRecords(EngineState& state, RecordFormat format, std::FILE* out);

}  // namespace quarvex
