// The tracking report: one row per run of a date, bars scaled to the busiest
// day, the total, byte mode, the full day table and the selectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "reports/bar_length.h"
#include "reports/history_report.h"
#include "reports/recount.h"
#include "reports/report_table.h"
#include "reports/tracking_report.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::Engine;
using test::logLine;
using test::ScratchDir;
using Lines = std::vector<std::string>;

// Thirty marks, the longest bar a row can have; the run with the highest count gets it and the
// others are cut to their share.
const std::string kFullBar = "##############################";

// One access of `host` to `path` on `date` (10/Oct/2026 is a Saturday).
std::string access(const std::string& host, const std::string& date, const std::string& path = "/a.html",
                   const std::string& size = "1000") {
    return logLine(host, date + ":10:00:00 +0100", "GET " + path + " HTTP/1.0", "200", size);
}

// The fixture pairs a load with its recount and reads the report back as lines, so a test only
// states a log and the rows it gives.
class TrackingReport : public test::LogTest {
protected:
    void load(const std::string& log, const std::string& filter = "") {
        loadLog(log, filter);
        recount(state);
    }
    // Runs one tracking and returns its lines alone, since the sink is cleared first; a test can
    // therefore call it after other reports. A refused selector is recorded as a failure, yet the
    // lines are still returned, because the ASSERT macros of GoogleTest cannot be used in a
    // function that returns a value.
    Lines track(int selector, const char* name) {
        engine.sink.lines.clear();
        EXPECT_TRUE(showTracking(state, selector, name, 0));
        // The report must leave the shared line buffer empty, its first byte zero.
        EXPECT_EQ(state.lineBuffer[0], 0);
        return engine.lineTexts();
    }
};

// Only the two records of a.example.com count; the record of the other host on the same date must
// not raise the row to 3.
TEST_F(TrackingReport, OneDayGivesOneFullRow) {
    load(access("a.example.com", "10/Oct/2026") + access("a.example.com", "10/Oct/2026", "/b.html") +
         access("b.example.com", "10/Oct/2026"));
    EXPECT_EQ(track(6, "a.example.com"),
              (Lines{" ", " 10/Oct/2026  S         2  |" + kFullBar, " ", " Total                  2 hits", " "}));
}

TEST_F(TrackingReport, AnItemWithoutAccessesGetsEmptyBars) {
    // The filtered visitor's records are hidden, so it has no counted access at all.
    load(access("a.example.com", "10/Oct/2026") + access("b.example.com", "10/Oct/2026"), "b.example.com\n");
    // The highest count is 0 here, so the bar length must come out as 0 without a division by that
    // maximum. The row of the date and the total stay.
    EXPECT_EQ(track(6, "b.example.com"),
              (Lines{" ", " 10/Oct/2026  S         0  |", " ", " Total                  0 hits", " "}));
}

TEST_F(TrackingReport, BarsScaleToTheBusiestDayAndEmptyDaysKeepTheirRow) {
    // /a.html has three hits on the 10th, none on the 11th, whose one record is for another path,
    // and one on the 12th. The bar of the 12th is 1 * 30 / 3 = 10 marks.
    load(access("a.example.com", "10/Oct/2026") + access("b.example.com", "10/Oct/2026") +
         access("c.example.com", "10/Oct/2026") + access("a.example.com", "11/Oct/2026", "/other.html") +
         access("d.example.com", "12/Oct/2026"));
    EXPECT_EQ(track(3, "/a.html"), (Lines{" ",
                                          " 10/Oct/2026  S         3  |" + kFullBar,
                                          " 11/Oct/2026  S         0  |",
                                          " 12/Oct/2026  M         1  |##########",
                                          " ",
                                          " Total                  4 hits",
                                          " "}));
}

TEST_F(TrackingReport, DatesGoingBackGiveOneRowPerRun) {
    // Only neighbouring records of one date share a row, so the runs hold 1, 2 and 1 hits and
    // 10/Oct/2026 appears twice. The scale is the largest run: 1 * 30 / 2 = 15 marks.
    load(access("a.example.com", "10/Oct/2026") + access("a.example.com", "11/Oct/2026") +
         access("a.example.com", "11/Oct/2026", "/b.html") + access("a.example.com", "10/Oct/2026"));
    EXPECT_EQ(track(6, "a.example.com"), (Lines{" ",
                                                " 10/Oct/2026  S         1  |###############",
                                                " 11/Oct/2026  S         2  |" + kFullBar,
                                                " 10/Oct/2026  S         1  |###############",
                                                " ",
                                                " Total                  4 hits",
                                                " "}));
}

TEST_F(TrackingReport, AHiddenRecordIsNotCountedButClosesItsDay) {
    // The only record of the 11th belongs to the filtered visitor. Its date still gets a row, with
    // 0 hits, and the total counts the other two records.
    load(access("a.example.com", "10/Oct/2026") + access("b.example.com", "11/Oct/2026") +
             access("a.example.com", "12/Oct/2026"),
         "b.example.com\n");
    EXPECT_EQ(track(3, "/a.html"), (Lines{" ",
                                          " 10/Oct/2026  S         1  |" + kFullBar,
                                          " 11/Oct/2026  S         0  |",
                                          " 12/Oct/2026  M         1  |" + kFullBar,
                                          " ",
                                          " Total                  2 hits",
                                          " "}));
}

TEST_F(TrackingReport, ByteModeSumsSizesInThirteenCharacters) {
    load(access("a.example.com", "10/Oct/2026", "/a.html", "1500") +
         access("a.example.com", "10/Oct/2026", "/b.html", "2500") +
         access("a.example.com", "11/Oct/2026", "/a.html", "1000"));
    // load() has already recounted with hits as the unit, so the counts must be made again once
    // the flag is set. The number column is then four characters wider than it is for hits.
    state.countBytes = 1;
    recount(state);
    // 1000 * 30 / 4000 = 7.5: the bar is cut, not rounded.
    EXPECT_EQ(track(6, "a.example.com"), (Lines{" ",
                                                " 10/Oct/2026  S         4,000  |" + kFullBar,
                                                " 11/Oct/2026  S         1,000  |#######",
                                                " ",
                                                " Total                  5,000 bytes",
                                                " "}));
}

TEST_F(TrackingReport, ATrackingStartsFromNoRestrictionAndLeavesItsOwnCriterion) {
    load(access("a.example.com", "10/Oct/2026") + access("a.example.com", "11/Oct/2026", "/b.html") +
         access("b.example.com", "11/Oct/2026"));
    engine.sink.lines.clear();
    // This history leaves the state restricted to /b.html. Of the two records of a.example.com
    // only one is for that path, so a tracking that kept the restriction would total 1 instead of
    // 2.
    ASSERT_TRUE(showHistory(state, 3, "/b.html", 0, true));
    EXPECT_EQ(track(6, "a.example.com")[4], " Total                  2 hits");
    // The double click on a row asks for the subset of that date.
    engine.sink.lines.clear();
    // The last argument is false, so the date narrows what the tracking selected. Two records
    // carry 11/Oct/2026, but only the one of a.example.com may be listed.
    ASSERT_TRUE(showHistory(state, 1, "11/Oct/2026", 0, false));
    EXPECT_EQ(engine.lineTexts(), (Lines{" ", "Total number of hits =             1 ", " ",
                                         "11/Oct/2026  a.example.com  ",
                                         "             10:00:00 ?????  200     1000  /b.html    ", " ",
                                         "/*----------------- End of History Report -----------------*/ ", " "}));
}

TEST_F(TrackingReport, SelectorsWithoutTrackingWriteNothing) {
    // The site's own links make it the referrer with the most referrals.
    const std::string own = logLine("b.example.com", "10/Oct/2026:09:00:00 +0100", "GET /b.html HTTP/1.0", "200",
                                    "10", "\"http://www.own.example/\" \"Mozilla/4.0\"");
    // The own site's link is loaded twice against one outside link, so the outside site does not
    // rank first and can still be tracked by name below.
    load(own + own + logLine("a.example.com", "10/Oct/2026:10:00:00 +0100", "GET /a.html HTTP/1.0", "200", "1000",
                             "\"http://www.outside.com/find?q=red\" \"Mozilla/4.0\""));
    struct Case {
        int selector;
        const char* name;
    };
    // The table mixes selectors that have no tracking, the number just past the last report, and
    // selection by name with texts that are no trackable item or are not in the log. Each must
    // return false and leave the sink empty.
    const Case cases[] = {
        {0, "a.example.com"},       {1, "10/Oct/2026"},          {2, "10:00"},
        {15, "'red'"},              {kReportCount, "a.example.com"},       {kSelectByName, "'red'"},
        {kSelectByName, "10:00"},   {kSelectByName, " 1000"},    {kSelectByName, ":00:00"},
        {kSelectByName, "10/Oct/2026"}, {kSelectByName, "nobody.example.com"},
    };
    for (const Case& c : cases) {
        engine.sink.lines.clear();
        EXPECT_FALSE(showTracking(state, c.selector, c.name, 0)) << c.selector << " " << c.name;
        EXPECT_TRUE(engine.sink.lines.empty()) << c.selector << " " << c.name;
    }
    // Five lines are a blank, the one date, a blank, the total and a blank.
    EXPECT_EQ(track(kSelectByName, "http://www.outside.com").size(), 5u);
    EXPECT_EQ(track(14, "[red]")[1], " 10/Oct/2026  S         1  |" + kFullBar);
}

// Alternating dates: every record is a run of its own.
std::string alternatingDates(int records) {
    std::string log;
    // Even records fall on the 10th and odd ones on the 11th, so a log of an even number of
    // records ends on the 11th.
    for (int i = 0; i < records; ++i) log += access("a.example.com", i % 2 ? "11/Oct/2026" : "10/Oct/2026");
    return log;
}

TEST_F(TrackingReport, AFullDayTableListsEveryRun) {
    load(alternatingDates(kTrackingDays));
    const Lines lines = track(6, "a.example.com");
    // The four lines besides the rows are the blank at the top, the blank after the rows, the
    // total and the closing blank. Rows start at index 1, so the last one is at index
    // kTrackingDays.
    ASSERT_EQ(lines.size(), static_cast<size_t>(kTrackingDays) + 4);
    EXPECT_EQ(lines[kTrackingDays], " 11/Oct/2026  S         1  |" + kFullBar);
    EXPECT_EQ(lines[kTrackingDays + 2], " Total                366 hits");
    EXPECT_EQ(lines.back(), " ");
}

TEST_F(TrackingReport, RunsBeyondTheDayTableAreLeftOutAndSaidSo) {
    // Two runs more than the table holds: 368 records are loaded, but the total stays 366 and the
    // last row is still that of record 366. The note takes one more line, hence 5 instead of 4.
    load(alternatingDates(kTrackingDays + 2));
    const Lines lines = track(6, "a.example.com");
    ASSERT_EQ(lines.size(), static_cast<size_t>(kTrackingDays) + 5);
    EXPECT_EQ(lines[1], " 10/Oct/2026  S         1  |" + kFullBar);
    EXPECT_EQ(lines[kTrackingDays], " 11/Oct/2026  S         1  |" + kFullBar);
    EXPECT_EQ(lines[kTrackingDays + 1], " ");
    EXPECT_EQ(lines[kTrackingDays + 2], " Total                366 hits");
    EXPECT_EQ(lines[kTrackingDays + 3], " * Only the first 366 days are listed; the total counts them alone. ");
    EXPECT_EQ(lines.back(), " ");
}

TEST(BarLength, IsTheCountScaledToThirtyWithoutOverflow) {
    constexpr int64_t kMax = INT64_MAX;
    struct Case {
        int64_t count, max;
        int bar;
    };
    // The quotient is cut, never rounded up, and a maximum of 0 gives 0 whatever the count. The
    // large values would overflow 64 bits if count were simply multiplied by 30; 2^61 of 2^62 must
    // still give 15.
    const Case cases[] = {
        {0, 0, 0},          {5, 0, 0},          {0, 7, 0},
        {1, 3, 10},         {2, 3, 20},         {3, 3, 30},
        {1000, 4000, 7},    {kMax, kMax, 30},   {kMax / 2 + 1, kMax, 15},
        // 3 * 3074457345618258602 is kMax - 1: just below a tenth of the bar.
        {3074457345618258602, kMax, 9},
        {int64_t{1} << 61, int64_t{1} << 62, 15},
    };
    for (const Case& c : cases) EXPECT_EQ(barLength(c.count, c.max), c.bar) << c.count << " / " << c.max;
}

}  // namespace
}  // namespace quarvex
