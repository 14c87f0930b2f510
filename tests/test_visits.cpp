// Visits: their boundaries are the history's visit headers (hand-worked logs,
// and every visitor of a log made as the benchmarks make theirs); the reports
// of visits on a small log; the history of an entry page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/tables/symbol_table.h"
#include "output/item_sink.h"
#include "reports/history_report.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/report_table.h"
#include "reports/visit_reports.h"
#include "reports/visits.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::logLine;
using Lines = std::vector<std::string>;

std::string at(const std::string& date, const std::string& time) { return date + ":" + time + " +0100"; }

// A combined line of a.example.com on `date` at `time` for `path`, from `referrer` ("-" for none).
std::string access(const std::string& date, const std::string& time, const std::string& path,
                   const std::string& referrer = "-", const std::string& host = "a.example.com") {
    // Status and size are fixed at 200 and 1000, so the bytes expected in the reports are 1,000
    // times the hits.
    return logLine(host, at(date, time), "GET " + path + " HTTP/1.0", "200", "1000",
                   "\"" + referrer + "\" \"Mozilla/4.0\"");
}

// The fixture offers two independent views of the same visits: the headers that the histories
// write, and the lines of a report command. The tests hold them against visitTotals.
class Visits : public test::LogTest {
protected:
    void load(const std::string& log, const std::string& filter = "") {
        loadLog(log, filter);
        recount(state);
    }
    // The visit headers of the histories of every visitor added up, each history continued to its end.
    int64_t headersOfEveryVisitor() {
        // Walks the loaded symbols and skips those that are neither a client nor an address, as
        // only these two kinds are visitors.
        int64_t headers = 0;
        for (int32_t s = state.symbols.firstLoaded; s < state.symbols.symbolCount; ++s) {
            const Symbol& symbol = symbolAt(state, s);
            if (symbol.kind != kClient && symbol.kind != kAddress) continue;
            // Zero starts a new history; a value left at 1 would ask for the continuation of the
            // previous visitor's.
            state.continued = 0;
            EXPECT_TRUE(showHistory(state, kVisitorsReport, symbol.name, s, true));
            // A history can stop before its end, and a resumeIndex other than 0 says that more is
            // left. Each further call runs with continued at 1 until the index is 0.
            while (state.walk.resumeIndex != 0) {
                state.continued = 1;
                showHistory(state, kVisitorsReport, symbol.name, s, true);
            }
            // Added once per visitor, after the last part, because walk.visits already covers all
            // the parts of that history. Adding it inside the loop would count the earlier parts
            // again.
            headers += state.walk.visits;
        }
        // Leaves the state ready for the caller: the next history starts afresh, and the lines
        // written here do not mix with those of a later report.
        state.continued = 0;
        engine.sink.lines.clear();
        return headers;
    }
    Lines report(int number) {
        engine.sink.lines.clear();
        runReportCommand(state, number, "*", "*");
        return engine.lineTexts();
    }
};

const std::string kDay = "10/Oct/2026";

// One hand-worked log with the filter it is loaded under and the totals it must give. A visit of a
// single access has a length of 0 seconds, so two visits of one access each add up to 0.
struct BoundaryCase {
    const char* name;
    std::string log;
    const char* filter;
    int16_t filterOn;
    int64_t visits;       // besides the own site's visitor's one
    int32_t seconds;      // the lengths of those visits added up
};

TEST_F(Visits, BoundariesAreThoseOfTheHistorysVisitHeaders) {
    const std::string red = "http://www.google.com/search?q=red";
    const std::string blue = "http://www.yahoo.com/search?q=blue";
    // The limit between visits is 900 seconds: 10:00:00 to 10:14:59 is 899 and stays one visit,
    // while 10:15:00 starts a second. A new date or a time going back splits at any distance, here
    // after 90 seconds and at minus 60. A referrer splits only if both its site and its search
    // phrase are new; one of the two alone leaves one visit of 60 seconds.
    const BoundaryCase cases[] = {
        {"899 s", access(kDay, "10:00:00", "/a.html") + access(kDay, "10:14:59", "/b.html"), "", 1, 1, 899},
        {"900 s", access(kDay, "10:00:00", "/a.html") + access(kDay, "10:15:00", "/b.html"), "", 1, 2, 0},
        {"a new day", access(kDay, "23:59:00", "/a.html") + access("11/Oct/2026", "00:00:30", "/b.html"), "", 1, 2, 0},
        {"a time that goes back", access(kDay, "10:00:00", "/a.html") + access(kDay, "09:59:00", "/b.html"), "", 1, 2,
         0},
        {"a new outside site with a new search",
         access(kDay, "10:00:00", "/a.html", red) + access(kDay, "10:01:00", "/b.html", blue), "", 1, 2, 0},
        {"a new site with the same search",
         access(kDay, "10:00:00", "/a.html", red) +
             access(kDay, "10:01:00", "/b.html", "http://www.yahoo.com/search?q=red"),
         "", 1, 1, 60},
        {"the same site with a new search",
         access(kDay, "10:00:00", "/a.html", red) +
             access(kDay, "10:01:00", "/b.html", "http://www.google.com/search?q=blue"),
         "", 1, 1, 60},
        {"a filtered referrer", access(kDay, "10:00:00", "/a.html", red) + access(kDay, "10:01:00", "/b.html", blue),
         "http://www.yahoo.com\n", 1, 1, 60},
        // A filtered referrer's record has no phrase, the filter on or off: no new search.
        {"a filtered referrer, filter off",
         access(kDay, "10:00:00", "/a.html", red) + access(kDay, "10:01:00", "/b.html", blue), "http://www.yahoo.com\n",
         0, 1, 60},
        {"two visitors in between each other",
         access(kDay, "10:00:00", "/a.html") + access(kDay, "10:00:10", "/a.html", "-", "b.example.com") +
             access(kDay, "10:00:20", "/b.html"),
         "", 1, 2, 20},
    };
    // The referrer most often met is the site's own: another visitor's visit of three accesses from it.
    const std::string own = "http://www.mysite.com/index.html";
    // From 12:00:00 to 12:00:20; it is added to the seconds of each case, as the visit itself adds
    // 1 to the count.
    constexpr int64_t kOwnVisitSeconds = 20;
    // Three accesses outnumber the single ones from each search site, so neither of those can be
    // taken for the site's own, which would hide the boundary under test.
    const std::string ownVisit = access(kDay, "12:00:00", "/a.html", own, "z.example.com") +
                                 access(kDay, "12:00:10", "/b.html", own, "z.example.com") +
                                 access(kDay, "12:00:20", "/c.html", own, "z.example.com");
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory and an engine for each case keep the filter file of one case from reaching
        // the next.
        test::ScratchDir caseDir;
        test::Engine caseEngine;
        if (c.filter[0]) caseDir.write("Quarvex.dat", c.filter);
        ASSERT_EQ(caseEngine.load(caseDir.write("access.log", c.log + ownVisit)), "");
        EngineState& s = caseEngine.state;
        // The switch is set after the load, so the recount has to follow it for the counts to
        // reflect the case's filter state.
        s.filterOn = c.filterOn;
        recount(s);
        // The totals must not depend on how the walk is divided, so the same log is counted with
        // one thread and with four, at a part size of 1.
        for (int threads : {1, 4}) {
            s.walkThreads = static_cast<int16_t>(threads);
            s.walkPartItems = 1;
            // Dropped before each count, so that the run with four threads works the visits out
            // itself instead of returning what the run with one thread found.
            forgetVisits(s);
            const VisitTotals totals = visitTotals(s);
            EXPECT_EQ(totals.visits, c.visits + 1) << threads << " threads";
            EXPECT_EQ(totals.seconds, c.seconds + kOwnVisitSeconds) << threads << " threads";
        }
        // The visit headers of every visitor's history.
        int64_t headers = 0;
        // The second view of the same boundaries. The hosts of these logs are all names, so
        // clients alone cover every visitor, and the own site's visitor is among them, hence the 1
        // added below.
        for (int32_t n = s.symbols.firstLoaded; n < s.symbols.symbolCount; ++n) {
            if (symbolAt(s, n).kind != kClient) continue;
            ASSERT_TRUE(showHistory(s, kVisitorsReport, symbolAt(s, n).name, n, true));
            headers += s.walk.visits;
        }
        EXPECT_EQ(headers, c.visits + 1);
    }
}

// Three visits of a, b and a again, and one of b the next day; a.gif is an asset.
std::string smallLog() {
    // The visits of a.example.com split between 10:02:00 and 10:30:00, a gap of 1,680 seconds. The
    // first holds three hits but two pages and lasts 120 seconds; the other three visits have one
    // page and no length.
    return access(kDay, "10:00:00", "/index.html") + access(kDay, "10:00:05", "/a.gif") +
           access(kDay, "10:02:00", "/b.html") + access(kDay, "10:05:00", "/index.html", "-", "b.example.com") +
           access(kDay, "10:30:00", "/c.php") + access("11/Oct/2026", "09:00:00", "/b.html", "-", "b.example.com");
}

TEST_F(Visits, ReportsOfASmallLog) {
    load(smallLog());
    // Checks the log itself through the histories before the reports below are compared with
    // totals of 4 visits.
    EXPECT_EQ(headersOfEveryVisitor(), 4);
    // The months row shows 2 visitors although the days show 2 and 1, since b.example.com came on
    // both days and counts once in the month. On the 10th there are 5 hits but 4 pages, because
    // a.gif is no page.
    const struct {
        int report;
        // Bars are scaled to the largest row and cut to whole marks: for the days 1 * 30 / 3 = 10.
        // The visit of exactly 120 seconds belongs to the class from 2 to 5 minutes, so a class
        // includes its lower limit. Pages per hit of a.example.com are 3 / 4 = 0.750.
        Lines lines;
    } cases[] = {
        {kVisitDaysReport,
         {" ", " Day               Visits  Visitors     Pages      Hits         Bytes",
          " 10/Oct/2026  S         3         2         4         5         5,000  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
          " 11/Oct/2026  S         1         1         1         1         1,000  |]]]]]]]]]]", " ",
          " 2 days,             4 visits, filter is on.", " "}},
        {kEntryPagesReport,
         {" ", " /index.html         2  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", " /b.html             1  |]]]]]]]]]]]]]]]",
          " /c.php              1  |]]]]]]]]]]]]]]]", " ", " 3 items,             4 visits, filter is on.", " "}},
        {kExitPagesReport,
         {" ", " /b.html             2  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", " /index.html         1  |]]]]]]]]]]]]]]]",
          " /c.php              1  |]]]]]]]]]]]]]]]", " ", " 3 items,             4 visits, filter is on.", " "}},
        {kVisitLengthReport,
         {" ", " under 30 s             3   75.0 %  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
          " 30 s - 2 min           0    0.0 %  |", " 2 - 5 min              1   25.0 %  |]]]]]]]]]]",
          " 5 - 15 min             0    0.0 %  |", " 15 - 30 min            0    0.0 %  |",
          " 30 - 60 min            0    0.0 %  |", " over 1 h               0    0.0 %  |", " ",
          " 7 classes,             4 visits, filter is on.", " "}},
        {kVisitPagesReport,
         {" ", " no page                0    0.0 %  |", " 1                      3   75.0 %  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
          " 2                      1   25.0 %  |]]]]]]]]]]", " 3 - 5                  0    0.0 %  |",
          " 6 - 10                 0    0.0 %  |", " 11 - 20                0    0.0 %  |",
          " over 20                0    0.0 %  |", " ", " 7 classes,             4 visits, filter is on.", " "}},
        {kActivityReport,
         {" ",
          " Visitor          Visits     Pages      Hits         Bytes  First access          Last access           "
          "Pages/hit",
          " a.example.com         2         3         4         4,000  10/Oct/2026 10:00:00  10/Oct/2026 10:30:00      "
          "0.750  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
          " b.example.com         2         2         2         2,000  10/Oct/2026 10:05:00  11/Oct/2026 09:00:00      "
          "1.000  |]]]]]]]]]]]]]]]",
          " ", " 2 visitors,             4 visits, filter is on.", " "}},
        {kMonthsReport,
         {" ", " Month     Days    Visits  Visitors     Pages      Hits         Bytes",
          " Oct/2026     2         4         2         5         6         6,000  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", " ",
          " 1 months,             4 visits, filter is on.", " "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kReports[c.report].name);
        EXPECT_EQ(report(c.report), c.lines);
    }
    // The totals behind the report lines: four visits with 2, 1, 1 and 1 pages, of which only the
    // first has a length.
    const VisitTotals totals = visitTotals(state);
    EXPECT_EQ(totals.visits, 4);
    EXPECT_EQ(totals.pages, 5);
    EXPECT_EQ(totals.seconds, 120);
    EXPECT_EQ(totals.onePage, 3);
}

// The days column of the machine outputs: each row of visits per day is one
// of the days the months report counts, so its days are 1 and a month's are
// the number of its rows.
TEST_F(Visits, ADayOfVisitsIsOneOfTheDaysOfItsMonth) {
    // The extra record gives November one day, so the months must show 2 and 1 while the day
    // report has three rows of 1.
    load(smallLog() + access("02/Nov/2026", "09:00:00", "/b.html"));
    ItemSink items;
    // The reports now write to a sink that keeps items with named fields instead of lines of text.
    // It is local to this test, so the pointer has to be set back before the test ends.
    state.sink = &items;
    // Runs a report and returns name and days of its items of one kind; other kinds are passed
    // over. Clearing first keeps the items of the previous report out of the result.
    const auto daysOf = [&](int report, std::string_view kind) {
        items.clearReport();
        runReportCommand(state, report, "*", "*");
        std::vector<std::pair<std::string, int64_t>> days;
        for (const StoredItem& item : items.items)
            if (item.kind == kind) days.emplace_back(item.field("name")->text, item.field("days")->number);
        return days;
    };
    using Days = std::vector<std::pair<std::string, int64_t>>;
    EXPECT_EQ(daysOf(kVisitDaysReport, "visit_day"), (Days{{"2026-10-10", 1}, {"2026-10-11", 1}, {"2026-11-02", 1}}));
    EXPECT_EQ(daysOf(kMonthsReport, "month"), (Days{{"2026-10", 2}, {"2026-11", 1}}));
    state.sink = &engine.sink;
}

TEST_F(Visits, TheActivityOrdersByEachColumnAndThePageTypesSetWhatAPageIs) {
    load(smallLog());
    // The order is descending: a.example.com leads by hits (4 to 2) and pages (3 to 2),
    // b.example.com by last access, by pages per hit (1.000 to 0.750) and by first access, where
    // 10:05:00 is later than 10:00:00. Both have 2 visits, and a.example.com comes first in that
    // tie.
    const struct {
        int16_t order;
        const char* first;
    } orders[] = {
        {kActivityByCount, " a.example.com"}, {kActivityByPages, " a.example.com"},
        {kActivityByLast, " b.example.com"},  {kActivityByPagesPerHit, " b.example.com"},
        {kActivityByFirst, " b.example.com"}, {kActivityByVisits, " a.example.com"},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(kActivityOrderWords[o.order]);
        state.activityOrder = o.order;
        // Index 2 is the first visitor's row, after the blank line and the headings.
        EXPECT_TRUE(report(kActivityReport).at(2).starts_with(o.first));
    }
    // With only .gif a page, a's first visit is its one visit of a page.
    state.pageTypes = "gif";
    // The page counts depend on the page types, so they are made again after the change. The
    // visits stay 4, as what counts as a page does not move their boundaries.
    recount(state);
    const VisitTotals totals = visitTotals(state);
    EXPECT_EQ(totals.visits, 4);
    EXPECT_EQ(totals.pages, 1);
    // An empty list and an empty entry, in the middle or at the end, are refused. Entries need no
    // leading dot, as the accepted list and the "gif" above show.
    EXPECT_FALSE(validPageTypes(""));
    EXPECT_FALSE(validPageTypes(".html,,.php"));
    EXPECT_FALSE(validPageTypes(".html,"));
    EXPECT_TRUE(validPageTypes("/?,html"));
}

TEST_F(Visits, TheHistoryOfAnEntryPageListsTheVisitsThatBeganThere) {
    load(smallLog());
    // Whole visits are listed, not just the accesses to the entry page: three records of
    // a.example.com and one of b.example.com make 4. The visits that began at /c.php and /b.html
    // are left out.
    ASSERT_TRUE(showHistory(state, kEntryPagesReport, "/index.html", 0, true));
    // The second column is the time until the next access of the same visit: 10:00:05 to 10:02:00
    // gives 1:55. The last access of a visit has no successor and shows question marks.
    EXPECT_EQ(engine.lineTexts(),
              (Lines{" ", "Total number of hits = " "            4 ", " ", "10/Oct/2026  a.example.com  ",
                     "             10:00:00  0:05  200     1000  /index.html    ",
                     "             10:00:05  1:55  200     1000  /a.gif    ",
                     "             10:02:00 ?????  200     1000  /b.html    ", " ", "10/Oct/2026  b.example.com  ",
                     "             10:05:00 ?????  200     1000  /index.html    ", " ",
                     "/*----------------- End of History Report -----------------*/ ", " "}));
    engine.sink.lines.clear();
    // Selects by the last page instead. Only the visit at 10:30:00 ends at /c.php, and it consists
    // of that one access.
    ASSERT_TRUE(showHistory(state, kExitPagesReport, "/c.php", 0, true));
    EXPECT_EQ(state.walk.accessCount, 1);
    EXPECT_EQ(state.walk.visits, 1);
}

// The sample, and the log the benchmarks load made by the same generator and
// seed at a size a test can walk once per visitor.
TEST_F(Visits, OnTheSampleAndABenchmarkLogTheVisitsAreTheVisitHeadersOfEveryVisitor) {
    const std::string made = dir.file("bench.log");
    const std::string command = std::string("python3 '") + QUARVEX_SOURCE_DIR +
                                "/tools/make-log' --lines 20000 --seed 6 --out '" + made + "'";
    // The test needs python3 at run time; if the generator fails it stops here, since there would
    // be no log to read.
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const std::string& path : {std::string(QUARVEX_SOURCE_DIR) + "/samples/sample.log", made}) {
        SCOPED_TRACE(path);
        // Each log is copied into a directory of its own, while the fixture's engine loads one
        // after the other, so the second load must also replace the first completely.
        test::ScratchDir logDir;
        ASSERT_EQ(engine.load(logDir.write("access.log", test::readFile(path))), "");
        recount(state);
        const int64_t visits = visitTotals(state).visits;
        // A lower bound, so that the comparison below cannot pass with few or no visits on both
        // sides.
        EXPECT_GT(visits, 300);
        // The total of one walk over the log must equal the headers of a separate history per
        // visitor, continued to its end where it stops early.
        EXPECT_EQ(headersOfEveryVisitor(), visits);
    }
}

}  // namespace
}  // namespace quarvex
