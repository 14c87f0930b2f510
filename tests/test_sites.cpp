// Sites (virtual hosts): the files of a log of several sites are named by
// their site, the choice of sites restricts every count as the log of
// those sites' lines alone would give them, the sites report, a site's
// history and tracking, the filter, and the site's own further names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tables/filter_mark.h"
#include "reports/filter_operations.h"
#include "reports/history_report.h"
#include "reports/period.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/site_counts.h"
#include "reports/sites.h"
#include "reports/tracking_report.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::logLine;
using Counts = std::map<std::string, int64_t>;

struct Access {
    const char* site;
    const char* host;
    const char* time;
    const char* path;
    const char* referrer;
    const char* size;
};

// Two sites, a record of neither, the same path on both sites one after
// the other (the second record repeats the first's path under another
// site), links from both sites and from the outside.
const Access kAccesses[] = {
    {"www.alpha.example", "a.example.de", "10:00:00", "/index.html", "https://www.search.example/?q=shoes", "1200"},
    {"shop.beta.example", "a.example.de", "10:00:05", "/index.html", "http://www.alpha.example/index.html", "800"},
    {"shop.beta.example", "a.example.de", "10:00:30", "/cart.php", "https://shop.beta.example/index.html", "300"},
    {"www.alpha.example", "b.example.org", "10:05:00", "/logo.png", "-", "4000"},
    {"shop.beta.example", "b.example.org", "10:05:01", "/logo.png", "-", "2500"},
    {"-", "c.example.net", "10:06:00", "/index.html", "-", "150"},
    {"www.alpha.example", "c.example.net", "10:07:00", "/about", "https://www.alpha.example/index.html", "900"},
    {"shop.beta.example", "b.example.org", "10:08:00", "/index.html", "http://www.news.example/story", "800"},
};

// A vhost_combined line, or a combined one without the site.
std::string siteLine(const char* site, const char* host, const std::string& stamp, const char* path, const char* size,
                     const char* referrer, const char* agent, bool withSite = true) {
    const std::string line = logLine(host, stamp + " +0100", std::string("GET ") + path + " HTTP/1.1", "200", size,
                                     std::string("\"") + referrer + "\" \"" + agent + "\"");
    return withSite ? std::string(site) + ":80 " + line : line;
}

std::string lineOf(const Access& a, bool withSite) {
    return siteLine(a.site, a.host, std::string("10/Oct/2026:") + a.time, a.path, a.size, a.referrer, "Mozilla/5.0",
                    withSite);
}

// The lines of the sites of `only` (every access for none).
std::string logOf(const std::vector<std::string>& only, bool withSite = true) {
    std::string log;
    for (const Access& a : kAccesses)
        if (only.empty() || std::find(only.begin(), only.end(), a.site) != only.end()) log += lineOf(a, withSite);
    return log;
}

// The counted items of `kind`, by name; a "site/path" name counts under its path.
Counts countsOf(const EngineState& state, int kind, bool paths = false) {
    Counts counts;
    for (int32_t n = state.symbols.firstLoaded; n < state.symbols.symbolCount; ++n) {
        const Symbol& symbol = symbolAt(state, n);
        if (symbol.kind != kind || magnitude(symbol.count) == 0 || isPlaceholder(state, n)) continue;
        std::string name = symbol.name;
        if (paths && name.find('/') != std::string::npos) name = name.substr(name.find('/'));
        counts[name] += magnitude(symbol.count);
    }
    return counts;
}

class Sites : public test::LogTest {
protected:
    void load(const std::string& log) {
        loadLog(log);
        recount(state);
    }
    std::vector<std::string> report(int number) {
        engine.sink.lines.clear();
        runReportCommand(state, number, "*", "*");
        return engine.lineTexts();
    }
};

TEST_F(Sites, FilesOfSeveralSitesAreNamedBySite) {
    load(logOf({}));
    const Counts files = countsOf(state, kFile);
    const Counts expected = {{"www.alpha.example/index.html", 1}, {"shop.beta.example/index.html", 2},
                             {"shop.beta.example/cart.php", 1},   {"www.alpha.example/logo.png", 1},
                             {"shop.beta.example/logo.png", 1},   {"/index.html", 1},
                             {"www.alpha.example/about", 1}};
    EXPECT_EQ(files, expected);
    EXPECT_EQ(state.statFiles, 7);
    EXPECT_EQ(state.statSites, 2);
    // A file's type is its path's.
    EXPECT_EQ(countsOf(state, kFileType), (Counts{{".html", 4}, {".php", 1}, {".png", 2}, {"/?", 1}}));
    EXPECT_EQ(countsOf(state, kSite), (Counts{{"www.alpha.example", 3}, {"shop.beta.example", 4}}));
    const std::vector<std::string> sites = report(kSitesReport);
    ASSERT_GE(sites.size(), 4u);
    EXPECT_NE(sites[2].find("shop.beta.example"), std::string::npos);
    EXPECT_NE(sites[3].find("www.alpha.example"), std::string::npos);
}

TEST_F(Sites, ALogOfOneSiteKeepsItsFilesNames) {
    load(logOf({"shop.beta.example"}));
    test::Engine plain;
    ASSERT_EQ(plain.load(dir.write("plain.log", logOf({"shop.beta.example"}, false))), "");
    recount(plain.state);
    EXPECT_EQ(test::historyItems(state), test::historyItems(plain.state));
    EXPECT_EQ(countsOf(state, kFile), countsOf(plain.state, kFile));
    EXPECT_EQ(countsOf(state, kSite), (Counts{{"shop.beta.example", 4}}));
}

// The choice of sites gives every count the log of those sites' lines gives
// alone, the files under their paths, on one thread and on four.
TEST_F(Sites, ChosenSitesCountAsTheirOwnLinesAlone) {
    load(logOf({}));
    const std::vector<std::vector<std::string>> choices = {
        {"www.alpha.example"}, {"shop.beta.example"}, {"shop.beta.example", "www.alpha.example"}};
    for (const std::vector<std::string>& choice : choices) {
        SCOPED_TRACE(choice.size() == 1 ? choice[0] : "both");
        test::ScratchDir aloneDir;
        test::Engine alone;
        ASSERT_EQ(alone.load(aloneDir.write("alone.log", logOf(choice, false))), "");
        recount(alone.state);
        std::string unknown;
        ASSERT_TRUE(chooseSites(state, choice, unknown));
        EXPECT_EQ(chosenSiteNames(state).size(), choice.size());
        for (const int threads : {1, 4}) {
            state.walkThreads = static_cast<int16_t>(threads);
            state.walkPartItems = 3;
            recount(state);
            EXPECT_EQ(countsOf(state, kFile, true), countsOf(alone.state, kFile)) << threads;
            for (const int kind : {kClient, kSource, kDate, kFileType})
                EXPECT_EQ(countsOf(state, kind), countsOf(alone.state, kind)) << kind << " " << threads;
            EXPECT_EQ(state.statHits, alone.state.statHits) << threads;
            EXPECT_EQ(state.statBytes, alone.state.statBytes) << threads;
        }
    }
    std::string unknown;
    EXPECT_FALSE(chooseSites(state, {"www.alpha.example", "www.gamma.example"}, unknown));
    EXPECT_EQ(unknown, "www.gamma.example");
    EXPECT_EQ(chosenSiteNames(state), (std::vector<std::string>{"www.alpha.example", "shop.beta.example"}));
    ASSERT_TRUE(chooseSites(state, {}, unknown));
    recount(state);
    EXPECT_EQ(state.statHits, 8);
}

TEST_F(Sites, ASitesHistoryTrackingAndFilter) {
    load(logOf({}));
    ASSERT_TRUE(showHistory(state, kSitesReport, "shop.beta.example", 0, true));
    const std::vector<std::string> history = engine.lineTexts();
    int accesses = 0;
    for (const std::string& line : history) accesses += line.find("shop.beta.example/") != std::string::npos;
    EXPECT_EQ(accesses, 4);
    engine.sink.lines.clear();
    ASSERT_TRUE(showTracking(state, kSitesReport, "shop.beta.example", 0));
    const std::vector<std::string> tracking = engine.lineTexts();
    EXPECT_NE(std::find(tracking.begin(), tracking.end(), " Total                  4 hits"), tracking.end());

    // A site in the filter hides its records from the other items' counts.
    state.filterOn = 1;
    symbolAt(state, state.sites.items[1]).count = marked(symbolAt(state, state.sites.items[1]).count);
    recount(state);
    EXPECT_EQ(countsOf(state, kClient), (Counts{{"a.example.de", 1}, {"b.example.org", 1}, {"c.example.net", 2}}));
    EXPECT_EQ(state.statSites, 1);
}

// Two sites over two days that share a visitor (v1 visits both, twice one of
// them), a robot, and a record of no site.
struct DayAccess {
    const char* site;
    const char* host;
    const char* stamp;
    const char* path;
    const char* size;
    const char* agent;
};
const DayAccess kSharedVisitor[] = {
    {"www.alpha.example", "v1.example.de", "01/Mar/2026:10:00:00", "/index.html", "100", test::kChromeWindows},
    {"shop.beta.example", "v1.example.de", "01/Mar/2026:10:01:00", "/index.html", "200", test::kChromeWindows},
    {"www.alpha.example", "v2.example.org", "01/Mar/2026:10:02:00", "/a.html", "300", test::kChromeWindows},
    {"www.alpha.example", "v1.example.de", "02/Mar/2026:09:00:00", "/b.html", "400", test::kChromeWindows},
    {"shop.beta.example", "crawl.example.com", "02/Mar/2026:09:05:00", "/robots.txt", "50", test::kGooglebot},
    {"shop.beta.example", "v3.example.net", "02/Mar/2026:09:10:00", "/index.html", "600", test::kChromeWindows},
    {"-", "v3.example.net", "02/Mar/2026:09:20:00", "/x.html", "70", test::kChromeWindows},
};

std::string sharedVisitorLog() {
    std::string log;
    for (const DayAccess& a : kSharedVisitor) log += siteLine(a.site, a.host, a.stamp, a.path, a.size, "-", a.agent);
    return log;
}

// What a line of the sites report shows: hits, visitors and bytes, by site.
struct SiteFigures {
    int64_t hits, visitors, bytes;
    bool operator==(const SiteFigures&) const = default;
};
using SiteRows = std::vector<std::pair<std::string, SiteFigures>>;

int64_t numberOf(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return std::stoll(text);
}

// The item lines of a sites report in their order (" name hits visitors bytes  |]]]").
SiteRows siteRows(const std::vector<std::string>& lines) {
    SiteRows rows;
    for (const std::string& line : lines) {
        if (line.find("  |") == std::string::npos) continue;
        std::istringstream words(line);
        std::string name, hits, visitors, bytes;
        words >> name >> hits >> visitors >> bytes;
        rows.push_back({name, {numberOf(hits), numberOf(visitors), numberOf(bytes)}});
    }
    return rows;
}

TEST_F(Sites, TheSitesReportShowsHitsVisitorsAndBytesOfEachSite) {
    load(sharedVisitorLog());
    // The whole text, worked out by hand: v1 counts once on each site it visited.
    EXPECT_EQ(report(kSitesReport),
              (std::vector<std::string>{
                  " ",
                  " Site                   Hits  Visitors         Bytes",
                  " www.alpha.example         3         2           800  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
                  " shop.beta.example         3         3           850  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
                  " ",
                  " 2 items,             6 hits, filter is on.",
                  " ",
              }));
    const SiteRows all = {{"www.alpha.example", {3, 2, 800}}, {"shop.beta.example", {3, 3, 850}}};
    struct Case {
        const char* name;
        void (*set)(EngineState&);
        SiteRows rows;
    };
    const Case cases[] = {
        {"every record", [](EngineState&) {}, all},
        // Ranked by bytes, the columns stay.
        {"bytes", [](EngineState& s) { s.countBytes = 1; }, {all[1], all[0]}},
        {"by name", [](EngineState& s) { s.sortMode = kSortByName; }, {all[1], all[0]}},
        {"top 1", [](EngineState& s) { s.topSetting = 1; }, {all[0]}},
        // The robot's record is hidden: neither its hit, its bytes nor its visitor count.
        {"robots hidden", [](EngineState& s) { s.hideRobots = 1; },
         {{"www.alpha.example", {3, 2, 800}}, {"shop.beta.example", {2, 2, 800}}}},
        // The second day alone: v1 visits alpha once, v2 not at all.
        {"period",
         [](EngineState& s) {
             int64_t from = 0, to = 0;
             parsePeriodBound("2026-03-02", false, from);
             parsePeriodBound("2026-03-02", true, to);
             setPeriod(s, from, to);
         },
         {{"shop.beta.example", {2, 2, 650}}, {"www.alpha.example", {1, 1, 400}}}},
        // A visitor in the filter hides its records; with the filter off they count again.
        {"filtered visitor", [](EngineState& s) { addToFilter(s, "v2.example.org", 0); },
         {{"shop.beta.example", {3, 3, 850}}, {"www.alpha.example", {2, 1, 500}}}},
        {"filter off",
         [](EngineState& s) {
             addToFilter(s, "v2.example.org", 0);
             s.filterOn = 0;
         },
         all},
    };
    for (const Case& c : cases) {
        for (const int threads : {1, 2, 3, 4, 8}) {
            SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(threads) + " threads");
            test::Engine fresh;
            ASSERT_EQ(fresh.load(dir.write("shared.log", sharedVisitorLog())), "");
            fresh.state.walkThreads = static_cast<int16_t>(threads);
            fresh.state.walkPartItems = 3;
            c.set(fresh.state);
            recount(fresh.state);
            fresh.sink.lines.clear();
            runReportCommand(fresh.state, kSitesReport, "*", "*");
            const SiteRows rows = siteRows(fresh.lineTexts());
            EXPECT_EQ(rows, c.rows);
            // The hits column is the count each site is ranked by.
            for (const auto& [name, figures] : rows) {
                const SiteCount* counts =
                    countsOfSite(fresh.state.siteCounts, itemNamed(fresh.state, name.c_str(), kSite));
                ASSERT_NE(counts, nullptr) << name;
                EXPECT_EQ(counts->hits, figures.hits) << name;
            }
            // Made again in a walk of its own, they are the same.
            forgetSiteCounts(fresh.state);
            fresh.sink.lines.clear();
            runReportCommand(fresh.state, kSitesReport, "*", "*");
            EXPECT_EQ(siteRows(fresh.lineTexts()), c.rows);
        }
    }
}

// Links from the site's own further names count as no referral, the filter on or off.
TEST_F(Sites, OwnNamesAreNoReferrals) {
    load(logOf({}));
    for (const int16_t filterOn : {0, 1}) {
        state.filterOn = filterOn;
        setOwnNames(state, {"www.alpha.example", "https://shop.beta.example"});
        recount(state);
        EXPECT_EQ(countsOf(state, kSource), (Counts{{"http://www.news.example", 1}, {"https://www.search.example", 1}}))
            << filterOn;
        setOwnNames(state, {});
        recount(state);
        EXPECT_EQ(countsOf(state, kSource).size(), 5u) << filterOn;
    }
    EXPECT_FALSE(isOwnName(state, "http://WWW.Alpha.example"));
    setOwnNames(state, {"www.alpha.example"});
    EXPECT_TRUE(isOwnName(state, "http://WWW.Alpha.example"));
    EXPECT_TRUE(isOwnName(state, "https://www.alpha.example"));
    EXPECT_FALSE(isOwnName(state, "https://alpha.example"));
}

}  // namespace
}  // namespace quarvex
