// The command-line front end: output, exit statuses and options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/test_support.h"

namespace quarvex {
namespace {

using test::CliRun;
using test::logLine;
using test::runCli;
using test::ScratchDir;

std::string sampleLog() {
    return logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /index.html HTTP/1.0", "200", "1000",
                   "\"http://www.example.com/start.html\" \"Agent\"") +
           logLine("pc1.example.de", "10/Oct/2026:13:56:10 +0100", "GET /about.html HTTP/1.0", "200", "2000",
                   "\"http://www.example.com/index.html\" \"Agent\"") +
           logLine("10.0.0.7", "11/Oct/2026:09:00:00 +0100", "GET /index.html HTTP/1.0", "404", "-");
}

TEST(Cli, LoadFailureExitsOneWithTheEngineLines) {
    ScratchDir dir;
    const std::string missing = dir.file("missing.log");
    CliRun run = runCli(dir, {missing});
    EXPECT_EQ(run.status, 1);
    const std::string message = "File \"" + missing + "\" does not exist.";
    EXPECT_EQ(run.out, " \n" + message + "\n");
    EXPECT_NE(run.err.find(message), std::string::npos);

    CliRun empty = runCli(dir, {dir.write("empty.log", "")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.out, " \nFile is empty.\n");
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitsTwoWithTheUsageText) {
    ScratchDir dir;
    std::vector<std::string> args = GetParam().args;
    for (auto& arg : args)
        if (arg == "LOG") arg = dir.write("a.log", sampleLog());
    CliRun run = runCli(dir, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage: quarvex-cli"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Options, CliUsage,
    ::testing::Values(UsageCase{"no_log", {}}, UsageCase{"unknown_option", {"--colour", "LOG"}},
                      UsageCase{"width_too_small", {"--width", "20", "LOG"}},
                      UsageCase{"unknown_report", {"--report", "weather", "LOG"}},
                      UsageCase{"bad_sort", {"--sort", "sideways", "LOG"}},
                      UsageCase{"item_without_colon", {"--history", "visitors", "LOG"}},
                      UsageCase{"subset_without_history", {"--subset", "3:/a", "LOG"}},
                      UsageCase{"missing_value", {"LOG", "--top"}},
                      UsageCase{"log_format_without_client", {"--log-format", "%t \"%r\" %>s", "LOG"}},
                      UsageCase{"log_format_with_adjacent_fields", {"--log-format", "%h%l %t \"%r\" %>s", "LOG"}},
                      UsageCase{"log_format_unclosed_header", {"--log-format", "%h %{Referer", "LOG"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, NoGoodRecordExitsFourWithTheFormatThePresetsAndTheFirstBadLine) {
    ScratchDir dir;
    const std::string longAgent(300, 'x');
    const std::string vhost = "www.example.com:80 " + logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100",
                                                             "GET /index.html HTTP/1.0", "200", "1000",
                                                             "\"-\" \"" + longAgent + "\"");
    const std::string path = dir.write("vhost.log", vhost + vhost);
    CliRun run = runCli(dir, {"--log-format", "nginx", path});
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("no record of \"" + path + "\" could be read in the format nginx\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("presets that read some of the first lines: vhost_combined\n"), std::string::npos);
    EXPECT_NE(run.err.find("first bad line: " + vhost.substr(0, 200) + "\n"), std::string::npos) << run.err;

    CliRun none = runCli(dir, {dir.write("junk.log", "junk\nmore junk\n")});
    EXPECT_EQ(none.status, 4);
    EXPECT_NE(none.err.find("in the format Common/combined\n"), std::string::npos) << none.err;
    EXPECT_NE(none.err.find("first lines: none\n"), std::string::npos) << none.err;
    EXPECT_NE(none.err.find("first bad line: junk\n"), std::string::npos) << none.err;
}

TEST(Cli, ManyBadRecordsGiveOneWarningLine) {
    ScratchDir dir;
    struct Case {
        int good;
        int bad;
        bool warned;
    };
    for (const Case& c : {Case{9, 1, false}, Case{8, 1, true}, Case{10, 0, false}}) {
        std::string log;
        for (int i = 0; i < c.bad; ++i) log += "broken line " + std::to_string(i) + "\n";
        for (int i = 0; i < c.good; ++i)
            log += logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /" + std::to_string(i) + " HTTP/1.0");
        CliRun run = runCli(dir, {dir.write("some.log", log)});
        EXPECT_EQ(run.status, 0);
        const std::string warning = "quarvex-cli: warning: " + std::to_string(c.bad) + " of " +
                                    std::to_string(c.good + c.bad) + " records are bad; the first: broken line 0\n";
        EXPECT_EQ(run.err == warning, c.warned) << run.err;
        EXPECT_NE(run.out.find(" No. bad records: "), std::string::npos) << "the report is printed";
    }
}

TEST(Cli, KindsListTheReportsWithTheirCounts) {
    ScratchDir dir;
    CliRun run = runCli(dir, {"--kinds", dir.write("a.log", sampleLog())});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "General\nDays\t2\nHours\t24\nWeb Files\t2\nFile Types\t1\nFile Codes\t2\nVisitors\t1\nDomains\t1\n"
              "Dom Types\t0\nCountries\t1\nUnknowns\t1\nUsernames\t0\nReferrals\t0\nNewsgroup\t0\nSearches\t0\n"
              "Keywords\t0\nFilter (ON)\n");
}

TEST(Cli, ReportLinesArePrintedAsWrittenWithTitleAndTags) {
    ScratchDir dir;
    CliRun run = runCli(dir, {"--title", "--tags", "--report", "codes", dir.write("a.log", sampleLog())});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              std::string("Web File Access Code\n0\t \n") +
              "0\t 200  Success: OK" + std::string(22, ' ') + "2  |" + std::string(30, ']') + "\n"
              "0\t 404  Failure: File not found" + std::string(10, ' ') + "1  |" + std::string(15, ']') + "\n"
              "0\t \n"
              "0\t 2 items,             3 hits, filter is on.\n"
              "0\t \n");
}

TEST(Cli, UnknownItemOfAHistoryExitsThree) {
    ScratchDir dir;
    const std::string log = dir.write("a.log", sampleLog());
    CliRun unknown = runCli(dir, {"--history", "visitors:nobody.example.com", log});
    EXPECT_EQ(unknown.status, 3);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("nobody.example.com"), std::string::npos);
    CliRun noHistory = runCli(dir, {"--history", "hours:13:00", log});
    EXPECT_EQ(noHistory.status, 3);
    EXPECT_EQ(noHistory.out, "");
    CliRun noTracking = runCli(dir, {"--tracking", "days:10/Oct/2026", log});
    EXPECT_EQ(noTracking.status, 3);
}

TEST(Cli, HistoryOfAVisitor) {
    ScratchDir dir;
    CliRun run = runCli(dir, {"--history", "visitors:pc1.example.de", dir.write("a.log", sampleLog())});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              " \n"
              "Total number of hits =             2 \n"
              " \n"
              "10/Oct/2026  pc1.example.de  \n"
              "             13:55:36  0:34  200     1000  /index.html    \n"
              "             13:56:10 ?????  200     2000  /about.html    \n"
              " \n"
              "/*----------------- End of History Report -----------------*/ \n"
              " \n");
}

}  // namespace
}  // namespace quarvex
