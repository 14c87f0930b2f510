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
using test::readFile;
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
    // From the scratch folder, so that relative log names work.
    std::string command = "cd " + quote(dir.path()) + " && " + quote(QUARVEX_CLI_PATH);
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

TEST(Cli, LoadFailureExitsOneWithTheMessageOnStandardErrorOnly) {
    ScratchDir dir;
    const std::string missing = dir.file("missing.log");
    CliRun run = runCli(dir, {missing});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quarvex-cli: File \"" + missing + "\" does not exist.\n");

    CliRun empty = runCli(dir, {dir.write("empty.log", "")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "quarvex-cli: File is empty.\n");
}

// More visitors than the standard symbol table holds: the load fails on a limit
// that --capacity large lifts, and standard error says so.
TEST(Cli, AStandardLimitHintsAtTheLargeCapacity) {
    ScratchDir dir;
    // A long agent field makes the file large enough for the large tables to hold it.
    const std::string tail = "\"-\" \"" + std::string(200, 'A') + "\"";
    std::string log;
    for (int i = 0; i < 11000; ++i)
        log += logLine("h" + std::to_string(i) + ".example.com", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0",
                       "200", "100", tail);
    const std::string path = dir.write("big.log", log);
    CliRun standard = runCli(dir, {path});
    EXPECT_EQ(standard.status, 1);
    EXPECT_EQ(standard.out, "");
    EXPECT_NE(standard.err.find("try --capacity large\n"), std::string::npos) << standard.err;
    CliRun large = runCli(dir, {"--capacity=large", "--report", "domtypes", path});
    EXPECT_EQ(large.status, 0) << large.err;
    EXPECT_EQ(large.err, "");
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
    EXPECT_NE(run.err.find("--help"), std::string::npos);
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
                      UsageCase{"missing_short_value", {"LOG", "-n"}},
                      UsageCase{"bad_attached_value", {"--top=many", "LOG"}},
                      UsageCase{"value_of_a_flag", {"--bytes=1", "LOG"}},
                      UsageCase{"unknown_short_option", {"-bx", "LOG"}},
                      UsageCase{"two_logs", {"LOG", "LOG"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, HelpAndVersionGoToStandardOutputAndExitZero) {
    ScratchDir dir;
    for (const char* option : {"--help", "-h"}) {
        CliRun help = runCli(dir, {option});
        EXPECT_EQ(help.status, 0) << option;
        EXPECT_EQ(help.err, "") << option;
        EXPECT_TRUE(help.out.starts_with("usage: quarvex-cli")) << option;
        for (const char* line : {"  2  the command line is wrong\n", "  5  the filter list file could not be saved\n"})
            EXPECT_NE(help.out.find(line), std::string::npos) << option << ": " << line;
    }
    for (const char* option : {"--version", "-V"}) {
        CliRun version = runCli(dir, {option, "ignored.log"});
        EXPECT_EQ(version.status, 0) << option;
        EXPECT_EQ(version.err, "") << option;
        EXPECT_TRUE(version.out.starts_with("quarvex-cli " QUARVEX_VERSION "\n")) << version.out;
        EXPECT_NE(version.out.find("GNU C Library "), std::string::npos) << version.out;
    }
}

// Each spelling of the same settings prints the same report.
TEST(Cli, ShortFormsAttachedValuesAndTheEndOfOptionsAgree) {
    ScratchDir dir;
    const std::string log = dir.write("a.log", sampleLog());
    dir.write("-a.log", sampleLog());
    CliRun expected = runCli(dir, {"--report", "files", "--top", "1", "--bytes", "--title", log});
    ASSERT_EQ(expected.status, 0) << expected.err;
    ASSERT_NE(expected.out.find("Top 1 items,"), std::string::npos) << expected.out;
    const std::vector<std::vector<std::string>> spellings = {
        {"-r", "files", "-n", "1", "-b", "-t", log},
        {"--report=files", "--top=1", "--bytes", "--title", log},
        {"-rfiles", "-n1", "-bt", log},
        {log, "-r", "3", "--top", "1", "-b", "-t"},
        {"-r", "files", "-n", "1", "-b", "-t", "--", "-a.log"},
    };
    for (const auto& args : spellings) {
        CliRun run = runCli(dir, args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, expected.out) << args[0];
        EXPECT_EQ(run.err, "");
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
              "0\t 200  Success: OK" + std::string(17, ' ') + "2  |" + std::string(30, ']') + "\n"
              "0\t 404  Failure: Not Found" + std::string(10, ' ') + "1  |" + std::string(15, ']') + "\n"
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

// www.example.com after the visitor example.com, and pc.example.de after the
// visitor example.de: the later names have no domain, but their top level is
// that of the earlier visitor.
std::string visitorsUnderVisitorsLog() {
    const char* hosts[] = {"example.com", "www.example.com", "www.example.com", "www.example.com",
                           "example.de", "pc.example.de"};
    std::string log;
    int second = 0;
    for (const char* host : hosts) {
        const std::string date = second < 3 ? "10/Oct/2026" : "11/Oct/2026";
        log += logLine(host, date + ":10:00:0" + std::to_string(second) + " +0100",
                       "GET /p" + std::to_string(second) + ".html HTTP/1.0");
        ++second;
    }
    return log;
}

struct ReportCase {
    const char* name;
    std::vector<std::string> args;
    std::string line;  // a whole line the output holds
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class CliTopLevelOfAVisitorUnderAVisitor : public ::testing::TestWithParam<ReportCase> {};

TEST_P(CliTopLevelOfAVisitorUnderAVisitor, EveryReportCountsIt) {
    ScratchDir dir;
    std::vector<std::string> args = GetParam().args;
    args.push_back(dir.write("a.log", visitorsUnderVisitorsLog()));
    CliRun run = runCli(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(("\n" + run.out).find("\n" + GetParam().line + "\n"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Reports, CliTopLevelOfAVisitorUnderAVisitor,
    ::testing::Values(
        ReportCase{"domain_types", {"-r", "domtypes"}, " com  US Commercial          4  |" + std::string(30, ']')},
        ReportCase{"countries", {"-r", "countries"}, " de  Germany          2  |" + std::string(30, ']')},
        ReportCase{"no_domain", {"-r", "domains"}, " 0 items,             0 hits, filter is on."},
        ReportCase{"history", {"--history", "domtypes:com"}, "Total number of hits =             4 "},
        ReportCase{"subset", {"--history", "domtypes:com", "--subset", "visitors:www.example.com"},
                   "Total number of hits =             3 "},
        ReportCase{"tracking", {"--tracking", "countries:de"}, " Total                  2 hits"},
        ReportCase{"sub_kind", {"-r", "visitors", "--subkind", "com"}, " 2 items,             4 hits, filter is on."},
        ReportCase{"filter_hides_it", {"--add-filter", "com", "-r", "visitors"},
                   " 2 items,             2 hits, filter is on."},
        ReportCase{"filter_hides_its_days", {"--add-filter", "de", "-r", "days"},
                   " 2 items,             4 hits, filter is on."}),
    [](const auto& info) { return std::string(info.param.name); });

// bad.example.org has only a bad record: the recount after the load counts it 0,
// and a name of count 0 takes no filter mark, in the program as here.
TEST(Cli, FilterChangesMeetTheCountsOfTheFirstRecount) {
    ScratchDir dir;
    const std::string log = dir.write(
        "a.log", logLine("good.example.org", "10/Oct/2026:10:00:00 +0100", "GET /a.html HTTP/1.0") +
                     "bad.example.org - - [10/Oct/2026:10:00:01 +0100] \"GET /b.html HTTP/1.0\" 200 100 x \"\n");
    CliRun run = runCli(dir, {"--add-filter", "bad.example.org", "--add-filter", "good.example.org", "-r", "filter", log});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, " \n good.example.org  (1)  \n  \n  \n  \n");
}

// --geoip takes its database after "=" or as the next argument; the hint
// about numeric visitors comes once, on the reports it concerns, when off.
TEST(Cli, GeoipPlacesNumericVisitorsAndTheHintSaysHowWhenOff) {
    ScratchDir dir;
    const std::string log = dir.write("numeric.log", logLine("10.1.0.1", "10/Oct/2026:13:55:36 +0100", "GET / HTTP/1.0") +
                                                         logLine("10.2.0.9", "10/Oct/2026:13:56:36 +0100", "GET / HTTP/1.0"));
    const std::string hint =
        "quarvex-cli: most visitors of this log are numeric addresses: --geoip places them in countries, "
        "--resolve looks up their names\n";
    for (const std::vector<std::string>& geoip :
         {std::vector<std::string>{"--geoip", QUARVEX_TEST_MMDB}, {std::string("--geoip=") + QUARVEX_TEST_MMDB}}) {
        std::vector<std::string> args = geoip;
        for (const char* a : {"--report", "countries", "numeric.log"}) args.push_back(a);
        CliRun run = runCli(dir, args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find(" de  Germany"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(" fr  France"), std::string::npos) << run.out;
    }
    for (const char* report : {"countries", "visitors", "domtypes"}) {
        CliRun run = runCli(dir, {"--report", report, "numeric.log"});
        EXPECT_EQ(run.err, hint) << report;
    }
    EXPECT_EQ(runCli(dir, {"--report", "unknowns", "numeric.log"}).err, "");
    CliRun missing = runCli(dir, {"--geoip=missing.mmdb", "--report", "countries", "numeric.log"});
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.err, "quarvex-cli: Countries of addresses are off: cannot read the country database "
                           "missing.mmdb: Error opening the specified MaxMind DB file.\n" + hint);
}

// --resolve: the system's resolver names 127.0.0.1, the name takes the
// address's place in the reports and the cache keeps it for the next run.
TEST(Cli, ResolveNamesTheLoopbackAddressAndCachesIt) {
    ScratchDir dir;
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string restore = saved ? saved : "";
    setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
    dir.write("local.log", logLine("127.0.0.1", "10/Oct/2026:13:55:36 +0100", "GET / HTTP/1.0"));
    CliRun named = runCli(dir, {"--resolve", "--report", "visitors", "local.log"});
    CliRun plain = runCli(dir, {"--report", "visitors", "local.log"});
    if (saved) setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.err, "");
    EXPECT_NE(named.out.find(" localhost "), std::string::npos) << named.out;
    EXPECT_EQ(plain.out.find("localhost"), std::string::npos) << plain.out;
    EXPECT_NE(readFile(dir.file("cache/quarvex/names")).find("127.0.0.1\tlocalhost\t"), std::string::npos);
}

}  // namespace
}  // namespace quarvex
