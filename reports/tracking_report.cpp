#include "reports/tracking_report.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/tables/symbol_table.h"
#include "output/report_sink.h"
#include "reports/bar_length.h"
#include "reports/item_kinds.h"
#include "reports/number_format.h"
#include "reports/parallel_walk.h"
#include "reports/reference_tables.h"
#include "reports/visits.h"

namespace quarvex {

namespace {

constexpr char kBar[kBarLength + 1] = "##############################";
static_assert(sizeof kBar == kBarLength + 1);
// Hit counts use the last nine characters of the grouped number.
// "Total" padded to the width of a row text: the date (11) and its weekday label (3).
constexpr int kTotalPadding = 9;

int listedRows(const HistoryWalk& walk) {
    return walk.dayRows < kTrackingDays ? walk.dayRows : kTrackingDays;
}

void appendDay(HistoryWalk& walk) {
    if (walk.dayRows < kTrackingDays) walk.days[walk.dayRows] = DayEntry{walk.trackDate, walk.dayTotal};
    if (walk.dayRows <= kTrackingDays) walk.dayRows += 1;
    walk.dayTotal = 0;
}

void startTracking(HistoryWalk& walk) {
    walk.mode = kTrackingMode;
    walk.dayTotal = 0;
    walk.trackDate = 0;
    walk.dayRows = 0;
    walk.hidden = 0;
    walk.limitReached = false;
    walk.resumeIndex = 0;
    walk.hasPending = false;
    walk.linesWritten = 0;
}


// A day whose weekday is unknown keeps the column of the label.
const char* dayLabel(const Symbol& date) {
    const char* label = weekdayLabel(date.link);
    return label ? label : "   ";
}

void writeRow(EngineState& state, const DayEntry& day, int64_t max, int numberWidth) {
    const Symbol& date = symbolAt(state, day.date);
    char* text = state.walk.line;
    std::snprintf(text, sizeof state.walk.line, "%s%s", date.name, dayLabel(date));
    std::snprintf(state.lineBuffer, kLineBufferSize, " %s %s  |%.*s", text, formatCount(day.count, numberWidth),
                  barLength(day.count, max), kBar);
    addLine(state, state.lineBuffer);
    addSymbolItem(*state.sink, date, {textField("label", weekdayName(date.link)), numberField("count", day.count)});
}

void writeTotal(EngineState& state, int64_t sum, int numberWidth) {
    std::snprintf(state.lineBuffer, kLineBufferSize, " %s%*s %s %s", "Total", kTotalPadding, "",
                  formatCount(sum, numberWidth), state.countBytes ? "bytes" : "hits");
    addLine(state, state.lineBuffer);
    // Days beyond the table's rows are neither listed nor counted.
    const ItemField fields[] = {numberField("items", listedRows(state.walk)), numberField("count", sum),
                                flagField("truncated", state.walk.dayRows > kTrackingDays)};
    state.sink->addItem({"total", fields, static_cast<int>(std::size(fields)), true});
}

void writeTracking(EngineState& state) {
    const HistoryWalk& walk = state.walk;
    const int rows = listedRows(walk);
    int64_t max = 0;
    for (int r = 0; r < rows; ++r)
        if (walk.days[r].count > max) max = walk.days[r].count;
    int64_t sum = 0;
    for (int r = 0; r < rows; ++r) sum = saturatedSum(sum, walk.days[r].count);
    // The total shares the column of the days: the widest number sets it.
    const int numberWidth = countColumnWidth(state.countBytes ? kGroupedWidth : kHitsWidth, sum);
    addLine(state, " ");
    for (int r = 0; r < rows; ++r) writeRow(state, walk.days[r], max, numberWidth);
    addLine(state, " ");
    writeTotal(state, sum, numberWidth);
    if (walk.dayRows > kTrackingDays) {
        std::snprintf(state.lineBuffer, kLineBufferSize,
                      " * Only the first %d days are listed; the total counts them alone. ", kTrackingDays);
        addLine(state, state.lineBuffer);
    }
    addLine(state, " ");
}

}  // namespace

void flushDay(EngineState& state) {
    HistoryWalk& walk = state.walk;
    if (walk.current.date != walk.trackDate && walk.trackDate != 0) appendDay(walk);
    walk.trackDate = walk.current.date;
}

namespace {

void finishTrackingWalk(EngineState& state) {
    state.walk.current.date = 0;
    flushDay(state);
}

// A run of records of one date and what they count for the item.
struct DayRun {
    int32_t date;
    int64_t count;
};

// The walk in parts, one per thread: each part lists the runs of records of
// one date with their counts, and the runs are then taken in order as the
// walk on one thread takes its records (every date change closes a day,
// whether or not the record is an access of the item).
void walkTracking(EngineState& state) {
    const std::vector<WalkPart> parts = partsOfHistory(state);
    std::vector<PartSlot<std::vector<DayRun>>> runs(parts.size());
    const HistoryCriteria& criteria = state.walk.criteria;
    runParts(parts.size(), [&](size_t k) {
        std::vector<DayRun>& list = runs[k].value;
        walkPart(state, parts[k], [&](const WalkRecord& record, uint8_t hidden, const WalkPoint&) {
            if (list.empty() || list.back().date != record.date) list.push_back(DayRun{record.date, 0});
            if (hidden == 0 && recordMatches(criteria, record))
                list.back().count = saturatedSum(list.back().count, state.countBytes ? sizeOf(state, record.size) : 1);
        });
    });
    HistoryWalk& walk = state.walk;
    for (const PartSlot<std::vector<DayRun>>& list : runs) {
        for (const DayRun& run : list.value) {
            walk.current.date = run.date;
            flushDay(state);
            walk.dayTotal = saturatedSum(walk.dayTotal, run.count);
        }
    }
    finishTrackingWalk(state);
}

}  // namespace

void runTracking(EngineState& state, CriterionField field, const char* name, int32_t fallback) {
    clearCriteria(state);
    criterion(state.walk.criteria, field) = symbolOfName(state, name, fallback, field);
    if (!ensureVisitsOfCriteria(state)) {
        addLine(state, kNoVisitMemory);
        return;
    }
    startTracking(state.walk);
    walkTracking(state);
    writeTracking(state);
    state.lineBuffer[0] = 0;
}

bool showTracking(EngineState& state, int selector, const char* name, int32_t fallback) {
    if (!walkable(state)) return false;
    if (selector == kSelectByName) selector = reportNumberOfName(state, name);
    const CriterionField field = historyCriterion(selector);
    // Each row is a day already: the daily report has no tracking.
    if (field == kCritNone || field == kCritDate) return false;
    runTracking(state, field, name, fallback);
    return true;
}

}  // namespace quarvex
