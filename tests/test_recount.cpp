// The recount: exact hits or bytes under the filter, the kept load counts,
// the statistics registers and the per-group counters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/tables/symbol_table.h"
#include "reports/recount.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::Engine;
using test::logLine;
using test::ScratchDir;

// The time of day is fixed at 10:00:00, so the records of a test share one hour and the count of
// "10:00" adds up the whole log. The defaults stand for a good request of 1000 bytes without a
// referrer.
std::string access(const std::string& host, const std::string& date, const std::string& path,
                   const std::string& status = "200", const std::string& size = "1000",
                   const std::string& referrer = "-") {
    return logLine(host, date + ":10:00:00 +0100", "GET " + path + " HTTP/1.0", status, size,
                   "\"" + referrer + "\" \"Mozilla/4.0\"");
}

// statDays, statHits, statBytes, statFiles, statFileTypes, statCodes, statClients,
// statDomains, statDomTypes, statCountries, statAddresses, statUsers, statSources,
// statNewsGroups, statSearches, statKeywords.
std::vector<int64_t> registers(const EngineState& s) {
    // The order is relied on by position below: index 1 is statHits and index 2 is statBytes, and
    // two tests compare against a literal list of all sixteen values. A register added in the
    // middle would shift those.
    return {s.statDays,      s.statHits,      s.statBytes,     s.statFiles,     s.statFileTypes, s.statCodes,
            s.statClients,   s.statDomains,   s.statDomTypes,  s.statCountries, s.statAddresses, s.statUsers,
            s.statSources,   s.statNewsGroups, s.statSearches, s.statKeywords};
}

// One symbol's two counters, with a defaulted comparison so that whole snapshots can be compared
// as vectors.
struct CountAndLink {
    int64_t count;
    int32_t link;
    bool operator==(const CountAndLink&) const = default;
};

class Recount : public test::LogTest {
protected:
    void load(const std::string& log, const std::string& filter = "") {
        loadLog(log, filter);
    }
    // An unknown name is reported as a failure and then answered with symbol 0, so the test runs
    // on to its other checks instead of indexing with a negative number.
    const Symbol& symbol(const char* name) {
        const int32_t n = lookupText(state, name);
        EXPECT_GE(n, 0) << name;
        return symbolAt(state, n < 0 ? 0 : n);
    }
    int64_t count(const char* name) { return symbol(name).count; }
    int32_t link(const char* name) { return symbol(name).link; }
    // The snapshot runs in symbol number order, so two of them match position by position as long
    // as no symbol is added between.
    std::vector<CountAndLink> everySymbol() const {
        std::vector<CountAndLink> out;
        for (int32_t n = 0; n < state.symbols.symbolCount; ++n)
            out.push_back({symbolAt(state, n).count, symbolAt(state, n).link});
        return out;
    }
};

TEST_F(Recount, RunningTwiceGivesTheSameCountsAndStatistics) {
    const std::string own = "http://www.mysite.com/index.html";
    load(access("a.example.com", "10/Oct/2026", "/a.html", "200", "1000", "http://www.outside.com/find?q=red+shoes") +
             access("a.example.com", "10/Oct/2026", "/b.gif", "200", "2000", own) +
             access("b.example.org", "11/Oct/2026", "/a.html", "404", "1000", "http://www.other.com/?q=shoes") +
             logLine("10.0.0.7", "11/Oct/2026:10:00:00 +0100", "GET /b.gif HTTP/1.0", "200", "2000", "", "bob") +
             access("c.example.uk", "12/Oct/2026", "/a.html", "200", "1000", own),
         " 2000\n'shoes'\nb.example.org\n");
    // The four combinations run one after the other on the same state, so each recount starts from
    // counters that another mode left behind. A counter that was added to instead of rebuilt would
    // show in the values below or in the second run.
    for (int16_t filterOn : {1, 0}) {
        for (int16_t countBytes : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "filterOn " << filterOn << " countBytes " << countBytes);
            state.filterOn = filterOn;
            state.countBytes = countBytes;
            recount(state);
            const std::vector<CountAndLink> counts = everySymbol();
            const std::vector<int64_t> stats = registers(state);
            recount(state);
            EXPECT_EQ(everySymbol(), counts);
            EXPECT_EQ(registers(state), stats);
            // Filtered sizes and keywords keep their load counts, finalised.
            EXPECT_EQ(count(" 2000"), -2);
            EXPECT_EQ(count("'shoes'"), -1);
            EXPECT_EQ(count("'red'"), 1);
            EXPECT_EQ(count(":00:00"), 0);
            // A filtered symbol carries its count with a minus sign. This host has one record of
            // 1000 bytes, so it reads -1 in hits and -1000 in bytes, whether the filter is on or
            // off.
            EXPECT_EQ(count("b.example.org"), countBytes ? -1000 : -1);
        }
    }
}

TEST_F(Recount, FilteredSymbolsAreLeftOutOfEveryStatisticButDaysAndBytes) {
    // b.example.org hides its record; the filtered date and size hide nothing.
    load(access("a.example.com", "10/Oct/2026", "/a.html") +
             access("b.example.org", "11/Oct/2026", "/b.gif", "404", "2000") +
             access("a.example.com", "12/Oct/2026", "/a.html"),
         "b.example.org\n12/Oct/2026\n 2000\n");
    recount(state);
    // All three days are counted and the bytes are 1000 + 2000 + 1000, hidden record included. Two
    // records are visible, but the one on the filtered 12/Oct/2026 is left out of the hits, which
    // leaves 1. The other ones stand for /a.html, .html, status 200, the host, its domain and com.
    EXPECT_EQ(registers(state), (std::vector<int64_t>{3, 1, 4000, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(count("12/Oct/2026"), -1);
    // The file was asked for in the hidden record alone, so it stays known as a symbol but counts
    // nothing.
    EXPECT_EQ(count("/b.gif"), 0);

    state.filterOn = 0;
    recount(state);
    // With the filter off the filtered date counts again and the 404 record comes back, bringing a
    // second file, file type, status, host, domain and domain type. Days and bytes were complete
    // before and do not move.
    EXPECT_EQ(registers(state), (std::vector<int64_t>{3, 3, 4000, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(count("/b.gif"), 1);
}

TEST_F(Recount, AHiddenRecordCountsOnlyForItsFilteredSymbols) {
    load(access("a.example.com", "10/Oct/2026", "/a.html") + access("b.example.com", "11/Oct/2026", "/a.html"),
         "b.example.com\n");
    recount(state);
    // The second record is hidden by its host. It still counts for that host, as -1, but adds
    // nothing to its file, date or hour, which the checks below show.
    EXPECT_EQ(count("b.example.com"), -1);
    EXPECT_EQ(count("/a.html"), 1);
    EXPECT_EQ(count("10/Oct/2026"), 1);
    EXPECT_EQ(count("11/Oct/2026"), 0);
    EXPECT_EQ(count("10:00"), 1);

    state.filterOn = 0;
    recount(state);
    // Switching the filter off does not lift the minus sign: the symbol is still marked as
    // filtered, while the record now counts for its other symbols too.
    EXPECT_EQ(count("b.example.com"), -1);
    EXPECT_EQ(count("/a.html"), 2);
    EXPECT_EQ(count("11/Oct/2026"), 1);
    EXPECT_EQ(count("10:00"), 2);
}

TEST_F(Recount, ByteModeCountsTheSizesOfEachDay) {
    // The last record has "-" for its size and adds no bytes, though it is a hit like the others.
    // So 11/Oct/2026 comes to 700 from two records, and /a.html to 1000 + 700 + 0.
    load(access("a.example.com", "10/Oct/2026", "/a.html", "200", "1000") +
         access("a.example.com", "10/Oct/2026", "/b.html", "200", "1500") +
         access("b.example.com", "11/Oct/2026", "/a.html", "200", "700") +
         access("b.example.com", "11/Oct/2026", "/a.html", "200", "-"));
    recount(state);
    const std::vector<int64_t> hitStats = registers(state);
    EXPECT_EQ(count("10/Oct/2026"), 2);
    EXPECT_EQ(hitStats[2], 3200);

    state.countBytes = 1;
    recount(state);
    EXPECT_EQ(count("10/Oct/2026"), 2500);
    EXPECT_EQ(count("11/Oct/2026"), 700);
    EXPECT_EQ(count("10:00"), 3200);
    EXPECT_EQ(count("/a.html"), 1700);
    EXPECT_EQ(count("b.example.com"), 700);
    // Sizes keep the number of records that used them.
    EXPECT_EQ(count(" 1000"), 1);
    EXPECT_EQ(state.statBytes, 3200);
    EXPECT_EQ(state.statHits, 3200);
    std::vector<int64_t> withoutHits = registers(state);
    // In byte mode statHits holds bytes, here 3200. Putting the hit value back in that one slot
    // shows that no other register depends on the mode.
    withoutHits[1] = hitStats[1];
    EXPECT_EQ(withoutHits, hitStats);
}

TEST_F(Recount, GroupCountersHoldMinusTheCountedMembers) {
    load(access("a.example.com", "10/Oct/2026", "/x.gif") + access("a.example.com", "10/Oct/2026", "/y.gif") +
             access("b.example.net", "10/Oct/2026", "/z.html") + access("c.example.uk", "10/Oct/2026", "/z.html") +
             access("d.other.com", "10/Oct/2026", "/z.html"),
         "/x.gif\n/y.gif\n");
    recount(state);
    // Every .gif file is filtered: the type shows 0 while the filter is on.
    EXPECT_EQ(link(".gif"), 0);
    // Members are counted and not their hits: /z.html was requested three times but is one file,
    // so its type holds -1.
    EXPECT_EQ(link(".html"), -1);
    // a.example.com only asked for filtered files, so example.com counts nothing.
    EXPECT_EQ(link("com"), -1);
    EXPECT_EQ(link("net"), -1);
    EXPECT_EQ(link("uk"), -1);
    EXPECT_EQ(state.statFileTypes, 1);

    state.filterOn = 0;
    recount(state);
    EXPECT_EQ(link(".gif"), -2);
    EXPECT_EQ(link(".html"), -1);
    // Both example.com and other.com count now, because a.example.com's two requests are no longer
    // hidden. The .gif type likewise gets its two files back.
    EXPECT_EQ(link("com"), -2);
    EXPECT_EQ(state.statFileTypes, 2);
}

}  // namespace
}  // namespace quarvex
