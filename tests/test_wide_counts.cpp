// Counts of 10,000,000,000 and more widen the number column of their whole
// report, so that every line keeps its numbers and bars aligned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/tracking_report.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

class WideCountTest : public test::LogTest {
protected:
    void SetUp() override {
        // Five responses of 2,147,483,647 bytes: 10,737,418,235 bytes for /big.
        std::string log;
        for (int i = 0; i < 5; ++i)
            log += test::logLine("a.example.de", "10/Oct/2026:13:0" + std::to_string(i) + ":00 +0100",
                                 "GET /big HTTP/1.0", "200", "2147483647");
        log += test::logLine("b.example.de", "11/Oct/2026:13:00:00 +0100", "GET /small HTTP/1.0", "200", "100");
        loadLog(log);
        state.countBytes = 1;
        recount(state);
    }
    std::vector<std::string> report(int number) {
        engine.sink.clearReport();
        runReportCommand(state, number, "*", "*");
        return engine.lineTexts();
    }
};

// The column where each line's text ends before `marker`, for the lines that hold it.
std::vector<size_t> columnsBefore(const std::vector<std::string>& lines, const std::string& marker) {
    std::vector<size_t> columns;
    for (const auto& line : lines)
        if (const size_t at = line.find(marker); at != std::string::npos) columns.push_back(at);
    return columns;
}

TEST_F(WideCountTest, SummaryLinesKeepOneNumberColumn) {
    for (int number : {kFilesReport, kDaysReport, kVisitorsReport}) {
        const std::vector<std::string> lines = report(number);
        const std::vector<size_t> bars = columnsBefore(lines, "  |");
        ASSERT_EQ(bars.size(), 2u) << number;
        EXPECT_EQ(bars[0], bars[1]) << number << ": " << lines[1] << " / " << lines[2];
        EXPECT_NE(lines[1].find("10,737,418,235  |"), std::string::npos) << lines[1];
    }
}

TEST_F(WideCountTest, TrackingRowsShareTheColumnOfTheirTotal) {
    engine.sink.clearReport();
    ASSERT_TRUE(showTracking(state, kFilesReport, "/big", 0));
    const std::vector<std::string> lines = engine.lineTexts();
    const std::vector<size_t> ends = columnsBefore(lines, "0,737,418,235");
    // The day of /big and the total line.
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0], ends[1]);
}

TEST_F(WideCountTest, GeneralFiguresShareOneColumn) {
    const std::vector<std::string> lines = report(kGeneralReport);
    // Every figure line ends its number at the same column.
    std::vector<size_t> ends;
    for (const std::string& line : lines) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos || line.find("Log file") != std::string::npos ||
            line.find("Domain name") != std::string::npos)
            continue;
        const size_t last = line.find_last_of("0123456789");
        if (last == std::string::npos) continue;
        // The loading time's hundredths stand where the other figures end.
        ends.push_back(last);
    }
    ASSERT_GT(ends.size(), 10u);
    for (size_t end : ends) EXPECT_EQ(end, ends[0]);
}

}  // namespace
}  // namespace quarvex
