// The command-line front end: output, exit statuses and options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/test_support.h"

namespace quarvex {
namespace {

using test::logLine;
using test::ScratchDir;

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CliRun runCli(const ScratchDir& dir, const std::vector<std::string>& args) {
    std::string command = quote(QUARVEX_CLI_PATH);
    for (const auto& arg : args) command += " " + quote(arg);
    const std::string out = dir.file("stdout.txt");
    const std::string err = dir.file("stderr.txt");
    command += " >" + quote(out) + " 2>" + quote(err) + " </dev/null";
    CliRun run;
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = test::readFile(out);
    run.err = test::readFile(err);
    return run;
}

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
                      UsageCase{"agent_rules_without_file", {"LOG", "--agent-rules"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, HideRobotsAndAgentRules) {
    ScratchDir dir;
    const std::string log = dir.write("a.log", sampleLog() + logLine("crawl.example.com", "11/Oct/2026:09:10:00 +0100",
                                                                      "GET /index.html HTTP/1.0", "200", "500",
                                                                      "\"-\" \"ExampleBot/1.0\""));
    CliRun shown = runCli(dir, {"--report", "general", log});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out.find("robots hidden"), std::string::npos);
    EXPECT_NE(shown.out.find(" No. of hits:                        4 * "), std::string::npos);
    CliRun hidden = runCli(dir, {"--hide-robots", "--report", "general", log});
    ASSERT_EQ(hidden.status, 0) << hidden.err;
    EXPECT_NE(hidden.out.find(" * With robots hidden: 1 robot records left out.\n"), std::string::npos);
    EXPECT_NE(hidden.out.find(" No. of hits:                        3 * "), std::string::npos);
    CliRun robots = runCli(dir, {"--report", "robots", log});
    EXPECT_NE(robots.out.find(" ExampleBot "), std::string::npos);
    CliRun noRules = runCli(dir, {"--agent-rules", dir.file("none.yaml"), "--report", "robots", log});
    ASSERT_EQ(noRules.status, 0) << noRules.err;
    EXPECT_NE(noRules.out.find(" The agent rules file " + dir.file("none.yaml") + " cannot be read. \n"),
              std::string::npos);
}

TEST(Cli, KindsListTheReportsWithTheirCounts) {
    ScratchDir dir;
    CliRun run = runCli(dir, {"--kinds", dir.write("a.log", sampleLog())});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "General\nDays\t2\nHours\t24\nWeb Files\t2\nFile Types\t1\nFile Codes\t2\nVisitors\t1\nDomains\t1\n"
              "Dom Types\t0\nCountries\t1\nUnknowns\t1\nUsernames\t0\nReferrals\t0\nNewsgroup\t0\nSearches\t0\n"
              "Keywords\t0\nFilter (ON)\nAgents\t1\nBrowsers\t1\nSystems\t1\nRobots\t0\n");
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
