// The fixed limits of the standard tables, reached by logs that look like
// real ones: each gives its exact message, the program stays usable, the next
// load of a good log works and the filter list file of the folder stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/load/engine.h"
#include "engine/tables/symbol_table.h"
#include "reports/filter_operations.h"
#include "reports/history_report.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/tracking_report.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::Engine;
using test::readFile;
using test::ScratchDir;

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// One combined-format line at `second` seconds after 1 January 2025 (months
// of 28 days are enough here).
std::string line(int visitor, int64_t second, const std::string& path, int status, int size,
                 const std::string& referrer = "-") {
    const int64_t day = second / 86400;
    char date[64];
    std::snprintf(date, sizeof date, "%02d/%s/%d:%02d:%02d:%02d +0100", static_cast<int>(day % 28 + 1),
                  kMonths[(day / 28) % 12], static_cast<int>(2025 + day / 336), static_cast<int>(second / 3600 % 24),
                  static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
    return "visitor" + std::to_string(visitor) + ".dialup.example.net - - [" + date + "] \"GET " + path +
           " HTTP/1.1\" " + std::to_string(status) + " " + std::to_string(size) + " \"" + referrer +
           "\" \"Mozilla/5.0 (X11; Linux x86_64)\"\n";
}

// Pages of a site in the order a crawler requests them.
std::string pagePath(int i) { return "/catalogue/item-" + std::to_string(i) + ".html"; }

// A crawler requesting `pages` distinct pages, each once.
std::string crawlLog(int pages) {
    std::string log;
    log.reserve(static_cast<size_t>(pages) * 150);
    for (int i = 0; i < pages; ++i) log += line(i % 40, int64_t{i} * 10, pagePath(i), 200, 1000 + i % 50);
    return log;
}

// Requests for long, distinct paths: the symbol count stays far below its limit.
std::string longPathLog(int lines, size_t pathLength) {
    std::string log;
    for (int i = 0; i < lines; ++i) {
        std::string path = "/archive/2026/" + std::to_string(i) + "/";
        while (path.size() < pathLength) path += "a-very-long-article-title-";
        log += line(i % 40, i, path + ".html", 200, 5000);
    }
    return log;
}

// Two visitors taking turns, on alternate days and pages: every record
// stores eight items (client, date, hour, file, status, size, referrer, time).
std::string busyLog(int lines) {
    std::string log;
    log.reserve(static_cast<size_t>(lines) * 170);
    for (int i = 0; i < lines; ++i)
        log += line(i % 2, 90000 * (i % 2) + i / 100, i % 2 ? "/index.html" : "/news.html", i % 2 ? 200 : 304,
                    100 + i % 2, i % 2 ? "http://www.search.example/" : "http://www.blog.example/");
    return log;
}

std::string goodLog() {
    return line(1, 100, "/a.html", 200, 10, "http://www.own.example/x.html") +
           line(2, 200, "/b.html", 200, 10, "http://www.own.example/y.html");
}

ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// ---------------------------------------------------------------------------
// Limits of the loader.

struct LoadLimit {
    const char* name;
    std::function<std::string()> log;
    std::string message;
};

const LoadLimit kLoadLimits[] = {
    {"symbols", [] { return crawlLog(25000); }, "Number of symbol names exceeds the limit."},
    {"name_space", [] { return longPathLog(1100, 1000); }, "Symbol name space too small."},
    {"history", [] { return busyLog(130000); }, "History space not large enough."},
};

class LoadLimits : public ::testing::TestWithParam<LoadLimit> {};

TEST_P(LoadLimits, GiveTheirMessageAndLeaveTheFilterListFileAsItWas) {
    const LoadLimit& c = GetParam();
    ScratchDir dir;
    const std::string filterPath = dir.file("Quarvex.dat");
    // The folder's filter list, as an earlier session left it.
    {
        Engine earlier;
        ASSERT_EQ(earlier.load(dir.write("good.log", goodLog())), "");
        recount(earlier.state);
        addToFilter(earlier.state, "/a.html", 0);
    }
    const std::string filterBefore = readFile(filterPath);
    ASSERT_EQ(filterBefore, "/a.html\r\nhttp://www.own.example\r\n");
    const ino_t inodeBefore = inodeOf(filterPath);

    Engine engine;
    const std::string big = dir.write("big.log", c.log());
    EXPECT_EQ(engine.load(big), c.message);
    ASSERT_FALSE(engine.sink.lines.empty());
    EXPECT_EQ(engine.sink.lines.back().text, c.message);
    EXPECT_EQ(engine.state.loaded, 1);
    EXPECT_GT(engine.state.lineCount, 0) << "the limit stops the load on its way";

    // The next load, of a good log of another folder, releases the failed one.
    ScratchDir other;
    ASSERT_EQ(engine.load(other.write("good.log", goodLog())), "");
    EXPECT_EQ(engine.state.lineCount, 2);
    recount(engine.state);
    EXPECT_EQ(engine.state.statHits, 2);
    EXPECT_EQ(readFile(filterPath), filterBefore);
    EXPECT_EQ(inodeOf(filterPath), inodeBefore) << "not even rewritten";

    // And the folder's own good log still finds its filter.
    ASSERT_EQ(engine.load(dir.file("good.log")), "");
    const int32_t hidden = lookupText(engine.state, "/a.html");
    ASSERT_GE(hidden, 0);
    EXPECT_LT(symbolAt(engine.state, hidden).count, 0);
    unload(engine.state);
    EXPECT_EQ(readFile(filterPath), filterBefore);
}

INSTANTIATE_TEST_SUITE_P(Standard, LoadLimits, ::testing::ValuesIn(kLoadLimits),
                         [](const auto& info) { return std::string(info.param.name); });

// A filter list file that takes most of the symbol table, alone or with the
// log's own names: the load fails naming the file and its size, not the log,
// and the file keeps all of its names.
struct FilterListLimit {
    const char* name;
    int fileNames;
    int logPages;
};

const FilterListLimit kFilterListLimits[] = {
    {"more_names_than_the_table_holds", 20001, 0},
    {"the_log_no_longer_fits", 15000, 6000},
};

class FilterListLimits : public ::testing::TestWithParam<FilterListLimit> {};

TEST_P(FilterListLimits, NameTheFileAndKeepAllItsNames) {
    const FilterListLimit& c = GetParam();
    ScratchDir dir;
    std::string names;
    for (int i = 0; i < c.fileNames; ++i) names += "/old/page-" + std::to_string(i) + ".html\r\n";
    const std::string filterPath = dir.write("Quarvex.dat", names);
    Engine engine;
    const std::string log = c.logPages > 0 ? crawlLog(c.logPages) : goodLog();
    EXPECT_EQ(engine.load(dir.write("access.log", log)),
              "The filter list file \"" + filterPath + "\" (" + std::to_string(names.size()) +
                  " bytes) holds more names than the tables take.");
    ScratchDir other;
    ASSERT_EQ(engine.load(other.write("good.log", goodLog())), "");
    EXPECT_EQ(readFile(filterPath), names);
}

INSTANTIATE_TEST_SUITE_P(Files, FilterListLimits, ::testing::ValuesIn(kFilterListLimits),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Limits of the reports: a line on the report list, the other reports go on.

struct ReportLimit {
    const char* name;
    std::function<std::string()> log;
    // Runs the report on the loaded log (the sink is cleared before).
    std::function<void(EngineState&)> run;
    // The line the report must show, or must not show.
    std::string line;
    bool shown;
};

const char* firstOfKind(const EngineState& state, int kind) {
    for (int32_t s = kFirstLogSymbol; s < state.symbols.symbolCount; ++s)
        if (symbolAt(state, s).kind == kind) return symbolAt(state, s).name;
    return "";
}

void webFiles(EngineState& state) { runReportCommand(state, 3, "*", "*"); }

void filterEveryFile(EngineState& state) {
    for (int32_t s = kFirstLogSymbol; s < state.symbols.symbolCount; ++s)
        if (symbolAt(state, s).kind == kFile) addToFilter(state, symbolAt(state, s).name, 0);
    recount(state);
    state.sink->clearReport();
    runReportCommand(state, kFilterReport, "*", "*");
}

// One page a day for 400 days.
std::string yearLog() {
    std::string log;
    for (int day = 0; day < 400; ++day) log += line(day % 3, int64_t{day} * 86400 + 36000, "/index.html", 200, 100);
    return log;
}

// One visitor coming back 1,200 times, each a visit of its own (a stay of a
// quarter of an hour or more ends a visit): three history lines each.
std::string returningVisitorLog() {
    std::string log;
    for (int i = 0; i < 1200; ++i) log += line(7, 300000 + int64_t{i} * 1000, pagePath(i % 50), 200, 100);
    return log;
}

const std::string kTooManyItems = "Internal error, more than 10000 items!";

const ReportLimit kReportLimits[] = {
    {"ten_thousand_files", [] { return crawlLog(10000); }, webFiles, kTooManyItems, false},
    {"ten_thousand_and_one_files", [] { return crawlLog(10001); }, webFiles, kTooManyItems, true},
    {"ten_thousand_and_one_filtered_items", [] { return crawlLog(10001); }, filterEveryFile, "Too many items ...", true},
    {"tracking_of_400_days", yearLog,
     [](EngineState& state) { showTracking(state, 3, "/index.html", 0); },
     " * Only the first 366 days are listed; the total counts them alone. ", true},
    {"history_longer_than_its_length_setting", returningVisitorLog,
     [](EngineState& state) { showHistory(state, 6, "visitor7.dialup.example.net", 0, true); },
     "* Length limit reached at 1000 lines, double click here to see more ...", true},
};

class ReportLimits : public ::testing::TestWithParam<ReportLimit> {};

TEST_P(ReportLimits, WriteTheirLineAndTheProgramGoesOn) {
    const ReportLimit& c = GetParam();
    ScratchDir dir;
    Engine engine;
    ASSERT_EQ(engine.load(dir.write("access.log", c.log())), "");
    recount(engine.state);
    engine.state.lengthSetting = 1000;
    engine.sink.clearReport();
    c.run(engine.state);
    const std::vector<std::string> lines = engine.lineTexts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), c.shown ? 1 : 0);
    EXPECT_EQ(engine.state.lineBuffer[0], 0) << "the report cleared its line buffer";

    // Every report still works, and so do a history and the next load.
    for (int n = 0; n < kReportCount; ++n) {
        engine.sink.clearReport();
        runReportCommand(engine.state, n, "*", "*");
        EXPECT_GE(engine.sink.lines.size(), 3u) << n;
    }
    engine.sink.clearReport();
    EXPECT_TRUE(showHistory(engine.state, 3, firstOfKind(engine.state, kFile), 0, true));
    const auto& history = engine.sink.lines;
    ASSERT_GE(history.size(), 5u);
    EXPECT_TRUE(history[history.size() - 2].text == "/*----------------- End of History Report -----------------*/ " ||
                history.back().text.starts_with("* Length limit reached"));
    ScratchDir other;
    ASSERT_EQ(engine.load(other.write("good.log", goodLog())), "");
    EXPECT_EQ(engine.state.lineCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Standard, ReportLimits, ::testing::ValuesIn(kReportLimits),
                         [](const auto& info) { return std::string(info.param.name); });

// A history cut by its length setting goes on where it stopped and ends with its closing lines.
TEST(ReportLimitsContinuation, ACutHistoryContinuesToItsEnd) {
    ScratchDir dir;
    Engine engine;
    ASSERT_EQ(engine.load(dir.write("access.log", returningVisitorLog())), "");
    recount(engine.state);
    engine.state.lengthSetting = 1000;
    int pages = 0;
    int accesses = 0;
    for (bool more = true; more && pages < 10; ++pages) {
        engine.sink.clearReport();
        engine.state.continued = pages > 0;
        ASSERT_TRUE(showHistory(engine.state, 6, "visitor7.dialup.example.net", 0, true));
        for (const auto& l : engine.sink.lines)
            if (l.text.find("/catalogue/item-") != std::string::npos) ++accesses;
        more = engine.sink.lines.back().text.starts_with("* Length limit reached");
    }
    EXPECT_EQ(pages, 4) << "333 one-access visits a page";
    EXPECT_EQ(accesses, 1200);
    EXPECT_EQ(engine.sink.lines[engine.sink.lines.size() - 2].text,
              "/*----------------- End of History Report -----------------*/ ");
}

// Readable names of the table rows in failure messages.
void PrintTo(const LoadLimit& c, std::ostream* os) { *os << c.name; }
void PrintTo(const ReportLimit& c, std::ostream* os) { *os << c.name; }

}  // namespace
}  // namespace quarvex
