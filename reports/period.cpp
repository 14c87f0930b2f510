/*
 * Turns the log's dates and times into day numbers and seconds and back, and keeps the period that
 * decides which records count. parsePeriodBound makes seconds from text, and setPeriod stores two
 * such bounds with a table from date symbol to day number. dayInPeriod and recordInPeriod then
 * look a date up by its symbol number and parse no name during a walk. The table covers the
 * symbols present when the period was set, so a date beyond its end counts as outside. Setting and
 * clearing both drop the visits and site counts, which depend on the period.
 */
#include "reports/period.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/civil_date.h"
#include "reports/engine_state.h"
#include "reports/site_counts.h"
#include "reports/visits.h"

namespace quarvex {

namespace {

// Checks the length first, so a caller may ask for digits past the end of the text. On a character
// that is no digit, `value` is left holding the digits before it.
bool digits(std::string_view text, size_t at, size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// The match is case-sensitive. An unknown name gives 0, which validDate then refuses as a month.
int monthOf(std::string_view name) {
    for (int m = 0; m < 12; ++m)
        if (name == std::string_view(kMonthNames[m], 3)) return m + 1;
    return 0;
}

bool validDate(int year, int month, int day) {
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes kDays. February has 29 there, and the last line takes
    // that day back in common years: 2000 passes, 1900 does not.
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}

// A date at the start of `text` (ISO or log form); its length in `length`.
int32_t leadingDay(std::string_view text, size_t& length) {
    int year = 0, month = 0, day = 0;
    // For "17/May/2015" this test fails at the slash with 17 left in `year`; the log form below
    // reads the year anew.
    if (digits(text, 0, 4, year) && text.size() >= 10 && text[4] == '-' && text[7] == '-' &&
        digits(text, 5, 2, month) && digits(text, 8, 2, day)) {
        length = 10;
    } else if (text.size() >= 11 && digits(text, 0, 2, day) && text[2] == '/' && text[6] == '/' &&
               digits(text, 7, 4, year)) {
        month = monthOf(text.substr(3, 3));
        length = 11;
    } else {
        return kNoDay;
    }
    // `length` is set even when the date does not exist, as for 2015-02-30, so callers go by the
    // returned day.
    return validDate(year, month, day) ? dayNumber(year, month, day) : kNoDay;
}

// "HH:MM" or "HH:MM:SS" as seconds of the day; -1 when it is not one.
int64_t timeOfDay(std::string_view text) {
    int hour = 0, minute = 0, second = 0;
    if (!digits(text, 0, 2, hour) || text.size() < 5 || text[2] != ':' || !digits(text, 3, 2, minute)) return -1;
    // Only 5 or 8 characters pass, so a zone or other text after the time makes it invalid.
    if (text.size() != 5 && (text.size() != 8 || text[5] != ':' || !digits(text, 6, 2, second))) return -1;
    if (hour > 23 || minute > 59 || second > 59) return -1;
    return hour * 3600 + minute * 60 + second;
}

int32_t logDay(const EngineState& state, bool last) {
    int32_t found = kNoDay;
    for (int32_t s = state.symbols.firstHour; s < state.symbols.symbolCount; ++s) {
        const Symbol& symbol = symbolAt(state, s);
        if (symbol.kind != kDate) continue;
        const int32_t day = logDateDay(symbol.name);
        // kNoDay is the least int32_t, so no day is below it: without the test for it the search
        // for the first day would find nothing.
        if (day != kNoDay && (found == kNoDay || (last ? day > found : day < found))) found = day;
    }
    return found;
}

}  // namespace

int32_t dayNumber(int year, int month, int day) { return static_cast<int32_t>(daysFromCivil(year, month, day)); }

int32_t logDateDay(std::string_view name) {
    size_t length = 0;
    const int32_t day = leadingDay(name, length);
    // The length 11 tells the log form from the ISO one, which has 10; the name's own size rules
    // out text after the date.
    return length == 11 && name.size() == 11 ? day : kNoDay;
}

int32_t monthStart(int32_t day, int months) {
    // The civil date of a day number (proleptic Gregorian), to its year and month.
    const int64_t z = int64_t{day} + 719468;
    // Years are counted from March here, which puts the leap day last, in eras of 400 years or
    // 146097 days. Subtracting 146096 first makes the division round down for negative days.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    const int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // Counting months from year 0 makes the move a plain addition. Day 0 moved by -1 gives 1970 *
    // 12 + 0 - 1 = 23639, which is year 1969 and remainder 11, so 1969-12-01.
    const int64_t index = year * 12 + (month - 1) + months;
    const int64_t movedYear = index >= 0 ? index / 12 : (index - 11) / 12;
    return dayNumber(static_cast<int>(movedYear), static_cast<int>(index - movedYear * 12) + 1, 1);
}

int32_t logDateMonth(std::string_view name) {
    if (logDateDay(name) == kNoDay) return kNoDay;
    int year = 0;
    // Cannot fail, as logDateDay has accepted the name. 17/May/2015 gives 2015 * 12 + 5 - 1 =
    // 24184.
    digits(name, 7, 4, year);
    return year * 12 + monthOf(name.substr(3, 3)) - 1;
}

bool parsePeriodBound(std::string_view text, bool end, int64_t& seconds) {
    size_t length = 0;
    const int32_t day = leadingDay(text, length);
    if (day == kNoDay) return false;
    if (length == text.size()) {
        // The upper bound is exclusive, so 2015-05-17 as an end becomes the midnight that starts
        // the 18th and takes in the whole 17th. A bound with a time of day ignores `end`.
        seconds = (int64_t{day} + (end ? 1 : 0)) * kSecondsPerDay;
        return true;
    }
    const char separator = text[length];
    if (separator != 'T' && separator != ':' && separator != ' ') return false;
    const int64_t time = timeOfDay(text.substr(length + 1));
    if (time < 0) return false;
    seconds = int64_t{day} * kSecondsPerDay + time;
    return true;
}

void formatPeriodBound(int64_t seconds, char* out, size_t size) {
    // The civil date of a day number (the inverse of dayNumber).
    // Floor division without going past the ends of int64_t: an open bound is one of them.
    const int64_t remainder = seconds % kSecondsPerDay;
    // One second before 1970 has remainder -1, so it becomes day -1 and second 86399:
    // 1969-12-31T23:59:59.
    const int64_t days = seconds / kSecondsPerDay - (remainder < 0 ? 1 : 0);
    const int64_t rest = remainder < 0 ? remainder + kSecondsPerDay : remainder;
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2);
    std::snprintf(out, size, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
}

std::string periodBoundText(int64_t seconds) {
    char text[kBoundTextSize];
    formatPeriodBound(seconds, text, sizeof text);
    return text;
}

void setPeriod(EngineState& state, int64_t from, int64_t to) {
    // The visits and the sites' counts are those of the records the period takes.
    forgetVisits(state);
    forgetSiteCounts(state);
    Period& period = state.period;
    period.active = true;
    period.from = from;
    period.to = to;
    // Replaces the table of a former period; symbols that are not dates keep kNoDay.
    period.dayOf.assign(static_cast<size_t>(std::max(state.symbols.symbolCount, 0)), kNoDay);
    for (int32_t s = state.symbols.firstHour; s < state.symbols.symbolCount; ++s) {
        const Symbol& symbol = symbolAt(state, s);
        if (symbol.kind == kDate) period.dayOf[static_cast<size_t>(s)] = logDateDay(symbol.name);
    }
}

void clearPeriod(EngineState& state) {
    forgetVisits(state);
    forgetSiteCounts(state);
    // A new Period is inactive with open bounds and an empty table, so dayInPeriod accepts every
    // date again.
    state.period = Period{};
}

int32_t firstLogDay(const EngineState& state) { return logDay(state, false); }
int32_t lastLogDay(const EngineState& state) { return logDay(state, true); }

bool dayInPeriod(const EngineState& state, int32_t date) {
    const Period& period = state.period;
    if (!period.active) return true;
    if (date < 0 || static_cast<size_t>(date) >= period.dayOf.size() || period.dayOf[date] == kNoDay) return false;
    const int64_t start = int64_t{period.dayOf[date]} * kSecondsPerDay;
    // Both ranges are half-open: a period ending at midnight leaves out the day that starts then,
    // and one starting at midnight leaves out the day before.
    return start < period.to && start + kSecondsPerDay > period.from;
}

// Does not look at period.active: with the empty table clearPeriod leaves, the answer is false, so
// ask only while a period is set.
bool recordInPeriod(const EngineState& state, const WalkRecord& record, int32_t index) {
    const Period& period = state.period;
    const int32_t date = record.date;
    if (date <= 0 || static_cast<size_t>(date) >= period.dayOf.size() || period.dayOf[date] == kNoDay) return false;
    const int32_t time = state.history.items[index];
    // The hour symbol's link is the hour, the time symbol's link the seconds within it: 10 and 330
    // give 36330, or 10:05:30. The sum needs 64 bits, as day 24856 already passes int32_t in
    // seconds.
    const int64_t second = int64_t{period.dayOf[date]} * kSecondsPerDay +
                           int64_t{symbolAt(state, record.hour).link} * 3600 + symbolAt(state, time).link;
    return second >= period.from && second < period.to;
}

}  // namespace quarvex
