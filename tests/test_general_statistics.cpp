/*
 * Checks the general statistics page line by line, first against an EngineState whose figures are
 * set by hand, then against one filled by a real load and recount. The fixture ties its sink to
 * the state and starts the symbol table and placeholders; a test then changes some fields, and
 * show() runs the report and returns the text that reached the sink. Most lines are found by a
 * fixed index, so a line added to the page moves many expectations. A page without an own site has
 * 42 lines; the domain line and the warning each add two, themselves and a blank.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/tables/symbol_table.h"
#include "output/item_sink.h"
#include "reports/general_statistics.h"
#include "reports/recount.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

// The separator with its leading blank. The page carries it three times: after the log file, after
// the history space and after the bounce rate.
const std::string kRule = " ___________________________________________________________";

// The figures of a load and a recount, entered by hand.
class GeneralStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The report writes through state.sink, so the sink is tied to the state before anything
        // else. The two start calls come before a test interns a text of its own.
        state.sink = &sink;
        startSymbols(state);
        startPlaceholders(state);
        state.logFileName = "/logs/access.log";
        state.fileSize = 1000000;
        state.lineCount = 10;
        state.badRecords = 5;
        // 2 seconds and 50 hundredths are 250 hundredths, which gives a round rate: 1,000,000 /
        // 250 = 4,000, times 100 = 400,000 bytes/sec.
        state.loadSeconds = 2;
        state.loadHundredths = 50;
        state.symbolSpace = 12345;
        // The page shows one item less than this count: 101 here, 100 on the line "History items".
        state.history.itemCount = 101;
        state.historySpace = 400;
        // Four days divide both totals evenly: 5,000,000 / 4 = 1,250,000 bytes/day and 1,000 / 4 =
        // 250 hits/day.
        state.statDays = 4;
        state.statBytes = 5000000;
        state.statHits = 1000;
        // The counts run down from 7 to 1, so two fields that changed places on the page would
        // show up at once.
        state.statClients = 7;
        state.statDomains = 6;
        state.statAddresses = 5;
        state.statCountries = 4;
        state.statSources = 3;
        state.statUsers = 2;
        state.statFiles = 1;
        // A leftover character, so that the 0 expected after the report proves that the report
        // itself empties the buffer.
        state.lineBuffer[0] = 'x';
    }

    // Copies the texts out of the sink, so the result stays valid when a test clears the sink and
    // shows the page again.
    std::vector<std::string> show() {
        showGeneralStatistics(state);
        std::vector<std::string> out;
        for (const auto& line : sink.lines) out.push_back(line.text);
        return out;
    }

    // The first line that starts with `label` and ends with `ending`.
    static std::string line(const std::vector<std::string>& lines, const std::string& label,
                            const std::string& ending) {
        // The size check comes before the subtraction, because the sizes are unsigned and an
        // ending longer than the line would wrap round to a huge position.
        for (const auto& l : lines)
            if (l.compare(0, label.size(), label) == 0 && l.size() >= ending.size() &&
                l.compare(l.size() - ending.size(), ending.size(), ending) == 0)
                return l;
        // A text instead of a failure, so that a test can also expect a line to be missing.
        return "(no such line)";
    }

    EngineState state;
    ItemSink sink;
};

TEST_F(GeneralStatisticsTest, WholePageLineByLine) {
    state.ownSiteSource = internText(state, "http://www.korvane-example.com");
    // This line is not among the expected ones: the report has to clear the sink before it writes.
    sink.addLine("an earlier report");
    // Label, figure and unit are separate literals that the compiler joins, which keeps the figure
    // column of 13 characters visible. SetUp enters no 350 symbol names, so that line has to be
    // adapted when the number of names in a fresh table changes.
    const std::vector<std::string> expected = {
        " ",
        " Domain name:  www.korvane-example.com ",
        " ",
        " Log file:     /logs/access.log ",
        kRule,
        " ",
        " File size:              " "    1,000,000" " bytes",
        " No. of records:         " "           10" " records",
        " No. bad records:        " "            5" " records",
        " ",
        " Loading time:        " "            2" ".50 seconds",
        " Rate:                   " "      400,000" " bytes/sec",
        " ",
        " Symbol names:           " "          350" " ",
        " Symbol space:           " "       12,345" " bytes",
        " ",
        " History items:          " "          100" " ",
        " History space:          " "          400" " bytes",
        kRule,
        " ",
        " Total no. of days:      " "            4" " ",
        " Total bytes trans:      " "    5,000,000" " bytes",
        " Rate:                   " "    1,250,000" " bytes/day",
        " ",
        " No. of hits:            " "        1,000" " * ",
        " Rate:                   " "          250" " hits/day * ",
        " ",
        " No. unique clients:     " "            7" " * ",
        " No. unique domains:     " "            6" " * ",
        " No. IP addresses:       " "            5" " * ",
        " No. countries:          " "            4" " * ",
        " No. referring sites:    " "            3" " * ",
        " No. user names:         " "            2" " * ",
        " No. files accessed:     " "            1" " * ",
        " ",
        // No history: no visits.
        " No. of visits:          " "            0" " * ",
        " Pages per visit:        " "         0.00" " * ",
        " Visit length:           " "         0:00" " (min:s) * ",
        " Bounce rate:            " "         0.00" " % * ",
        kRule,
        " ",
        " * With filter on.",
        " ",
        " ",
    };
    EXPECT_EQ(show(), expected);
    EXPECT_EQ(state.lineBuffer[0], 0);
    // The report writes back to this field when the loading time is zero, so a normal time is
    // checked to stay as it was.
    EXPECT_EQ(state.loadHundredths, 50);
}

TEST_F(GeneralStatisticsTest, NoDomainLineWithoutOwnSite) {
    const auto lines = show();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(lines[1], " Log file:     /logs/access.log ");
    for (const auto& l : lines) EXPECT_EQ(l.find("Domain name"), std::string::npos);
    EXPECT_EQ(lines.size(), 42u);
}

TEST_F(GeneralStatisticsTest, DomainNameSkipsTheSchemeWhateverItIs) {
    const struct {
        const char* source;
        const char* line;
    } cases[] = {
        {"http://www.example.com", " Domain name:  www.example.com "},
        {"https://www.example.com", " Domain name:  www.example.com "},
        {"android-app://com.example.app", " Domain name:  com.example.app "},
        {"file://", " Domain name:   "},
        {"news:comp.infosystems.www.servers", " Domain name:  comp.infosystems.www.servers "},
        {"news:x", " Domain name:  x "},
        // Without a scheme: shown whole.
        {"www.example.com", " Domain name:  www.example.com "},
        {"www.example.com.:80", " Domain name:  www.example.com.:80 "},
        {"h", " Domain name:  h "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        sink.clearReport();
        state.ownSiteSource = internText(state, c.source);
        EXPECT_EQ(show()[1], c.line);
    }
}

TEST_F(GeneralStatisticsTest, WarningWhenMoreThanHalfTheRecordsAreBad) {
    // The share must be strictly above one half: 5 of 10 gives no warning, 6 of 10 does. Odd
    // counts are not rounded in favour of the file, as 2 of 3 warns and 1 of 3 does not, and an
    // empty log with 0 of 0 stays quiet.
    const struct {
        int32_t records;
        int32_t bad;
        bool warning;
    } cases[] = {{10, 5, false}, {10, 6, true}, {1, 1, true}, {0, 0, false}, {3, 2, true}, {3, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bad << " of " << c.records);
        sink.clearReport();
        state.lineCount = c.records;
        state.badRecords = c.bad;
        const auto lines = show();
        ASSERT_GE(lines.size(), 10u);
        // The warning stands between the bad records and the loading time, which moves from index
        // 8 to 10.
        if (c.warning) {
            EXPECT_EQ(lines[8], " WARNING: This file format is not recognized by Quarvex.");
            EXPECT_EQ(lines[9], " ");
            EXPECT_EQ(lines.size(), 44u);
        } else {
            EXPECT_EQ(lines[8], " Loading time:        " "            2" ".50 seconds");
            EXPECT_EQ(lines.size(), 42u);
        }
    }
}

TEST_F(GeneralStatisticsTest, ZeroLoadingTimeCountsAsOneHundredth) {
    // Zero would be the divisor of the rate. With one hundredth instead, 1234 / 1 * 100 gives
    // 123,400.
    state.loadSeconds = 0;
    state.loadHundredths = 0;
    state.fileSize = 1234;
    const auto lines = show();
    EXPECT_EQ(lines[8], " Loading time:        " "            0" ".01 seconds");
    EXPECT_EQ(lines[9], " Rate:                   " "      123,400" " bytes/sec");
    // The replacement is stored in the state and not just used for the page.
    EXPECT_EQ(state.loadHundredths, 1);
}

TEST_F(GeneralStatisticsTest, ByteRateDividesFirstInSixtyFourBits) {
    // The size is divided by the hundredths and then multiplied by 100, so the fraction is lost
    // early: 142 * 100 = 14,200, where multiplying first would give 14,271. The last case has
    // 123,405 hundredths for 100 bytes and comes out as 0.
    const struct {
        int64_t fileSize;
        int32_t seconds;
        int32_t hundredths;
        const char* loading;
        const char* rate;
    } cases[] = {
        {1000000, 2, 50, "            2.50", "      400,000"},
        {999, 0, 7, "            0.07", "       14,200"},  // 999 / 7 = 142
        {5000000000, 1, 0, "            1.00", "5,000,000,000"},
        // A rate that needs more room widens the column, the loading time's too.
        {3000000000, 0, 1, "              0.01", "300,000,000,000"},
        {100, 1234, 5, "        1,234.05", "            0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        sink.clearReport();
        state.fileSize = c.fileSize;
        state.loadSeconds = c.seconds;
        state.loadHundredths = c.hundredths;
        const auto lines = show();
        EXPECT_EQ(lines[8], std::string(" Loading time:        ") + c.loading + " seconds");
        EXPECT_EQ(lines[9], std::string(" Rate:                   ") + c.rate + " bytes/sec");
    }
}

TEST_F(GeneralStatisticsTest, NoDaysDividesTheDailyRatesByOne) {
    // With no days the totals appear undivided as daily rates, while the line of the days still
    // says 0.
    state.statDays = 0;
    state.statBytes = 5000;
    state.statHits = 70;
    const auto lines = show();
    EXPECT_EQ(lines[18], " Total no. of days:      " "            0" " ");
    EXPECT_EQ(lines[20], " Rate:                   " "        5,000" " bytes/day");
    EXPECT_EQ(lines[23], " Rate:                   " "           70" " hits/day * ");
}

TEST_F(GeneralStatisticsTest, ByteModeChangesTheTrafficLabelsOnly) {
    // In this mode statHits holds bytes, so 4,000,000 over four days is 1,000,000 bytes/day. The
    // lines of the total bytes above keep their wording.
    state.countBytes = 1;
    state.statHits = 4000000;
    const auto lines = show();
    EXPECT_EQ(lines[19], " Total bytes trans:      " "    5,000,000" " bytes");
    EXPECT_EQ(lines[22], " No. of bytes:           " "    4,000,000" " * ");
    EXPECT_EQ(lines[23], " Rate:                   " "    1,000,000" " bytes/day * ");
    EXPECT_EQ(line(lines, " No. of hits:", " * "), "(no such line)");
}

TEST_F(GeneralStatisticsTest, FootnoteSaysWhetherTheFilterWasOn) {
    EXPECT_EQ(show()[39], " * With filter on.");
    sink.clearReport();
    state.filterOn = 0;
    EXPECT_EQ(show()[39], " * With filter off.");
}

TEST_F(GeneralStatisticsTest, ValuesBeyondThirtyTwoBitsAreShownWhole) {
    // Both sizes exceed 32 bits. The 14 characters of 12,000,000,000 set the column, so the file
    // size gets one leading blank; the daily rate is 12,000,000,000 / 4.
    state.fileSize = 6000000000;
    state.statBytes = 12000000000;
    const auto lines = show();
    // The widest figure widens the column of all of them.
    EXPECT_EQ(lines[4], " File size:              " " 6,000,000,000" " bytes");
    EXPECT_EQ(lines[19], " Total bytes trans:      " "12,000,000,000" " bytes");
    EXPECT_EQ(lines[20], " Rate:                   " " 3,000,000,000" " bytes/day");
}

TEST_F(GeneralStatisticsTest, VeryLongLogFileNameIsCutToTheLineBuffer) {
    state.logFileName = "/" + std::string(5000, 'p');
    const auto lines = show();
    // The label takes 15 characters and the slash one, which makes the 16; one more place is kept
    // for the closing zero. The blank that normally ends the line is cut off too.
    EXPECT_EQ(lines[1], " Log file:     /" + std::string(kLineBufferSize - 1 - 16, 'p'));
}

// Each figure carries the name and unit its line shows, for a page read by people.
TEST_F(GeneralStatisticsTest, FiguresCarryTheWordsAndUnitOfTheirLine) {
    // Without an active period there would be no "period_from" figure to find.
    state.period.active = true;
    show();
    struct Case {
        const char *key, *words, *unit;
    };
    // Two figures carry the word "Rate", so they are looked up by key. The unit leaves out the " *
    // " that the text line shows after it.
    for (const Case& c : {Case{"log_file", "Log file", ""}, Case{"period_from", "Period from", ""},
                          Case{"file_size", "File size", "bytes"}, Case{"records", "No. of records", "records"},
                          Case{"loading_hundredths", "Loading time", "hundredths of a second"},
                          Case{"load_rate", "Rate", "bytes/sec"}, Case{"hits_per_day", "Rate", "hits/day"},
                          Case{"clients", "No. unique clients", ""}, Case{"visit_length", "Visit length", "min:s"},
                          Case{"bounce_percent", "Bounce rate", "%"}, Case{"filter", "Filter", ""}}) {
        // field() can give a null pointer, so it is tested before the text is read.
        const auto figure = std::find_if(sink.items.begin(), sink.items.end(), [&](const StoredItem& item) {
            return item.field("name") && item.field("name")->text == c.key;
        });
        ASSERT_NE(figure, sink.items.end()) << c.key;
        EXPECT_EQ(figure->words, c.words) << c.key;
        EXPECT_EQ(figure->unit, c.unit) << c.key;
    }
    for (const StoredItem& item : sink.items) EXPECT_FALSE(item.words.empty()) << item.field("name")->text;
}

// A real load fills the file figures and the own site.
TEST(GeneralStatisticsLoaded, DomainLineOnlyWhenTheLogHasReferrers) {
    // Two accesses without a referrer, so no site can become the own one; the third access below
    // brings a single referrer, which is enough.
    const std::string plain = test::logLine("a.example.com", "01/Mar/2026:10:00:00 +0100", "GET /a.html HTTP/1.0") +
                              test::logLine("a.example.com", "01/Mar/2026:10:00:09 +0100", "GET /b.html HTTP/1.0");
    const std::string referred =
        plain + test::logLine("b.example.com", "01/Mar/2026:10:01:00 +0100", "GET /c.html HTTP/1.0", "200", "500",
                              "\"http://www.korvane-example.com/a.html\" \"Mozilla/4.0\"");
    const struct {
        const std::string* content;
        const char* domainLine;  // nullptr: none
        const char* records;
    } cases[] = {
        {&plain, nullptr, "            2"},
        {&referred, " Domain name:  www.korvane-example.com ", "            3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        test::ScratchDir dir;
        test::Engine engine;
        const std::string path = dir.write("access.log", *c.content);
        ASSERT_EQ(engine.load(path), "");
        // The load alone does not give the figures of the page; the report is shown after the
        // recount, on a cleared sink.
        recount(engine.state);
        engine.sink.clearReport();
        showGeneralStatistics(engine.state);
        const auto lines = engine.lineTexts();
        ASSERT_GE(lines.size(), 9u);
        // Moves past the optional domain lines, so the checks below work for both logs. After the
        // log file line it stands on the separator, hence at + 3 for the records.
        size_t at = 0;
        if (c.domainLine) {
            EXPECT_EQ(lines[at++], " ");
            EXPECT_EQ(lines[at++], c.domainLine);
        }
        EXPECT_EQ(lines[at++], " ");
        EXPECT_EQ(lines[at++], " Log file:     " + path + " ");
        EXPECT_EQ(lines[at + 3], std::string(" No. of records:         ") + c.records + " records");
        EXPECT_EQ(lines[at + 4], " No. bad records:        " "            0" " records");
        EXPECT_EQ(engine.state.lineBuffer[0], 0);
    }
}

}  // namespace
}  // namespace quarvex
