// Calendar arithmetic on log dates.
#pragma once

#include <cstdint>

namespace quarvex {

// Days from 1970-01-01 of a civil date (proleptic Gregorian calendar).
constexpr int64_t daysFromCivil(int64_t year, int month, int day) {
    // Years run from March here, so a leap day falls at the end and shifts no later month.
    year -= month <= 2;
    // Division truncates toward zero, so negative years are lowered first: -1 becomes -400 / 400,
    // era -1.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the days before month m: 31 for April.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

static_assert(daysFromCivil(1970, 1, 1) == 0);
static_assert(daysFromCivil(2000, 3, 1) == 11017);

struct CivilDate {
    int64_t year;
    int month;
    int day;
};

// The civil date of a day counted from 1970-01-01, the inverse of daysFromCivil.
constexpr CivilDate civilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing: day 1460 becomes 1459 and stays in year 3, as its
    // leap day.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    const int month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    // January and February belong to the next civil year, undoing the March start.
    return {yearOfEra + era * 400 + (month <= 2), month, day};
}

static_assert(civilFromDays(0).year == 1970 && civilFromDays(0).month == 1 && civilFromDays(0).day == 1);
static_assert(civilFromDays(11017).year == 2000 && civilFromDays(11017).month == 3 && civilFromDays(11017).day == 1);

}  // namespace quarvex
