// The record export: every good record of the log (of the period, when one
// is set; without the robots' with --hide-robots) with its classification,
// as CSV or JSON Lines, for a database.
#pragma once

#include <cstdio>
#include <string_view>

#include "reports/engine_state.h"

namespace quarvex {

enum class RecordFormat { Csv, JsonLines };

// JSON Lines for a name ending in .jsonl or .ndjson (in any case), CSV otherwise.
RecordFormat recordFormatOf(std::string_view path);

// The columns of the export, in order; the CSV header row names them.
extern const char* const kRecordColumns[];
extern const int kRecordColumnCount;

// Writes the records to `out`; false when a write failed. The filter does not
// apply: the export holds every record, as the log does. The history is
// walked and formatted on the walk's threads in chunks, written in the log's
// order as they are ready: the same bytes for any number of threads.
bool exportRecords(EngineState& state, RecordFormat format, std::FILE* out);

// Appends `text` for the export: unchanged when it is valid UTF-8 (false
// then when `escape` is off and it is not); with `escape`, every byte that
// is not part of valid UTF-8, and the backslash, as \xHH.
bool appendExportText(std::string& out, std::string_view text, bool escape);

}  // namespace quarvex
