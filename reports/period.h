// A period of the log: the reports, histories, trackings and statistics
// counters then take only the records inside it. Times are the log's own
// clock (its lines' local time), as seconds since 1970-01-01 00:00 of it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quarvex {

struct EngineState;
struct WalkRecord;

struct Period {
    bool active = false;
    // The records from `from` (inclusive) to `to` (exclusive).
    int64_t from = std::numeric_limits<int64_t>::min();
    int64_t to = std::numeric_limits<int64_t>::max();
    // The day number of each date symbol, by symbol number; kNoDay for
    // other symbols. Made once when the period is set.
    std::vector<int32_t> dayOf;
    // The bytes of the records inside the period and the chosen sites, summed by the recount.
    int64_t bytes = 0;
};

inline constexpr int32_t kNoDay = std::numeric_limits<int32_t>::min();
inline constexpr int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int32_t dayNumber(int year, int month, int day);
// The day number of a log date "17/May/2015"; kNoDay when it is not one.
int32_t logDateDay(std::string_view name);
// The first day of the calendar month that day number `day` lies in, moved
// by `months` calendar months (-1: the month before).
int32_t monthStart(int32_t day, int months);
// The month of a log date as year * 12 + month - 1; kNoDay when it is not one.
int32_t logDateMonth(std::string_view name);
// A bound given as 2015-05-17, 17/May/2015, or either with a time of day
// after 'T', ':' or a blank (10:00 or 10:00:00). A date alone starts its day,
// or with `end` ends it (the start of the next day). False when not a date.
bool parsePeriodBound(std::string_view text, bool end, int64_t& seconds);
// The bound as 2015-05-17T10:00:00, into `out` (kBoundTextSize bytes suffice).
inline constexpr size_t kBoundTextSize = 96;
void formatPeriodBound(int64_t seconds, char* out, size_t size);
std::string periodBoundText(int64_t seconds);

// Restricts the reports to [from, to); the caller recounts. clearPeriod
// returns to the whole log.
void setPeriod(EngineState& state, int64_t from, int64_t to);
void clearPeriod(EngineState& state);
// The first and last day of the loaded log, kNoDay when it has none.
int32_t firstLogDay(const EngineState& state);
int32_t lastLogDay(const EngineState& state);
// Whether some part of date symbol `date` lies inside the period.
bool dayInPeriod(const EngineState& state, int32_t date);
// Whether the record, closed by its time item at `index`, lies inside.
bool recordInPeriod(const EngineState& state, const WalkRecord& record, int32_t index);

}  // namespace quarvex
