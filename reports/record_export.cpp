#include "reports/record_export.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/base/limits.h"
#include "engine/tables/symbol_table.h"
#include "output/csv_writer.h"
#include "output/json_writer.h"
#include "reports/history_walk.h"
#include "reports/period.h"
#include "reports/reference_tables.h"

namespace quarvex {

const char* const kRecordColumns[] = {"time",     "client", "numeric", "domain", "top_level", "country",
                                      "user",     "method", "path",    "file_type", "protocol", "status",
                                      "size",     "referrer", "search", "agent",  "line",
                                      "site"};
const int kRecordColumnCount = static_cast<int>(std::size(kRecordColumns));

namespace {

struct Exporter {
    Exporter(RecordFormat f, std::FILE* o) : format(f), out(o) {}
    RecordFormat format;
    std::FILE* out;
    std::string buffer;
    bool ok = true;
    int column = 0;
    // The start of the last date symbol's day: records come in runs of one day.
    int32_t lastDate = 0;
    int64_t dayStart = 0;
    char time[kBoundTextSize + 16] = {};
};

void flush(Exporter& e) {
    if (!e.buffer.empty() && std::fwrite(e.buffer.data(), 1, e.buffer.size(), e.out) != e.buffer.size()) e.ok = false;
    e.buffer.clear();
}

void startField(Exporter& e) {
    const bool first = e.column++ == 0;
    if (e.format == RecordFormat::Csv) {
        if (!first) e.buffer += ',';
        return;
    }
    e.buffer += first ? "{" : ",";
    appendJsonString(e.buffer, kRecordColumns[e.column - 1]);
    e.buffer += ':';
}

void textValue(Exporter& e, std::string_view text) {
    startField(e);
    if (e.format == RecordFormat::Csv) appendCsvField(e.buffer, text);
    else appendJsonString(e.buffer, text);
}

void numberValue(Exporter& e, int64_t number) {
    startField(e);
    e.buffer += std::to_string(number);
}

// A field the record does not have: empty in CSV, null in JSON.
void noValue(Exporter& e) {
    startField(e);
    if (e.format == RecordFormat::JsonLines) e.buffer += "null";
}

void symbolValue(Exporter& e, const EngineState& state, int32_t symbol) {
    if (isReal(state, symbol)) textValue(e, symbolAt(state, symbol).name);
    else noValue(e);
}

void noteValue(Exporter& e, const EngineState& state, int32_t text) {
    if (text != 0) textValue(e, state.notes.texts.text(text));
    else noValue(e);
}

void endRow(Exporter& e) {
    e.buffer += e.format == RecordFormat::Csv ? "\r\n" : "}\n";
    e.column = 0;
    if (e.buffer.size() >= static_cast<size_t>(kExportBlockSize)) flush(e);
}

// The record's time on the log's clock (its day found once per run of one
// date), with the zone of its line when that was kept; in e.time.
const char* recordTime(Exporter& e, const EngineState& state, int32_t timeSymbol, const RecordNote* note) {
    const WalkRecord& record = state.walk.current;
    if (record.date != e.lastDate) {
        e.lastDate = record.date;
        e.dayStart = int64_t{logDateDay(symbolAt(state, record.date).name)} * kSecondsPerDay;
    }
    formatPeriodBound(e.dayStart + int64_t{symbolAt(state, record.hour).link} * 3600 + symbolAt(state, timeSymbol).link,
                      e.time, kBoundTextSize);
    if (note && note->zoneMinutes != kNoZone) {
        const int minutes = note->zoneMinutes < 0 ? -note->zoneMinutes : note->zoneMinutes;
        const size_t length = std::strlen(e.time);
        std::snprintf(e.time + length, sizeof e.time - length, "%c%02d:%02d", note->zoneMinutes < 0 ? '-' : '+',
                      minutes / 60, minutes % 60);
    }
    return e.time;
}

// A user name is kept in quotes, as the reports show it; the export gives the name.
std::string_view userName(const EngineState& state, int32_t user) {
    std::string_view name = symbolAt(state, user).name;
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    return name;
}

void exportRecord(EngineState& state, int32_t index) {
    Exporter& e = *static_cast<Exporter*>(state.walk.userContext);
    const WalkRecord& r = state.walk.current;
    const int32_t timeSymbol = state.history.items[index];
    textValue(e, recordTime(e, state, timeSymbol, noteOf(state.notes, state.walk.record)));
    symbolValue(e, state, r.client);
    numberValue(e, isReal(state, r.client) && symbolAt(state, r.client).kind == kAddress ? 1 : 0);
    symbolValue(e, state, r.domain);
    symbolValue(e, state, r.topLevel);
    const char* country = r.topLevel > 0 && symbolAt(state, r.topLevel).kind == kCountry
                              ? describeSymbol(kCountry, r.topLevel, symbolAt(state, r.topLevel).name)
                              : nullptr;
    if (country) textValue(e, country);
    else noValue(e);
    if (isReal(state, r.user)) textValue(e, userName(state, r.user));
    else noValue(e);
    const RecordNote* note = noteOf(state.notes, state.walk.record);
    noteValue(e, state, note ? note->method : 0);
    symbolValue(e, state, r.file);
    symbolValue(e, state, r.fileType);
    noteValue(e, state, note ? note->protocol : 0);
    symbolValue(e, state, r.code);
    numberValue(e, r.size > 0 ? sizeOf(state, r.size) : 0);
    symbolValue(e, state, r.source);
    symbolValue(e, state, r.search);
    symbolValue(e, state, r.agent);
    if (note) numberValue(e, note->line);
    else noValue(e);
    const std::string_view site = siteOf(state.sites, state.walk.record);
    if (!site.empty()) textValue(e, site);
    else noValue(e);
    endRow(e);
}

constexpr WalkUser kExportUser{exportRecord, nullptr};

}  // namespace

bool exportRecords(EngineState& state, RecordFormat format, std::FILE* out) {
    if (!walkable(state)) return false;
    Exporter exporter(format, out);
    exporter.buffer.reserve(2 * static_cast<size_t>(kExportBlockSize));
    if (format == RecordFormat::Csv) {
        for (int c = 0; c < kRecordColumnCount; ++c) {
            if (c) exporter.buffer += ',';
            exporter.buffer += kRecordColumns[c];
        }
        exporter.buffer += "\r\n";
    }
    HistoryWalk& walk = state.walk;
    walk.userContext = &exporter;
    walk.limitReached = false;
    walk.resumeIndex = 0;
    walkHistory(state, state.history.walkStart, kExportUser);
    walk.userContext = nullptr;
    flush(exporter);
    return exporter.ok && std::fflush(out) == 0;
}

}  // namespace quarvex
