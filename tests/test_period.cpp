// Period bounds: the date forms a user types, and the text the reports state.
#include <gtest/gtest.h>

#include <string>

#include "reports/period.h"

namespace quarvex {
namespace {

struct BoundCase {
    const char* text;
    // Read as the closing bound, a bare date gives the following midnight, so 2015-12-31 becomes
    // 2016-01-01T00:00:00; a text with a time of day keeps its own second.
    bool end;
    bool valid;
    const char* expected;  // periodBoundText of the parsed bound
};

// February 29 is taken in 2016 but refused in 2015 and in 1900, a century year not divisible by
// 400. Refused rows leave the expected text empty, and it is not compared.
const BoundCase kBounds[] = {
    {"2015-05-17", false, true, "2015-05-17T00:00:00"},
    {"2015-05-17", true, true, "2015-05-18T00:00:00"},
    {"17/May/2015", false, true, "2015-05-17T00:00:00"},
    {"17/May/2015", true, true, "2015-05-18T00:00:00"},
    {"2015-05-17T10:00", false, true, "2015-05-17T10:00:00"},
    {"2015-05-17T10:00", true, true, "2015-05-17T10:00:00"},
    {"2015-05-17 10:00:30", false, true, "2015-05-17T10:00:30"},
    {"17/May/2015:23:59:59", false, true, "2015-05-17T23:59:59"},
    {"2016-02-29", false, true, "2016-02-29T00:00:00"},
    {"2015-12-31", true, true, "2016-01-01T00:00:00"},
    {"1969-12-31T23:00", false, true, "1969-12-31T23:00:00"},
    {"2015-02-29", false, false, ""},
    {"1900-02-29", false, false, ""},
    {"2015-13-01", false, false, ""},
    {"2015-05-32", false, false, ""},
    {"17/Mai/2015", false, false, ""},
    {"2015-05-17T24:00", false, false, ""},
    {"2015-05-17T10:60", false, false, ""},
    {"2015-05-17T10", false, false, ""},
    {"2015-05-17x", false, false, ""},
    {"2015-5-17", false, false, ""},
    {"", false, false, ""},
};

TEST(Period, BoundsParseInEveryFormAndStateTheirTime) {
    for (const BoundCase& c : kBounds) {
        // No row expects 1970-01-01T00:00:00, so a parse that reports success without writing its
        // result fails on the text.
        int64_t seconds = 0;
        EXPECT_EQ(parsePeriodBound(c.text, c.end, seconds), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(periodBoundText(seconds), c.expected) << c.text;
        }
    }
}

// An open period's bounds are the ends of int64_t: their text is made without overflow.
TEST(Period, BoundTextsOfEverySecondIncludingTheOpenEnds) {
    // Needs division that rounds down: truncation would put -1 in day 0, but it is the last second
    // of day -1.
    EXPECT_EQ(periodBoundText(-1), "1969-12-31T23:59:59");
    EXPECT_EQ(periodBoundText(-kSecondsPerDay), "1969-12-31T00:00:00");
    EXPECT_EQ(periodBoundText(0), "1970-01-01T00:00:00");
    const Period open;
    for (const int64_t bound : {open.from, open.to}) EXPECT_FALSE(periodBoundText(bound).empty()) << bound;
}

TEST(Period, DayNumbersCountFromTheEpoch) {
    EXPECT_EQ(dayNumber(1970, 1, 1), 0);
    // 30 years of 365 days, 7 leap days, then January and February 2000: 10950 + 7 + 31 + 29.
    EXPECT_EQ(dayNumber(2000, 3, 1), 11017);
    EXPECT_EQ(dayNumber(1969, 12, 31), -1);
    EXPECT_EQ(logDateDay("01/Mar/2000"), 11017);
    // The date must be the whole text; a trailing hour gives no day instead of being ignored.
    EXPECT_EQ(logDateDay("01/Mar/2000:10"), kNoDay);
    EXPECT_EQ(logDateDay("2000-03-01"), kNoDay);
}

TEST(Period, MonthsStartOnTheirFirstDayAndMoveAcrossYears) {
    const struct {
        int32_t day;
        // Counted from the month that holds the day, so January 31, 2026 with -1 gives December 1,
        // 2025.
        int months;
        int32_t start;
    } cases[] = {
        {dayNumber(2026, 3, 17), 0, dayNumber(2026, 3, 1)},  {dayNumber(2026, 3, 17), -1, dayNumber(2026, 2, 1)},
        {dayNumber(2026, 1, 31), -1, dayNumber(2025, 12, 1)}, {dayNumber(2024, 2, 29), 0, dayNumber(2024, 2, 1)},
        {dayNumber(2024, 12, 31), 1, dayNumber(2025, 1, 1)},  {0, -1, dayNumber(1969, 12, 1)},
        {dayNumber(1900, 3, 1), -1, dayNumber(1900, 2, 1)},
    };
    for (const auto& c : cases) EXPECT_EQ(monthStart(c.day, c.months), c.start) << c.day << " " << c.months;
    // Months count from zero, so March adds 2, and December 2025 (2025 * 12 + 11) is directly
    // followed by January 2026 (2026 * 12).
    EXPECT_EQ(logDateMonth("17/Mar/2026"), 2026 * 12 + 2);
    EXPECT_EQ(logDateMonth("17/Mar/2026:10"), kNoDay);
}

}  // namespace
}  // namespace quarvex
