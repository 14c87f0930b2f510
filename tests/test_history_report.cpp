// The history report: matching, visits and stays, source lines, the filter,
// the length limit with its continuation, and the selectors.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/tables/symbol_table.h"
#include "reports/history_report.h"
#include "reports/recount.h"
#include "reports/report_table.h"
#include "reports/tracking_report.h"
#include "output/item_sink.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::Engine;
using test::logLine;
using test::ScratchDir;
using Lines = std::vector<std::string>;

// The trailing blank belongs to the line; the comparisons are exact.
const std::string kEndLine = "/*----------------- End of History Report -----------------*/ ";
// Starts with a blank because it is appended directly to the quoted referrer.
const std::string kAgent = " \"Mozilla/4.0\"";

// Gives the date and time as a log line writes them, with a fixed zone, so that differences
// between accesses depend on the times alone.
std::string at(const std::string& date, const std::string& time) { return date + ":" + time + " +0100"; }

std::string get(const std::string& path) { return "GET " + path + " HTTP/1.0"; }

// A combined line at 10/Oct/2026 with the given referrer ("-" for none).
std::string visitLine(const std::string& host, const std::string& time, const std::string& path,
                      const std::string& referrer) {
    // Code and size are the same for all these lines, so an expected access line always shows 200
    // and 1000 and differs only in time, stay and file.
    return logLine(host, at("10/Oct/2026", time), get(path), "200", "1000", "\"" + referrer + "\"" + kAgent);
}

// A finished report: the frame around `body`, with the total on line 1.
Lines finished(const std::string& total, const Lines& body) {
    // The total has to arrive already padded to 13 characters, since it is inserted as it is.
    Lines out = {" ", "Total number of hits = " + total + " "};
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), {" ", kEndLine, " "});
    return out;
}

// The three lines of a visit of one access by hostN at 10:00:00, as a long log of them writes it.
Lines oneAccessVisit(int n) {
    return {" ", "10/Oct/2026  h" + std::to_string(n) + ".example.com  ",
            "             10:00:00 ?????  200     1000  /a.html    "};
}

// Runs each history on the engine of LogTest and reads back what its sink has collected. A test
// first calls load(), then history(), as often as it likes; the criteria stay in the state between
// two calls unless reset is true.
class HistoryReport : public test::LogTest {
protected:
    // Loads the log with the filter list file `filter` and recounts, as the view does.
    void load(const std::string& log, const std::string& filter = "") {
        loadLog(log, filter);
        // The history is shown on recounted data, and what load and recount wrote to the sink is
        // dropped afterwards.
        recount(state);
        clearSink();
    }
    // Progress and repaints are cleared along with the lines, so a test counts only those of its
    // own report.
    void clearSink() {
        engine.sink.lines.clear();
        engine.sink.progress.clear();
        engine.sink.repaints = 0;
    }
    // The 0 is the fallback for a name that the log does not contain. showHistory must return true
    // here, which it also does when it only writes a refusal; calls that should return false go to
    // showHistory directly.
    Lines history(int selector, const char* name, bool reset = true) {
        clearSink();
        EXPECT_TRUE(showHistory(state, selector, name, 0, reset));
        EXPECT_EQ(state.lineBuffer[0], 0);
        return engine.lineTexts();
    }
    // A history over every access: an unknown name with fallback 0 leaves the criterion open.
    Lines everyAccess() { return history(3, "/not-in-the-log.html"); }
    // The tags in the order of the lines, so they can be compared by position with the text.
    std::vector<int32_t> tags() const {
        std::vector<int32_t> out;
        for (const auto& line : engine.sink.lines) out.push_back(line.tag);
        return out;
    }
    std::string manyClients(int count) {
        std::string log;
        // All accesses have the same time and file and differ only in the host, so each becomes a
        // visit of its own and the visits appear in log order.
        for (int i = 0; i < count; ++i)
            log += logLine("h" + std::to_string(i) + ".example.com", at("10/Oct/2026", "10:00:00"), get("/a.html"));
        return log;
    }
};

TEST_F(HistoryReport, NoMatchingAccessGivesOnlyTheFrameWithTotalZero) {
    load(logLine("a.example.com", at("10/Oct/2026", "10:00:00"), get("/a.html")) +
         logLine("b.example.com", at("10/Oct/2026", "10:00:05"), get("/b.html")));
    // Leaves the host as a criterion. The next call passes reset = false and adds /b.html, which
    // this host never asked for, so nothing fits both.
    history(6, "a.example.com");
    EXPECT_EQ(history(3, "/b.html", false), finished("            0", {}));
}

TEST_F(HistoryReport, StaysFollowTheTimeToTheNextAccessOfTheVisit) {
    // 20 s across the hour, 899 s, then 900 s, which ends the visit; the last access has no stay.
    load(logLine("a.example.com", at("10/Oct/2026", "09:59:50"), get("/a.html")) +
         logLine("a.example.com", at("10/Oct/2026", "10:00:10"), get("/b.html")) +
         logLine("a.example.com", at("10/Oct/2026", "10:15:09"), get("/c.html")) +
         logLine("a.example.com", at("10/Oct/2026", "10:30:09"), get("/d.html")));
    EXPECT_EQ(history(6, "a.example.com"),
              finished("            4",
                       {" ", "10/Oct/2026  a.example.com  ",
                        "             09:59:50  0:20  200     1000  /a.html    ",
                        "             10:00:10 14:59  200     1000  /b.html    ",
                        "             10:15:09 ?????  200     1000  /c.html    ",
                        " ", "10/Oct/2026  a.example.com  ",
                        "             10:30:09 ?????  200     1000  /d.html    "}));
    // The tag is the column where the name begins that the line is about: 14 for the host behind
    // the date, 44 for the file in an access line. Blank, total and end lines have 0.
    const std::vector<int32_t> expectedTags = {0, 0, 0, 14, 44, 44, 44, 0, 14, 44, 0, 0, 0};
    EXPECT_EQ(tags(), expectedTags);
}

TEST_F(HistoryReport, AnEarlierTimeOnTheSameDateEndsTheVisit) {
    // -60 s plus a day is far beyond any stay.
    load(logLine("a.example.com", at("10/Oct/2026", "10:00:00"), get("/a.html")) +
         logLine("a.example.com", at("10/Oct/2026", "09:59:00"), get("/b.html")));
    EXPECT_EQ(history(6, "a.example.com"),
              finished("            2",
                       {" ", "10/Oct/2026  a.example.com  ",
                        "             10:00:00 ?????  200     1000  /a.html    ",
                        " ", "10/Oct/2026  a.example.com  ",
                        "             09:59:00 ?????  200     1000  /b.html    "}));
}

TEST_F(HistoryReport, TwoDatesMakeTwoVisitsAndTheUserNameEndsTheAccessLine) {
    // Only 15 seconds lie between the accesses, far below the 900 that end a visit, but the date
    // stands in the header and a new one needs a new header. A size of "-" in the log is shown as
    // "-" and not as 0.
    load(logLine("10.0.0.7", at("10/Oct/2026", "23:59:50"), get("/a.html"), "200", "512", "", "bob") +
         logLine("10.0.0.7", at("11/Oct/2026", "00:00:05"), get("/b.html"), "404", "-", "", "bob"));
    EXPECT_EQ(history(10, "10.0.0.7"),
              finished("            2",
                       {" ", "10/Oct/2026  10.0.0.7  ",
                        "             23:59:50 ?????  200      512  /a.html  \"bob\"  ",
                        " ", "11/Oct/2026  10.0.0.7  ",
                        "             00:00:05 ?????  404        -  /b.html  \"bob\"  "}));
}

TEST_F(HistoryReport, SourceLinesOnlyForOutsideSitesThatTheFilterLetsThrough) {
    // www.mysite.com refers most often, so it is the site's own domain.
    load(visitLine("c1.example.com", "10:00:00", "/a.html", "-") +
             visitLine("c2.example.com", "10:00:00", "/a.html", "http://www.mysite.com/index.html") +
             visitLine("c3.example.com", "10:00:00", "/a.html", "http://www.other.com/page.html") +
             visitLine("c4.example.com", "10:00:00", "/a.html", "http://www.outside.com/find?q=red") +
             visitLine("c5.example.com", "10:00:00", "/b.html", "http://www.mysite.com/a.html") +
             visitLine("c6.example.com", "10:00:00", "/b.html", "http://www.mysite.com/a.html"),
         "http://www.other.com\n");
    // Each visitor asked for /a.html once, so the total is 4 in either case: a filtered source
    // loses its source line, not its access. c2 has none because its referrer is the own site. For
    // c4 the site is shown without path and query, and the search phrase follows in brackets.
    const Lines visitsOfA = {" ", "10/Oct/2026  c1.example.com  ",
                             "             10:00:00 ?????  200     1000  /a.html    ",
                             " ", "10/Oct/2026  c2.example.com  ",
                             "             10:00:00 ?????  200     1000  /a.html    ",
                             " ", "10/Oct/2026  c3.example.com  ",
                             "             10:00:00 ?????  200     1000  /a.html    ",
                             " ", "10/Oct/2026  c4.example.com  ",
                             "             http://www.outside.com  ",
                             "             [red]  ",
                             "             10:00:00 ?????  200     1000  /a.html    "};
    EXPECT_EQ(history(3, "/a.html"), finished("            4", visitsOfA));

    // Without the filter the filtered site is an outside site again.
    state.filterOn = 0;
    // No new recount is needed for this: the filter switch is read while the history is written.
    // One source line more makes 20 lines instead of 19; there is no phrase line, as page.html has
    // no query.
    const Lines lines = history(3, "/a.html");
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[9], "10/Oct/2026  c3.example.com  ");
    EXPECT_EQ(lines[10], "             http://www.other.com  ");
    EXPECT_EQ(lines[11], "             10:00:00 ?????  200     1000  /a.html    ");
}

TEST_F(HistoryReport, ANewHeaderWithinAVisitNeedsANewOutsideSiteAndANewPhrase) {
    const std::string own = "http://www.mysite.com/index.html";
    // Own site with a phrase, same site with a new phrase, new site with the same phrase,
    // new site without a phrase: none of them opens a new visit.
    load(visitLine("a.example.com", "10:00:00", "/a.html", "http://www.google.com/search?q=red+shoes") +
         visitLine("a.example.com", "10:00:30", "/b.html", own) +
         visitLine("a.example.com", "10:01:00", "/c.html", "http://www.mysite.com/search?q=widgets") +
         visitLine("a.example.com", "10:02:00", "/d.html", "http://www.yahoo.com/search?q=blue") +
         visitLine("a.example.com", "10:03:00", "/e.html", "http://www.yahoo.com/search?q=green") +
         visitLine("a.example.com", "10:04:00", "/f.html", "http://www.bing.com/search?q=green") +
         visitLine("a.example.com", "10:05:00", "/g.html", "http://www.blog.com/post.html") +
         visitLine("b.example.com", "10:06:00", "/a.html", own) +
         visitLine("c.example.com", "10:07:00", "/a.html", own));
    // The header before 10:02:00 comes from site and phrase both being new; time does not end the
    // visit there, so the access before it still has its stay of 1:00. At 10:04:00 the site is
    // new, but "green" was already the phrase of the access before. The comparison therefore
    // follows the latest phrase and not the "blue" of the header.
    EXPECT_EQ(history(6, "a.example.com"),
              finished("            7",
                       {" ", "10/Oct/2026  a.example.com  ",
                        "             http://www.google.com  ",
                        "             [red shoes]  ",
                        "             10:00:00  0:30  200     1000  /a.html    ",
                        "             10:00:30  0:30  200     1000  /b.html    ",
                        "             10:01:00  1:00  200     1000  /c.html    ",
                        " ", "10/Oct/2026  a.example.com  ",
                        "             http://www.yahoo.com  ",
                        "             [blue]  ",
                        "             10:02:00  1:00  200     1000  /d.html    ",
                        "             10:03:00  1:00  200     1000  /e.html    ",
                        "             10:04:00  1:00  200     1000  /f.html    ",
                        "             10:05:00 ?????  200     1000  /g.html    "}));
}

// One line of the filter list and whether it takes the second record out of the history while the
// filter is on.
struct FilterCase {
    const char* filter;
    bool hidesWhileOn;
};

TEST_F(HistoryReport, FilteredVisitorFileOrCodeHidesTheRecordOnlyWhileTheFilterIsOn) {
    // Each entry fits only the second record: by host, domain, last part of the host, user, code,
    // file or extension. The date and the hour fit it as well, yet they do not hide it.
    const FilterCase cases[] = {
        {"b.example.org", true}, {"example.org", true}, {"org", true},
        {"\"bob\"", true},       {"404", true},         {"/hide.gif", true},
        {".gif", true},          {"11/Oct/2026", false}, {"10:00", false},
    };
    const Lines shown = {" ", "10/Oct/2026  a.example.com  ",
                         "             09:00:00 ?????  200     1000  /keep.html    "};
    const Lines hideable = {" ", "11/Oct/2026  b.example.org  ",
                            "             10:05:00 ?????  404     1000  /hide.gif  \"bob\"  "};
    Lines both = shown;
    both.insert(both.end(), hideable.begin(), hideable.end());
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.filter);
        // A new directory and engine for each case, so that no filter entry of an earlier case is
        // left over.
        ScratchDir caseDir;
        Engine caseEngine;
        // Written before the load into the directory of the log, so that the list is there when
        // the engine reads the log.
        caseDir.write("Quarvex.dat", std::string(c.filter) + "\n");
        ASSERT_EQ(caseEngine.load(caseDir.write("access.log",
                                                logLine("a.example.com", at("10/Oct/2026", "09:00:00"), get("/keep.html")) +
                                                    logLine("b.example.org", at("11/Oct/2026", "10:05:00"), get("/hide.gif"),
                                                            "404", "1000", "", "bob"))),
                  "");
        // The same loaded log is shown with the filter on and then off, with a recount each time,
        // so the only difference is the switch.
        for (int16_t filterOn : {1, 0}) {
            caseEngine.state.filterOn = filterOn;
            recount(caseEngine.state);
            caseEngine.sink.lines.clear();
            ASSERT_TRUE(showHistory(caseEngine.state, 3, "/not-in-the-log.html", 0, true));
            // While the filter is off, every case has to show both records.
            const bool hidden = c.hidesWhileOn && filterOn;
            EXPECT_EQ(caseEngine.lineTexts(), hidden ? finished("            1", shown) : finished("            2", both))
                << "filterOn " << filterOn;
        }
    }
}

TEST_F(HistoryReport, HistoryOfTheOwnDomainIsRefused) {
    const std::string own = "http://www.mysite.com/index.html";
    load(visitLine("a.example.com", "10:00:00", "/a.html", own) +
         visitLine("b.example.com", "10:00:00", "/a.html", own) +
         visitLine("c.example.com", "10:00:00", "/a.html", "http://www.outside.com/"));
    ASSERT_EQ(state.ownSiteSource, lookupText(state, "http://www.mysite.com"));
    // The refusal replaces the whole report, without total or end line, and showHistory still
    // returns true. It applies to the selector of the sites as well as to the choice by name.
    EXPECT_EQ(history(12, "http://www.mysite.com"),
              (Lines{" ", " Cannot show history for your domain name. ", " "}));
    EXPECT_EQ(history(kSelectByName, "http://www.mysite.com"),
              (Lines{" ", " Cannot show history for your domain name. ", " "}));
    const Lines outside = history(12, "http://www.outside.com");
    // Nine lines are the five of the frame and a visit of blank, header, source and access.
    EXPECT_EQ(outside.size(), 9u);
    EXPECT_EQ(outside[1], "Total number of hits =             1 ");
}

TEST_F(HistoryReport, SubsetsKeepEarlierCriteriaUntilAFreshHistory) {
    load(logLine("a.example.com", at("10/Oct/2026", "10:00:00"), get("/x.html")) +
         logLine("a.example.com", at("10/Oct/2026", "10:00:10"), get("/y.html")) +
         logLine("b.example.com", at("10/Oct/2026", "10:00:20"), get("/x.html")) +
         logLine("a.example.com", at("11/Oct/2026", "10:00:00"), get("/x.html")));
    // The three accesses of host a. The calls below narrow this down step by step: /x.html leaves
    // two of them, and 11/Oct/2026 leaves one.
    EXPECT_EQ(history(6, "a.example.com")[1], "Total number of hits =             3 ");
    EXPECT_EQ(history(3, "/x.html", false),
              finished("            2", {" ", "10/Oct/2026  a.example.com  ",
                                         "             10:00:00 ?????  200     1000  /x.html    ",
                                         " ", "11/Oct/2026  a.example.com  ",
                                         "             10:00:00 ?????  200     1000  /x.html    "}));
    EXPECT_EQ(history(1, "11/Oct/2026", false)[1], "Total number of hits =             1 ");
    // A subset of the same field replaces that criterion.
    EXPECT_EQ(history(1, "10/Oct/2026", false)[1], "Total number of hits =             1 ");
    // With reset the host and the date are gone, so the access of b.example.com counts again.
    EXPECT_EQ(history(3, "/x.html", true)[1], "Total number of hits =             3 ");
}

TEST_F(HistoryReport, SelectorsWithoutHistoryWriteNothing) {
    load(visitLine("a.example.com", "10:00:00", "/a.html", "http://www.outside.com/find?q=red"));
    struct Case {
        int selector;
        const char* name;
    };
    // Covers selectors outside the range, selectors that have no history, and names from which no
    // field can be chosen. An unknown name is refused only in the choice by name; with a fixed
    // selector such as 6 it falls back and leaves the criterion open.
    const Case cases[] = {
        {0, "a.example.com"},  {2, "10:00"},           {15, "'red'"},        {kReportCount, "a.example.com"},
        {-1, "a.example.com"}, {kSelectByName, "'red'"}, {kSelectByName, "10:00"},
        {kSelectByName, " 1000"}, {kSelectByName, ":00:00"}, {kSelectByName, "unknown.example.com"},
        {kSelectByName, "{Date}"},
    };
    for (const Case& c : cases) {
        engine.sink.lines.clear();
        EXPECT_FALSE(showHistory(state, c.selector, c.name, 0, true)) << c.selector << " " << c.name;
        // A refused call must not leave a blank line or half a frame in the sink.
        EXPECT_TRUE(engine.sink.lines.empty()) << c.selector << " " << c.name;
    }
}

TEST_F(HistoryReport, ByNameTakesTheKindOfTheItem) {
    load(logLine("a.example.com", at("10/Oct/2026", "10:00:00"), get("/a.html")) +
         logLine("b.example.com", at("10/Oct/2026", "10:00:05"), get("/a.html"), "404"));
    // The name alone decides which field is compared: "404" finds the one access with that code,
    // while "example.com" finds the accesses of both hosts.
    const struct {
        const char* name;
        const char* total;
    } cases[] = {{"b.example.com", "1"}, {"/a.html", "2"}, {"404", "1"}, {"example.com", "2"}, {"10/Oct/2026", "2"}};
    for (const auto& c : cases)
        EXPECT_EQ(history(kSelectByName, c.name)[1], std::string("Total number of hits =             ") + c.total + " ")
            << c.name;
}

TEST_F(HistoryReport, ByteModeStillCountsHits) {
    load(logLine("a.example.com", at("10/Oct/2026", "10:00:00"), get("/a.html"), "200", "5000") +
         logLine("a.example.com", at("10/Oct/2026", "10:00:05"), get("/b.html"), "200", "7000"));
    state.countBytes = 1;
    // Counts again because the mode has changed. The bytes add up to 12,000, yet the total of a
    // history remains the number of accesses.
    recount(state);
    EXPECT_EQ(history(6, "a.example.com")[1], "Total number of hits =             2 ");
}

TEST_F(HistoryReport, LongHistoryReportsProgressAndRepaintsOnce) {
    std::string log;
    for (int i = 0; i < 120; ++i) {
        char time[16];
        // One second between accesses, with minutes carried after 59, so all 120 stay within a
        // single visit.
        std::snprintf(time, sizeof time, "10:%02d:%02d", i / 60, i % 60);
        log += logLine("a.example.com", at("10/Oct/2026", time), get("/a.html"));
    }
    load(log);
    const Lines lines = history(6, "a.example.com");
    // 120 access lines, the blank and the header of the visit, and the five lines of the frame.
    ASSERT_EQ(lines.size(), 127u);
    EXPECT_EQ(lines[5], "             10:00:01  0:01  200     1000  /a.html    ");
    // 50 * 101 / 120 and 100 * 101 / 120.
    EXPECT_EQ(engine.sink.progress, (std::vector<int>{42, 84}));
    // The whole report is one repaint, however many lines it has.
    EXPECT_EQ(engine.sink.repaints, 1);
}

TEST_F(HistoryReport, LengthLimitCutsBeforeTheNextVisitAndContinuesThere) {
    load(manyClients(700));
    // The limit applies to lines, not accesses, and is checked against whole visits, so a page can
    // run a little past it: this one has 1,006 lines.
    state.lengthSetting = 1000;
    const std::string limitLine = "* Length limit reached at 1000 lines, double click here to see more ...";

    // The first page: visits 1..334 (lines 2..1003), the blank line of visit 335, the limit line.
    Lines expected = {" ", " "};
    for (int n = 0; n < 334; ++n) {
        const Lines visit = oneAccessVisit(n);
        expected.insert(expected.end(), visit.begin(), visit.end());
    }
    expected.insert(expected.end(), {" ", limitLine});
    EXPECT_EQ(history(6, "/not-in-the-log"), expected);
    // The place where the next page begins; 0 means that nothing is left to continue.
    EXPECT_NE(state.walk.resumeIndex, 0);

    // The second page starts with visit 335 under its header and is cut again after 334 visits.
    state.continued = 1;
    Lines second = history(6, "/not-in-the-log");
    ASSERT_EQ(second.size(), 1006u);
    EXPECT_EQ(second[1], " Continued from previous history report ... ");
    EXPECT_EQ(Lines(second.begin() + 2, second.begin() + 5), oneAccessVisit(334));
    EXPECT_EQ(Lines(second.begin() + 1001, second.begin() + 1004), oneAccessVisit(667));
    EXPECT_EQ(second[1005], limitLine);

    // The third page: the last 32 visits, the end lines, and still the continuation line as line 1.
    Lines third = {" ", " Continued from previous history report ... "};
    for (int n = 668; n < 700; ++n) {
        const Lines visit = oneAccessVisit(n);
        third.insert(third.end(), visit.begin(), visit.end());
    }
    third.insert(third.end(), {" ", kEndLine, " "});
    EXPECT_EQ(history(6, "/not-in-the-log"), third);
    // The history has been written to its end, so there is no place left to resume from.
    EXPECT_EQ(state.walk.resumeIndex, 0);
}

// The machine outputs' total of each part: the accesses and visits so far,
// and whether the limit cut the part.
TEST_F(HistoryReport, TheTotalSaysWhetherTheLengthLimitCutTheHistory) {
    load(manyClients(700));
    state.lengthSetting = 1000;
    ItemSink items;
    // Replaces the sink of the engine, because the total with its fields is read from the stored
    // items.
    state.sink = &items;
    // Shows the next part and returns a copy of its total item, since the following call clears
    // the sink. If there is no total, the empty item makes the check for "truncated" fail.
    const auto total = [&] {
        items.clearReport();
        EXPECT_TRUE(showHistory(state, 6, "/not-in-the-log", 0, true));
        const auto found = std::find_if(items.items.begin(), items.items.end(), [](const StoredItem& i) { return i.total; });
        return found != items.items.end() ? *found : StoredItem{};
    };
    const struct {
        int64_t items;
        int64_t truncated;
    } parts[] = {{334, 1}, {668, 1}, {700, 0}};  // the accesses up to the end of each part
    // The number of items goes on across the parts: 334, then 334 + 334 = 668, then the last 32
    // make 700. Only the last part is not cut.
    for (const auto& part : parts) {
        const StoredItem cut = total();
        ASSERT_NE(cut.field("truncated"), nullptr);
        EXPECT_EQ(cut.field("truncated")->type, ItemField::Type::Flag);
        EXPECT_EQ(cut.field("truncated")->number, part.truncated);
        EXPECT_EQ(cut.field("items")->number, part.items);
        // Set after the first part, so that the first call starts at the beginning and the later
        // ones continue.
        state.continued = 1;
    }
    // The local sink ends with this test, while the state lives on in the fixture and must not
    // point to it any longer.
    state.sink = &engine.sink;
}

TEST_F(HistoryReport, TheLastAccessIsWrittenEvenWhenItsHeaderPassesTheLimit) {
    // Visit 335 is still pending when the walk ends: no later item could resume it.
    load(manyClients(335));
    // Same limit as with 700 clients, where visit 335 moved to the next page. There a further
    // visit followed; here none does.
    state.lengthSetting = 1000;
    const Lines lines = history(6, "/not-in-the-log");
    // Two lines at the top, three for each visit and three at the end make 1,010, so the report is
    // complete although it is longer than the limit.
    ASSERT_EQ(lines.size(), 2u + 335 * 3 + 3);
    EXPECT_EQ(lines[1], "Total number of hits =           335 ");
    // Visit 335 has the number 334 and begins at 2 + 334 * 3 = 1004.
    EXPECT_EQ(Lines(lines.begin() + 1004, lines.begin() + 1007), oneAccessVisit(334));
    EXPECT_EQ(lines.back(), " ");
    EXPECT_EQ(lines[lines.size() - 2], kEndLine);
}

TEST_F(HistoryReport, ATrackingBetweenCutAndContinuationStartsAgainAtTheFirstItem) {
    load(manyClients(400));
    state.lengthSetting = 1000;
    history(6, "/not-in-the-log");
    ASSERT_NE(state.walk.resumeIndex, 0);
    // The tracking report uses the same walk and leaves its resume place at 0, so the place of the
    // cut history is lost.
    ASSERT_TRUE(showTracking(state, 6, "h1.example.com", 0));
    EXPECT_EQ(state.walk.resumeIndex, 0);
    state.continued = 1;
    // h1 is the second visit of the log and lies before the cut. It can only be found if the walk
    // begins at the first item again and does not go on behind visit 334.
    const Lines lines = history(6, "h1.example.com");
    EXPECT_EQ(lines, (Lines{" ", " Continued from previous history report ... ", " ",
                            "10/Oct/2026  h1.example.com  ",
                            "             10:00:00 ?????  200     1000  /a.html    ", " ", kEndLine, " "}));
}

TEST_F(HistoryReport, OverlongNamesAreCutToTheLineBuffer) {
    // Longer than the whole line buffer, so the cut falls within the file name.
    const std::string path = "/" + std::string(1500, 'p') + ".html";
    load(logLine("a.example.com", at("10/Oct/2026", "10:00:00"), get(path)));
    const Lines lines = history(6, "a.example.com");
    // The cut shortens only the access line; the frame and the header are still complete.
    ASSERT_EQ(lines.size(), 8u);
    // The file name begins in column 44; the 1,024-byte buffer holds 1,023 characters.
    EXPECT_EQ(lines[4], "             10:00:00 ?????  200     1000  " + path.substr(0, 1023 - 43));
}

}  // namespace
}  // namespace quarvex
