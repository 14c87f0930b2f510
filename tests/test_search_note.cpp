// The closing note of the searches and keywords reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/search_note.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

const std::string kNote = " Search engines referred visitors, but without the search words: the engines send none.";

// Host, time and page are the same in all records, so the referrer is the one thing that decides
// between the cases.
std::string referred(const std::string& referrer) {
    return test::logLine("a.example.com", "01/Mar/2026:09:00:00 +0100", "GET /a.html HTTP/1.0", "200", "10",
                         "\"" + referrer + "\" \"Mozilla/4.0\"");
}

TEST(SearchNote, EndsTheSearchReportsWhenEngineReferrersCarryNoQuery) {
    // An engine is recognised by a whole label of the host name: "google" counts under any ending,
    // even in google.example.org.evil, but "bingo" is not "bing". One referrer with a search
    // phrase is enough to keep the note away.
    const struct {
        const char* referrer;
        bool note;
    } cases[] = {
        {"http://www.google.com/", true},
        {"https://www.google.co.uk/", true},
        {"https://duckduckgo.com/", true},
        {"http://www.bing.com/search?q=web+log", false},  // a phrase: nothing to explain
        {"http://www.bingo.com/", false},                 // not an engine's label
        {"http://google.example.org.evil/", true},
        {"http://www.example.org/links.html", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.referrer);
        test::ScratchDir dir;
        test::Engine engine;
        // The site's own links come first so that the case is not the own site.
        const std::string own = referred("http://www.own.example/");
        ASSERT_EQ(engine.load(dir.write("access.log", own + own + referred(c.referrer))), "");
        recount(engine.state);
        EXPECT_EQ(searchEnginesWithoutQueries(engine.state), c.note);
        for (int report : {kSearchesReport, kKeywordsReport}) {
            // Without clearing, the second report would follow the first in the sink, and the
            // first one's note would be counted again.
            engine.sink.clearReport();
            runReportCommand(engine.state, report, "*", "*");
            const std::vector<std::string> lines = engine.lineTexts();
            EXPECT_EQ(lines.back() == kNote, c.note) << report;
            // The check of the last line alone would miss a note that is printed twice or stands
            // further up in the report.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), kNote), c.note ? 1 : 0) << report;
        }
    }
}

}  // namespace
}  // namespace quarvex
