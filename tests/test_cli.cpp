// The command-line front end: output, exit statuses and options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/test_support.h"

namespace quarvex {
namespace {

using test::quote;
using test::CliRun;
using test::logLine;
using test::runCli;
using test::readFile;
using test::ScratchDir;

// Many tests below pin exact figures taken from these three records, so a change here moves their
// expectations. Two come from one named visitor 34 seconds apart on 10 October, the third from a
// numeric address on 11 October with status 404 and "-" for its size. That gives two days, two
// files, two status codes and three hits.
std::string sampleLog() {
    return logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /index.html HTTP/1.0", "200", "1000",
                   "\"http://www.example.com/start.html\" \"Agent\"") +
           logLine("pc1.example.de", "10/Oct/2026:13:56:10 +0100", "GET /about.html HTTP/1.0", "200", "2000",
                   "\"http://www.example.com/index.html\" \"Agent\"") +
           logLine("10.0.0.7", "11/Oct/2026:09:00:00 +0100", "GET /index.html HTTP/1.0", "404", "-");
}

// Both failures share exit status 1 and differ only in their message, which quotes the path as it
// was given.
TEST(Cli, LoadFailureExitsOneWithTheMessageOnStandardErrorOnly) {
    ScratchDir dir;
    const std::string missing = dir.file("missing.log");
    CliRun run = runCli(dir, {missing});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quarvex-cli: File \"" + missing + "\" does not exist.\n");

    // An existing file of no bytes has a message of its own, apart from that of a missing file.
    const std::string emptyPath = dir.write("empty.log", "");
    CliRun empty = runCli(dir, {emptyPath});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "quarvex-cli: File \"" + emptyPath + "\" is empty.\n");
}

// More visitors than the standard symbol table holds: the load fails on a limit
// that --capacity large lifts, and standard error says so.
TEST(Cli, AStandardLimitHintsAtTheLargeCapacity) {
    ScratchDir dir;
    // A long agent field makes the file large enough for the large tables to hold it.
    const std::string tail = "\"-\" \"" + std::string(200, 'A') + "\"";
    std::string log;
    // Each line has its own host while time, page, status, size and agent stay the same, so the
    // visitors are the only names that grow with the loop. The agents alone add 11000 x 200 =
    // 2,200,000 bytes to the file.
    for (int i = 0; i < 11000; ++i)
        log += logLine("h" + std::to_string(i) + ".example.com", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0",
                       "200", "100", tail);
    const std::string path = dir.write("big.log", log);
    CliRun standard = runCli(dir, {path});
    EXPECT_EQ(standard.status, 1);
    EXPECT_EQ(standard.out, "");
    // Only the end of the hint is compared, which leaves the wording of the limit message before
    // it open.
    EXPECT_NE(standard.err.find("try --capacity large\n"), std::string::npos) << standard.err;
    // The same file must now load with nothing at all on standard error, so the hint has to
    // disappear together with the failure.
    CliRun large = runCli(dir, {"--capacity=large", "--report", "domtypes", path});
    EXPECT_EQ(large.status, 0) << large.err;
    EXPECT_EQ(large.err, "");
}

// One wrong command line. The argument "LOG" stands for a sample log that the test writes at run
// time; a row without it, such as no_log, goes to the program as it is. The name becomes part of
// the test's name, so it may hold only letters, digits and underscores and must not occur twice.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

// GoogleTest finds this function through the type's namespace when it prints a parameter; without
// it a failure message would show the bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitsTwoWithTheUsageText) {
    ScratchDir dir;
    // A copy, because GetParam() returns a constant reference and the placeholder has to be
    // replaced.
    std::vector<std::string> args = GetParam().args;
    // Only an argument that is exactly "LOG" is replaced. The path is not known before the scratch
    // folder exists, which is why the rows cannot hold it.
    for (auto& arg : args)
        if (arg == "LOG") arg = dir.write("a.log", sampleLog());
    CliRun run = runCli(dir, args);
    // Status 2 sets a wrong command line apart from a load that failed (1), and standard output
    // stays empty so that a script reading it gets no usage text as data.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage: quarvex-cli"), std::string::npos);
    EXPECT_NE(run.err.find("--help"), std::string::npos);
}

// Each row breaks one rule. In missing_value the log comes first, so that --top is the last
// argument and finds nothing to take. In no_such_day 2026 is no leap year, so 29 February does not
// exist. period_backwards mixes the two spellings of a date, so they have to be compared as times
// and not as text. In log_format_with_adjacent_fields nothing separates %h from %l, so the end of
// the first could not be told.
INSTANTIATE_TEST_SUITE_P(
    Options, CliUsage,
    ::testing::Values(UsageCase{"no_log", {}}, UsageCase{"unknown_option", {"--colour", "LOG"}},
                      UsageCase{"width_too_small", {"--width", "20", "LOG"}},
                      UsageCase{"unknown_report", {"--report", "weather", "LOG"}},
                      UsageCase{"bad_sort", {"--sort", "sideways", "LOG"}},
                      UsageCase{"item_without_colon", {"--history", "visitors", "LOG"}},
                      UsageCase{"subset_without_history", {"--subset", "3:/a", "LOG"}},
                      UsageCase{"history_and_tracking", {"--tracking", "3:/a", "--history", "3:/a", "LOG"}},
                      UsageCase{"missing_value", {"LOG", "--top"}},
                      UsageCase{"missing_short_value", {"LOG", "-n"}},
                      UsageCase{"bad_attached_value", {"--top=many", "LOG"}},
                      UsageCase{"value_of_a_flag", {"--bytes=1", "LOG"}},
                      UsageCase{"unknown_short_option", {"-bx", "LOG"}},
                      UsageCase{"unknown_format", {"--format", "xml", "LOG"}},
                      UsageCase{"no_date", {"--from", "yesterday", "LOG"}},
                      UsageCase{"no_such_day", {"--to", "2026-02-29", "LOG"}},
                      UsageCase{"period_backwards", {"--from", "11/Oct/2026", "--to", "2026-10-10", "LOG"}},
                      UsageCase{"log_format_without_client", {"--log-format", "%t \"%r\" %>s", "LOG"}},
                      UsageCase{"log_format_with_adjacent_fields", {"--log-format", "%h%l %t \"%r\" %>s", "LOG"}},
                      UsageCase{"log_format_unclosed_header", {"--log-format", "%h %{Referer", "LOG"}},
                      UsageCase{"agent_rules_without_file", {"LOG", "--agent-rules"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Help and version are answers and not errors, so they go to standard output with status 0, unlike
// the usage text of a wrong command line.
TEST(Cli, HelpAndVersionGoToStandardOutputAndExitZero) {
    ScratchDir dir;
    for (const char* option : {"--help", "-h"}) {
        // No log is given, so help must be answered before the program asks for one.
        CliRun help = runCli(dir, {option});
        EXPECT_EQ(help.status, 0) << option;
        EXPECT_EQ(help.err, "") << option;
        EXPECT_TRUE(help.out.starts_with("usage: quarvex-cli")) << option;
        // Two rows of the table of exit statuses in the help text, pinned with their spacing;
        // other tests here rely on the same meanings of 2 and 5.
        for (const char* line : {"  2  the command line or a configuration file is wrong\n", "  5  the filter list file could not be saved\n"})
            EXPECT_NE(help.out.find(line), std::string::npos) << option << ": " << line;
    }
    for (const char* option : {"--version", "-V"}) {
        // No file ignored.log exists in the scratch folder. Status 0 therefore shows that the
        // version is answered without opening the log.
        CliRun version = runCli(dir, {option, "ignored.log"});
        EXPECT_EQ(version.status, 0) << option;
        EXPECT_EQ(version.err, "") << option;
        // The version macro is joined to its neighbours by the compiler, so it has to be defined
        // as a string literal.
        EXPECT_TRUE(version.out.starts_with("quarvex-cli " QUARVEX_VERSION "\n")) << version.out;
        EXPECT_NE(version.out.find("GNU C Library "), std::string::npos) << version.out;
    }
}

// Each spelling of the same settings prints the same report.
TEST(Cli, ShortFormsAttachedValuesAndTheEndOfOptionsAgree) {
    ScratchDir dir;
    const std::string log = dir.write("a.log", sampleLog());
    dir.write("-a.log", sampleLog());
    // The reference run, with every option in its long form and each value as a separate argument.
    // The runs below must give the same bytes.
    CliRun expected = runCli(dir, {"--report", "files", "--top", "1", "--bytes", "--title", log});
    // These two checks stop the test early, since otherwise all spellings could agree on the same
    // wrong output. The "Top 1 items," line proves that --top took effect.
    ASSERT_EQ(expected.status, 0) << expected.err;
    ASSERT_NE(expected.out.find("Top 1 items,"), std::string::npos) << expected.out;
    // The rows cover separate short options, long options with "=", values attached to short
    // options with two flags joined as -bt, options after the log, and a log whose name begins
    // with a dash. The fourth row names the report by its number 3 instead of "files". The last
    // row needs "--", without which -a.log would be read as options, and its bare name needs the
    // program to run in the scratch folder.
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
        // The last row reads another file with the same contents, so equal output also means that
        // neither the title nor the report holds the name of the log.
        EXPECT_EQ(run.out, expected.out) << args[0];
        EXPECT_EQ(run.err, "");
    }
}

TEST(Cli, NoGoodRecordExitsFourWithTheFormatThePresetsAndTheFirstBadLine) {
    ScratchDir dir;
    // The agent alone is longer than the 200 bytes that the message shows of a bad line, so the
    // test can see where the line is cut.
    const std::string longAgent(300, 'x');
    const std::string vhost = "www.example.com:80 " + logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100",
                                                             "GET /index.html HTTP/1.0", "200", "1000",
                                                             "\"-\" \"" + longAgent + "\"");
    const std::string path = dir.write("vhost.log", vhost + vhost);
    // The lines begin with a host and port before the client, which the nginx format named here
    // does not read. No record is good, and the message has to point to the preset that would read
    // them.
    CliRun run = runCli(dir, {"--log-format", "nginx", path});
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("no record of \"" + path + "\" could be read in the format nginx\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("presets that read some of the first lines: vhost_combined\n"), std::string::npos);
    // The line is cut after its first 200 bytes and a line end follows at once, with no mark for
    // the part left out.
    EXPECT_NE(run.err.find("first bad line: " + vhost.substr(0, 200) + "\n"), std::string::npos) << run.err;

    // Without --log-format the message names Common/combined as the format, and for text that no
    // preset reads it says "none". The line shown is "junk", the first of the two bad ones.
    CliRun none = runCli(dir, {dir.write("junk.log", "junk\nmore junk\n")});
    EXPECT_EQ(none.status, 4);
    EXPECT_NE(none.err.find("in the format Common/combined\n"), std::string::npos) << none.err;
    EXPECT_NE(none.err.find("first lines: none\n"), std::string::npos) << none.err;
    EXPECT_NE(none.err.find("first bad line: junk\n"), std::string::npos) << none.err;
}

TEST(Cli, ExitFourExactlyWhenNoRecordIsGood) {
    ScratchDir dir;
    // This record ends with a single line end, which the first case below cuts off.
    const std::string good = logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0");
    std::string noise;
    // A fixed start value gives the same noise in every run, so a failure can be repeated. It must
    // not be 0, because shifts and exclusive-ors of 0 stay 0.
    uint32_t x = 2463534242u;
    for (int i = 0; i < 1 << 16; ++i) {
        // The three steps depend on each other in this order, which the comma operator guarantees,
        // and on a type of exactly 32 bits whose upper bits fall away.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        // x % 0x5F lies between 0 and 94, so the characters run from 0x20 to 0x7E: printable
        // ASCII, without control bytes.
        noise += static_cast<char>(0x20 + x % 0x5F);
        // A line end follows about one character in 97, so the 65,536 characters make several
        // hundred lines of uneven length.
        if (x % 97 == 0) noise += '\n';
    }
    struct Case {
        const char* name;
        std::string log;
        int status;
    };
    // One good record is enough for status 0, even among bad lines or as a last line without a
    // line end. A file of blank lines is not empty, so it does not fail as an empty file with
    // status 1 but ends with 4 like other logs without a good record.
    const Case cases[] = {
        {"good_then_a_last_line_without_line_end", good + good.substr(0, good.size() - 1), 0},
        {"a_good_line_among_bad_ones", "junk\n" + good + "more junk\n", 0},
        {"blank_lines", "\n\n\n", 4},
        {"random_text", noise, 4},
        {"bad_lines_only", "junk\nmore junk\n", 4},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(dir, {dir.write(std::string(c.name) + ".log", c.log)});
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        // One comparison checks both directions: the message has to appear with status 4 and has
        // to be absent with status 0.
        EXPECT_EQ(run.err.find("no record of ") != std::string::npos, c.status == 4) << c.name << ": " << run.err;
    }
}

TEST(Cli, TotalBytesCountGoodRecordsOnly) {
    ScratchDir dir;
    // The bad line breaks off after its size: its bytes were never sent as a record says.
    const std::string log = dir.write(
        "some.log", logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0", "200", "1000") +
                        logLine("pc2.example.de", "10/Oct/2026:13:56:36 +0100", "GET /b.html HTTP/1.0", "200", "50000",
                                "\"-\" \"agent\" [trailing]"));
    const CliRun general = runCli(dir, {log});
    // This proves that the second line was indeed taken as bad, without which the totals below
    // would test nothing.
    EXPECT_NE(general.out.find(" No. bad records:"), std::string::npos) << general.out;
    // The spaces before the number are part of the comparison, so a longer number such as 51,000
    // would not match here.
    EXPECT_NE(general.out.find(" Total bytes trans:              1,000 bytes"), std::string::npos) << general.out;
    const CliRun days = runCli(dir, {"--bytes", "--report", "days", log});
    EXPECT_NE(days.out.find("1,000"), std::string::npos) << days.out;
    // 51,000 is what 1,000 and the bad record's 50,000 would add up to. This check is needed
    // beside the one before it, because the text "51,000" also contains "1,000".
    EXPECT_EQ(days.out.find("51,000"), std::string::npos) << days.out;
}

TEST(Cli, ANamedLogFormatIsEnforcedAndABadOneSaysWhatAndWhere) {
    ScratchDir dir;
    const std::string combined = logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0", "200",
                                         "10", "\"-\" \"Agent\"");
    // Here an nginx line is a combined line with one more quoted field, put in before the line
    // end.
    const std::string nginx = combined.substr(0, combined.size() - 1) + " \"-\"\n";
    const std::string mixed = dir.write("mixed.log", nginx + combined + nginx);
    // Told from the lines: the combined line between them is read all the same.
    EXPECT_NE(runCli(dir, {mixed}).out.find(" No. bad records:                    0 records"), std::string::npos);
    // Named: a line of another format is bad.
    const CliRun named = runCli(dir, {"--log-format", "NGINX", mixed});
    EXPECT_EQ(named.status, 0) << named.err;
    // The one bad record is the combined line in the middle; the two nginx lines around it are
    // still counted, so the status stays 0.
    EXPECT_NE(named.out.find(" No. bad records:                    1 records"), std::string::npos) << named.out;
    // The same combined line alone leaves no good record under the named format, which turns
    // status 0 into 4.
    const CliRun none = runCli(dir, {"--log-format", "nginx", dir.write("combined.log", combined)});
    EXPECT_EQ(none.status, 4);
    EXPECT_NE(none.err.find("first bad line: " + combined.substr(0, combined.size() - 1) + "\n"), std::string::npos)
        << none.err;
    // The last % stands alone. Counting from 1, %h takes characters 1 and 2, %t 4 and 5, the
    // quoted %r 7 to 10 and %>s 12 to 14; after a space the lone % is character 16, as the message
    // says.
    const CliRun bad = runCli(dir, {"--log-format", "%h %t \"%r\" %>s %", mixed});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("invalid value for --log-format: %h %t \"%r\" %>s %: a % without a field letter at "
                           "character 16 of the format\n"),
              std::string::npos)
        << bad.err;
}

TEST(Cli, ManyBadRecordsGiveOneWarningLine) {
    ScratchDir dir;
    struct Case {
        int good;
        int bad;
        bool warned;
    };
    // The three cases lie close around the threshold. One bad record in ten, 10 percent, gives no
    // warning; one in nine, about 11 percent, does; and a log without bad records gives none.
    for (const Case& c : {Case{9, 1, false}, Case{8, 1, true}, Case{10, 0, false}}) {
        std::string log;
        // The bad lines come first and are numbered from 0, so the line that the warning quotes is
        // known in advance.
        for (int i = 0; i < c.bad; ++i) log += "broken line " + std::to_string(i) + "\n";
        for (int i = 0; i < c.good; ++i)
            log += logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /" + std::to_string(i) + " HTTP/1.0");
        CliRun run = runCli(dir, {dir.write("some.log", log)});
        EXPECT_EQ(run.status, 0);
        const std::string warning = "quarvex-cli: warning: " + std::to_string(c.bad) + " of " +
                                    std::to_string(c.good + c.bad) + " records are bad; the first: broken line 0\n";
        // The warning is compared with the whole of standard error, so in the warned case nothing
        // else may be written there.
        EXPECT_EQ(run.err == warning, c.warned) << run.err;
        EXPECT_NE(run.out.find(" No. bad records: "), std::string::npos) << "the report is printed";
    }
}

TEST(Cli, HideRobotsAndAgentRules) {
    ScratchDir dir;
    // A fourth record, from a robot, joins the three of the sample. The hit counts below are
    // therefore 4 with the robot and 3 without it.
    const std::string log = dir.write("a.log", sampleLog() + logLine("crawl.example.com", "11/Oct/2026:09:10:00 +0100",
                                                                      "GET /index.html HTTP/1.0", "200", "500",
                                                                      "\"-\" \"ExampleBot/1.0\""));
    CliRun shown = runCli(dir, {"--report", "general", log});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // Without --hide-robots the report must not speak of hidden robots at all, since a line with a
    // count of 0 would also mention them.
    EXPECT_EQ(shown.out.find("robots hidden"), std::string::npos);
    EXPECT_NE(shown.out.find(" No. of hits:                        4 * "), std::string::npos);
    CliRun hidden = runCli(dir, {"--hide-robots", "--report", "general", log});
    ASSERT_EQ(hidden.status, 0) << hidden.err;
    // The report states how many records were left out, so that its lower hit count can be
    // explained.
    EXPECT_NE(hidden.out.find(" * With robots hidden: 1 robot records left out.\n"), std::string::npos);
    EXPECT_NE(hidden.out.find(" No. of hits:                        3 * "), std::string::npos);
    // Without the option the robot is still recognised and listed; hiding is a choice and not part
    // of recognising it.
    CliRun robots = runCli(dir, {"--report", "robots", log});
    EXPECT_NE(robots.out.find(" ExampleBot "), std::string::npos);
    // Robots of other classes only: the generic robot stays.
    CliRun chosen = runCli(dir, {"--hide-robots=search,ai,tools", "--report", "general", log});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_NE(chosen.out.find(" * With robots hidden: 0 robot records left out.\n"), std::string::npos);
    // The class "other" is the one that takes in this robot, so the hits drop to 3 again as with
    // the plain option.
    CliRun other = runCli(dir, {"--hide-robots=other", "--report", "general", log});
    EXPECT_NE(other.out.find(" No. of hits:                        3 * "), std::string::npos);
    // An unknown class is a wrong command line and gives status 2, rather than a report in which
    // nothing is hidden.
    CliRun unknown = runCli(dir, {"--hide-robots=people", "--report", "general", log});
    EXPECT_EQ(unknown.status, 2);
}

// A rules file named on the command line that is missing, broken, holds no
// rules or is a pipe is a usage error, said at once.
TEST(Cli, AnAgentRulesFileThatCannotBeUsedExitsTwo) {
    ScratchDir dir;
    const std::string log = dir.write("a.log", sampleLog());
    const std::string fifo = dir.file("rules.fifo");
    // Nothing ever writes to this pipe. A plain blocking open for reading would wait for a writer
    // for ever and the test would hang, so the program has to find out what kind of file it is
    // first.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // The rows tell two messages apart. A file that is missing, is a pipe or is not well-formed
    // YAML, here through a quote that is not closed, "cannot be read"; a well-formed file about
    // something else "holds no agent rules".
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {dir.file("none.yaml"), "cannot be read."},
        {dir.write("broken.yaml", "user_agent_parsers:\n  - regex: '(Firefox\n"), "cannot be read."},
        {dir.write("other.yaml", "colours:\n  - red\n"), "holds no agent rules."},
        {fifo, "cannot be read."},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(dir, {"--agent-rules", c.path, "--report", "robots", log});
        EXPECT_EQ(run.status, 2) << c.path;
        // Only the first line is compared, because further text may follow the message.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                  "quarvex-cli: The agent rules file " + c.path + " " + c.why);
        EXPECT_EQ(run.out, "");
    }
}

// The whole list is pinned, with names and order. The numeric address counts under Unknowns and
// not under Visitors, so both show 1. The top level "de" counts as a country, which leaves Dom
// Types at 0. Some reports, such as General or Entries, are listed without a count.
TEST(Cli, KindsListTheReportsWithTheirCounts) {
    ScratchDir dir;
    CliRun run = runCli(dir, {"--kinds", dir.write("a.log", sampleLog())});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "General\nDays\t2\nHours\t24\nWeb Files\t2\nFile Types\t1\nFile Codes\t2\nVisitors\t1\nDomains\t1\n"
              "Dom Types\t0\nCountries\t1\nUnknowns\t1\nUsernames\t0\nReferrals\t0\nNewsgroup\t0\nSearches\t0\n"
              "Keywords\t0\nFilter (ON)\nAgents\t1\nBrowsers\t1\nSystems\t1\nRobots\t0\n"
              "Visits/Day\nEntries\nExits\nDurations\nVisit Size\nActivity\nMonths\nSites\t0\n");
}

// With --tags each report line begins with a number and a tab, while the title above them has no
// tag. The bars are scaled to the largest count: 2 hits fill 30 marks, so 1 hit takes 15.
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
    // The item is looked up in the loaded log, so this is not a usage error: the command line is
    // well formed, but the log knows no such name. Status 3 keeps the two apart.
    CliRun unknown = runCli(dir, {"--history", "visitors:nobody.example.com", log});
    EXPECT_EQ(unknown.status, 3);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("nobody.example.com"), std::string::npos);
    // 13:00 is an hour in which the log has hits, yet hours have no history; in the same way days
    // have no tracking below. Both end like an unknown item.
    CliRun noHistory = runCli(dir, {"--history", "hours:13:00", log});
    EXPECT_EQ(noHistory.status, 3);
    EXPECT_EQ(noHistory.out, "");
    CliRun noTracking = runCli(dir, {"--tracking", "days:10/Oct/2026", log});
    EXPECT_EQ(noTracking.status, 3);
    // An item of another kind than the report's has neither.
    for (const char* option : {"--history", "--tracking"}) {
        // pc1.example.de is in the log, but as a visitor. The name alone is not enough: its kind
        // has to fit the report named before the colon.
        CliRun otherKind = runCli(dir, {option, "files:pc1.example.de", log});
        EXPECT_EQ(otherKind.status, 3) << option;
        EXPECT_EQ(otherKind.out, "") << option;
    }
    // The numeric visitors' report and the visitors' share their histories.
    EXPECT_EQ(runCli(dir, {"--history", "unknowns:10.0.0.7", log}).status, 0);
    // A history can also be asked for through the filter report, here for a visitor that this run
    // has not put into the filter.
    EXPECT_EQ(runCli(dir, {"--history", "filter:pc1.example.de", log}).status, 0);
}

// The first bad line shows control bytes escaped, never raw on the terminal.
TEST(Cli, TheFirstBadLineShowsControlBytesEscaped) {
    ScratchDir dir;
    // In both literals the character after the two hexadecimal digits is no such digit, so each
    // escape ends where it should. The bytes are ESC, which would start a colour sequence on a
    // terminal, and DEL.
    const std::string log = dir.write("a.log", "junk \x1b[31mred\x7f\n");
    const CliRun run = runCli(dir, {log});
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("first bad line: junk \\x1b[31mred\\x7f\n"), std::string::npos) << run.err;
    // Standard error as a whole is searched, so no other message may let the raw byte through
    // either.
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
}

// The first bad line is shown as it was read, not as the record actions
// rewrote its bytes in place before the record turned out bad.
TEST(Cli, TheFirstBadLineIsShownAsRead) {
    ScratchDir dir;
    // The junk stands after the last quoted field, so a record turns out bad only at its very end,
    // when its date has already been passed.
    const std::string tail = " \"GET / HTTP/1.0\" 200 10 \"-\" \"Mozilla/5.0\" junk";
    // Both dates are spelled in a way that would have to be changed to get the usual two-digit day
    // and three-letter month, so a line shown after such a change would differ from what is
    // expected.
    const std::vector<std::string> lines = {
        "pc1.example.de - - [5/Oct/2026:13:55:36 +0100]" + tail,       // a one-digit day
        "pc1.example.de - - [10/October/2026:13:55:36 +0100]" + tail,  // the month's full name
    };
    for (const std::string& line : lines) {
        const CliRun run = runCli(dir, {"--log-format", "combined", dir.write("a.log", line + "\n")});
        EXPECT_EQ(run.status, 4) << line;
        EXPECT_NE(run.err.find("first bad line: " + line + "\n"), std::string::npos) << run.err;
    }
}

// The third column is the stay on a page, taken from the next access: 13:55:36 to 13:56:10 is
// 0:34. The last access has no next one, so its stay is shown as question marks. The record of the
// numeric visitor does not appear.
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
    // The order matters: each short name has to be in the log before the longer name that ends in
    // it. The list gives four hits under "com" and two under "de".
    const char* hosts[] = {"example.com", "www.example.com", "www.example.com", "www.example.com",
                           "example.de", "pc.example.de"};
    std::string log;
    // One counter gives each record its own second and its own page. It is written as a single
    // digit after a 0, so the list may hold ten hosts at most.
    int second = 0;
    for (const char* host : hosts) {
        // Records 0 to 2 fall on 10 October and 3 to 5 on 11 October. The fourth "com" record is
        // thus on the second day, on which the filter case for days depends.
        const std::string date = second < 3 ? "10/Oct/2026" : "11/Oct/2026";
        log += logLine(host, date + ":10:00:0" + std::to_string(second) + " +0100",
                       "GET /p" + std::to_string(second) + ".html HTTP/1.0");
        ++second;
    }
    return log;
}

// One command line without its log, which the test adds as the last argument, and a line of the
// report that has to come out.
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
    // A line end is put before both the output and the expected line, so that only a whole line
    // matches, and the first line of the output can match too.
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
    // The second record breaks off in a stray quote after its size. Its host and page have been
    // met by then, so the name exists although no good record uses it.
    const std::string log = dir.write(
        "a.log", logLine("good.example.org", "10/Oct/2026:10:00:00 +0100", "GET /a.html HTTP/1.0") +
                     "bad.example.org - - [10/Oct/2026:10:00:01 +0100] \"GET /b.html HTTP/1.0\" 200 100 x \"\n");
    // The name that takes no mark comes first and must not stop the second from being applied. It
    // is not an error either, since the status stays 0.
    CliRun run = runCli(dir, {"--add-filter", "bad.example.org", "--add-filter", "good.example.org", "-r", "filter", log});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, " \n good.example.org  (1)  \n  \n  \n  \n");
}


// Responses beyond the 32-bit range are counted exactly in every report.
TEST(Cli, FiveGigabyteResponsesAreCountedExactly) {
    ScratchDir dir;
    // 5,000,000,000 is above 4,294,967,295, the largest unsigned 32-bit number, so it tests a
    // single record as well as the sums. The file /big.iso and 10 October both add up to
    // 10,000,000,000, and all three records to 11,442,450,945; held in 32 bits that total would
    // come out as 2,852,516,353.
    const std::string log = dir.write(
        "big.log", logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /big.iso HTTP/1.0", "200", "5000000000") +
                       logLine("pc2.example.de", "10/Oct/2026:14:55:36 +0100", "GET /big.iso HTTP/1.0", "200", "5000000000") +
                       logLine("pc2.example.de", "11/Oct/2026:09:00:00 +0100", "GET /dvd.iso HTTP/1.0", "200", "1442450945"));
    auto has = [](const CliRun& run, const std::string& text) { return run.out.find(text) != std::string::npos; };
    const CliRun general = runCli(dir, {log});
    EXPECT_TRUE(has(general, " Total bytes trans:      11,442,450,945 bytes")) << general.out;
    EXPECT_FALSE(has(general, "Sizes above")) << "nothing was clamped";
    const CliRun bytes = runCli(dir, {"--bytes", log});
    EXPECT_TRUE(has(bytes, " No. of bytes:           11,442,450,945 * ")) << bytes.out;
    const CliRun files = runCli(dir, {"--bytes", "--report", "files", log});
    EXPECT_TRUE(has(files, " /big.iso   10,000,000,000  |")) << files.out;
    EXPECT_TRUE(has(files, "11,442,450,945 bytes")) << files.out;
    const CliRun days = runCli(dir, {"--bytes", "--report", "days", log});
    EXPECT_TRUE(has(days, "10,000,000,000")) << days.out;
    EXPECT_TRUE(has(days, "1,442,450,945")) << days.out;
    const CliRun tracking = runCli(dir, {"--bytes", "--tracking", "files:/big.iso", log});
    EXPECT_TRUE(has(tracking, "10,000,000,000")) << tracking.out;
    // A day without a time as --to includes that whole day: both responses of 10 October count, at
    // 13:55:36 and at 14:55:36, and the one of 11 October does not.
    const CliRun period = runCli(dir, {"--from", "10/Oct/2026", "--to", "10/Oct/2026", log});
    EXPECT_TRUE(has(period, " Total bytes trans:      10,000,000,000 bytes")) << period.out;
}

TEST(Cli, ALogThatIsItsOwnFilterFileIsSaidOnStandardErrorAndKept) {
    ScratchDir dir;
    // The log itself has the name that the program gives its filter list in that folder, so saving
    // the added name would replace the log.
    const std::string log = dir.write("Quarvex.dat", sampleLog());
    const CliRun run = runCli(dir, {"--add-filter", "/about.html", log});
    // The requested filter change is not made, but the run counts as a success: the notice goes to
    // standard error and the report is printed as usual.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "quarvex-cli: The log file is its own filter list file Quarvex.dat: it was loaded without a "
                       "filter.\n");
    EXPECT_NE(run.out.find("No. of records:                     3 records"), std::string::npos) << run.out;
    // The log is compared byte for byte with what was written, so even a name added at its end
    // would be noticed.
    EXPECT_EQ(test::readFile(log), sampleLog());
}

// A log with enough files that its files report fills more than a pipe holds.
std::string manyFilesLog() {
    std::string log;
    // Each record asks for a page of its own, so the files report gets one line for each of the
    // 3,000.
    for (int i = 0; i < 3000; ++i)
        log += logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /page" + std::to_string(i) + ".html HTTP/1.0");
    // The page to be filtered comes last, one second after the others, and has to be in the log
    // for --add-filter to mark it.
    return log + logLine("pc1.example.de", "10/Oct/2026:13:55:37 +0100", "GET /favicon.ico HTTP/1.0");
}

TEST(Cli, AReaderThatStopsEarlyLosesNoFilterChangeAndSeesNoError) {
    ScratchDir dir;
    const std::string log = dir.write("access.log", manyFilesLog());
    const std::string command = "(" + quote(QUARVEX_CLI_PATH) + " --no-config --report files --add-filter /favicon.ico " +
                                quote(log) + " 2>" + quote(dir.file("stderr.txt")) + "; echo $? >" +
                                quote(dir.file("status.txt")) + ") | head -1 >/dev/null";
    // The result of the pipeline is that of head, so the program's own status is written to a file
    // inside the brackets. head leaves after one line and closes the pipe while most of the report
    // is still to come, so the program's later writes fail.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::readFile(dir.file("status.txt")), "0\n");
    EXPECT_EQ(test::readFile(dir.file("stderr.txt")), "");
    // The change reaches the file although the report could not be written to its end. Each name
    // in the list ends with a carriage return and a line feed.
    EXPECT_EQ(test::readFile(dir.file("Quarvex.dat")), "/favicon.ico\r\n");
}

// A filter list file that cannot be saved: exit status 5 with the reason on
// standard error, the report still printed, and the old file unchanged.
// Permission cases run as the user nobody, since root ignores permission bits.
struct SaveFailure {
    // The name also decides on one step of the test, which compares it with "unreadable_file", so
    // that row cannot be renamed on its own.
    const char* name;
    // Prepares the obstacle in the folder before the program starts. A plain function pointer
    // accepts only lambdas that capture nothing.
    void (*make)(const ScratchDir& dir);
    bool asNobody;
    // The last part of the message on standard error, without its full stop, which the test adds.
    const char* reason;
};

const SaveFailure kSaveFailures[] = {
    {"read_only_folder", [](const ScratchDir& d) { chmod(d.path().c_str(), 0555); }, true, "Permission denied"},
    {"unreadable_file",
     [](const ScratchDir& d) {
         // The file is written before its permissions are taken away, because afterwards an
         // ordinary user could no longer open it for writing.
         d.write("Quarvex.dat", "/old.html\r\n");
         chmod(d.file("Quarvex.dat").c_str(), 0);
     },
     true, "Permission denied"},
    {"folder_under_the_name", [](const ScratchDir& d) { mkdir(d.file("Quarvex.dat").c_str(), 0755); }, false,
     "a folder has its name"},
    {"fifo_under_the_name", [](const ScratchDir& d) { mkfifo(d.file("Quarvex.dat").c_str(), 0644); }, false,
     "it is a device or a pipe"},
};

class CliSaveFailures : public ::testing::TestWithParam<SaveFailure> {};

TEST_P(CliSaveFailures, ExitFiveWithTheReasonAndKeepTheOldFile) {
    const SaveFailure& c = GetParam();
    ScratchDir dir;
    const std::string log = dir.write("access.log", sampleLog());
    // The other user needs to enter the folder and read the log, or the load would fail before any
    // save. This has to come before c.make(), which takes permissions away again in some cases.
    chmod(dir.path().c_str(), 0755);
    chmod(log.c_str(), 0644);
    c.make(dir);
    struct stat before {};
    // lstat() works without read permission on the file and describes the entry itself, so it also
    // serves for the unreadable file, the folder and the pipe. In the read-only folder there is no
    // such entry, and existed is false.
    const bool existed = lstat(dir.file("Quarvex.dat").c_str(), &before) == 0;
    const std::vector<std::string> args = {"--add-filter", "/about.html", log};
    // Where no program can be started as another user the case is skipped and not run as the
    // current one, for whom the permissions might not apply.
    if (c.asNobody && !test::whyNoOtherUser().empty()) GTEST_SKIP() << test::whyNoOtherUser();
    const CliRun run = c.asNobody ? test::runCliAs(dir, test::kOtherUser, args) : runCli(dir, args);
    // The folder becomes writable again before the checks, since an ordinary user could otherwise
    // not delete what is in it when the test ends.
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.err, "quarvex-cli: The filter list file \"" + dir.file("Quarvex.dat") + "\" could not be saved: " +
                           c.reason + ".\n");
    EXPECT_NE(run.out.find("Log file:"), std::string::npos) << "the report is printed";
    struct stat after {};
    // A failed save must not create the file either: where nothing had the name before, nothing
    // may have it now.
    ASSERT_EQ(lstat(dir.file("Quarvex.dat").c_str(), &after) == 0, existed);
    if (existed) {
        // The same inode means that no new file was renamed into its place, and the same
        // modification time that the old one was not written to.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtime, before.st_mtime);
    }
    // The names are pointers, so one side is made a string to compare the text and not the
    // addresses. The file then has to be made readable before its contents can be checked.
    if (c.name == std::string("unreadable_file")) {
        chmod(dir.file("Quarvex.dat").c_str(), 0644);
        EXPECT_EQ(test::readFile(dir.file("Quarvex.dat")), "/old.html\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliSaveFailures, ::testing::ValuesIn(kSaveFailures),
                         [](const auto& info) { return std::string(info.param.name); });


// With --output standard output stays empty, also for a report that succeeds. In the CSV a day
// appears in sortable form, as the report shows it and with its weekday; lines end with a carriage
// return and a line feed.
TEST(Cli, OutputGoesToTheFileAndAFileThatCannotBeWrittenExitsOne) {
    ScratchDir dir;
    const std::string log = dir.write("a.log", sampleLog());
    const std::string file = dir.file("days.csv");
    CliRun run = runCli(dir, {"--report", "days", "--format", "csv", "--output", file, log});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(test::readFile(file), "kind,name,display,label,count\r\nday,2026-10-10,10/Oct/2026,Saturday,2\r\n"
                                    "day,2026-10-11,11/Oct/2026,Sunday,1\r\n");
    // Missing folders on the way to the output are not created; the run fails with the same status
    // as a load that fails.
    CliRun blocked = runCli(dir, {"--output", dir.file("missing/folder/x.txt"), log});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("cannot write"), std::string::npos);
}

// Without --format the output file's extension, in any case, names the format;
// --format wins over it, and any other name is text.
TEST(Cli, TheOutputFormatFollowsTheExtensionUnlessFormatIsGiven) {
    ScratchDir dir;
    const std::string log = dir.write("a.log", sampleLog());
    struct Case {
        // The output option and, in the last two rows, --format. The test finds the path by its
        // place in this list, so a row of another shape needs a change there too.
        std::vector<std::string> args;
        // How the written file has to begin, which is enough to tell the formats apart; a text
        // report begins with a line holding one space.
        const char* starts;
    };
    // A file named just "csv" has no extension and so becomes text. The last two rows give
    // --format once after and once before the output, since its precedence must not depend on the
    // order.
    const Case cases[] = {
        {{"-o", dir.file("r.html")}, "<!DOCTYPE html>"},
        {{"--output", dir.file("R.HTM")}, "<!DOCTYPE html>"},
        {{"-o", dir.file("r.Json")}, "{"},
        {{"--output=" + dir.file("r.csv")}, "kind,name,display,label,count\r\n"},
        {{"-o", dir.file("r.txt")}, " \n"},
        {{"-o", dir.file("csv")}, " \n"},
        {{"-o", dir.file("r.html"), "--format", "csv"}, "kind,name,display,label,count\r\n"},
        {{"--format=text", "-o", dir.file("r.json")}, " \n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--report", "days", log});
        CliRun run = runCli(dir, args);
        // The three shapes of a row: the path attached to "--output=", which is 9 characters long,
        // after a leading --format at index 2, or otherwise at index 1.
        const std::string path = c.args[0].starts_with("--output=") ? c.args[0].substr(9)
                                 : c.args[0].starts_with("--format") ? c.args[2] : c.args[1];
        EXPECT_EQ(run.status, 0) << path << run.err;
        EXPECT_EQ(run.out, "") << path;
        EXPECT_TRUE(test::readFile(path).starts_with(c.starts)) << path << ": " << test::readFile(path).substr(0, 40);
    }
}

// A document's unit is what its counts count: the reports of visits count visits, also with --bytes.
TEST(Cli, TheUnitOfAReportIsWhatItCounts) {
    ScratchDir dir;
    const std::string log = dir.write("a.log", sampleLog());
    // The third and fourth pair show that --bytes changes the unit only where hits are counted:
    // files go from hits to bytes, while the lengths of visits still count visits.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--report", "files"}, "hits"},          {{"--report", "files", "--bytes"}, "bytes"},
        {{"--report", "entries"}, "visits"},      {{"--report", "visitlength", "--bytes"}, "visits"},
        {{"--report", "visitdays"}, "visits"},
    };
    for (const auto& [report, unit] : cases) {
        std::vector<std::string> args = report;
        args.insert(args.end(), {"--format", "json", log});
        const CliRun run = runCli(dir, args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("\"unit\":\"") + unit + "\""), std::string::npos) << report[1] << run.out;
    }
}

// An abbreviation of several long options lists them, as GNU programs do;
// one that abbreviates one option, or names it whole, is that option.
TEST(Cli, AnAmbiguousAbbreviationListsItsCandidates) {
    ScratchDir dir;
    const std::string log = dir.write("a.log", sampleLog());
    // Six options begin with --t. One of them, --to, is also the beginning of --top, but written
    // in full it is an exact name and is accepted, as other tests here use it.
    CliRun ambiguous = runCli(dir, {"--t", "5", log});
    EXPECT_EQ(ambiguous.status, 2);
    EXPECT_TRUE(ambiguous.err.starts_with("quarvex-cli: option '--t' is ambiguous; possibilities: '--top' "))
        << ambiguous.err;
    // Only the first candidate is fixed in its place above; the others may follow in whatever
    // order.
    for (const char* candidate : {"'--tracking'", "'--threads'", "'--title'", "'--tags'", "'--to'"})
        EXPECT_NE(ambiguous.err.find(candidate), std::string::npos) << candidate << ": " << ambiguous.err;
    // Only the absence of the word "ambiguous" is checked, not how the run ends: several letters
    // are missing, but just one option fits.
    EXPECT_EQ(runCli(dir, {"--hide", log}).err.find("ambiguous"), std::string::npos);
    CliRun abbreviated = runCli(dir, {"--repo", "days", log});
    EXPECT_EQ(abbreviated.status, 0) << abbreviated.err;
    EXPECT_EQ(abbreviated.out, runCli(dir, {"--report", "days", log}).out);
    CliRun unknown = runCli(dir, {"--colour", log});
    EXPECT_NE(unknown.err.find("unknown option: --colour"), std::string::npos) << unknown.err;
}

// No output may be a log of the run, the filter list file or another output,
// whatever name or link it is given by: the run stops before the load.
TEST(Cli, AnOutputThatIsAnInputOrAnotherOutputExitsTwo) {
    ScratchDir dir;
    const std::string log = dir.write("access.log", sampleLog());
    const std::string second = dir.write("second.log", sampleLog());
    const std::string list = dir.write("Quarvex.dat", "/old.html\r\n");
    ASSERT_EQ(symlink(log.c_str(), dir.file("link.log").c_str()), 0);
    // A hard link is a second name of the same file with nothing to follow, so comparing resolved
    // paths would not find it; the identity of the file itself has to be compared. It belongs to
    // the second log, which shows that not only the first one is checked.
    ASSERT_EQ(link(second.c_str(), dir.file("hard.log").c_str()), 0);
    // The words in capitals stand for paths that exist only once the test runs; the loop below
    // puts them in.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--output", log, log}, "--output ACCESS is a log of this run"},
        {{"--export-records", log, log}, "--export-records ACCESS is a log of this run"},
        {{"--output", dir.file("link.log"), log}, "--output LINK is a log of this run"},
        {{"--output", dir.file("hard.log"), log, second}, "--output HARD is a log of this run"},
        {{"--output", list, "--add-filter", "/about.html", log}, "--output LIST is the filter list file"},
        {{"--output", dir.file("x.txt"), "--export-records", dir.file("x.txt"), log},
         "--output and --export-records name one file"},
    };
    for (const auto& c : cases) {
        std::string message = c.message;
        // Each message holds one of these words at most, so replacing the first place found is
        // enough, and the last row passes through unchanged.
        for (const auto& [word, path] : {std::pair<std::string, std::string>{"ACCESS", log},
                                         {"LINK", dir.file("link.log")},
                                         {"HARD", dir.file("hard.log")},
                                         {"LIST", list}})
            if (const size_t at = message.find(word); at != std::string::npos) message.replace(at, word.size(), path);
        const CliRun run = runCli(dir, c.args);
        EXPECT_EQ(run.status, 2) << message;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "quarvex-cli: " + message);
    }
    // A message alone would not prove that the run stopped in time, so the inputs are compared
    // with what was written at the start, and the output that was named twice must have received
    // nothing.
    EXPECT_EQ(readFile(log), sampleLog());
    EXPECT_EQ(readFile(second), sampleLog());
    EXPECT_EQ(readFile(list), "/old.html\r\n");
    EXPECT_FALSE(test::readFile(dir.file("x.txt")).size());
}

// A log given after the first that is the filter list file is loaded
// without a filter and not rewritten as a list.
TEST(Cli, EveryLogIsCheckedAsTheFilterListFile) {
    ScratchDir dir;
    // Here the ordinary log comes first and the one with the name of the filter list second, so a
    // check of the first argument alone would let the list be saved over the second log.
    const std::string log = dir.write("a.log", sampleLog());
    const std::string list = dir.write("Quarvex.dat", sampleLog());
    const CliRun run = runCli(dir, {"--add-filter", "/about.html", log, list});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("it was loaded without a filter"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(list), sampleLog());
}

// An output is written whole or not at all: a failed write leaves the old
// file as it was and no temporary file beside it.
TEST(Cli, AFailedOutputLeavesTheOldFileAndNoCutOne) {
    ScratchDir dir;
    const std::string log = dir.write("a.log", sampleLog());
    const std::string report = dir.write("report.txt", "old report\n");
    const std::string records = dir.write("records.csv", "old records\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--output", report, log}, {"--export-records", records, log}}) {
        // No file may grow; standard error goes through a pipe, which may.
        const std::string command = "cd " + quote(dir.path()) + " && (ulimit -f 0; " + quote(QUARVEX_CLI_PATH) + " --no-config " +
                                    quote(args[0]) + " " + quote(args[1]) + " " + quote(args[2]) +
                                    " 2>&1 >/dev/null; echo \"exit $?\") | cat >" + quote(dir.file("err.txt"));
        // The limit holds only inside the brackets, so cat can still write err.txt. Standard error
        // is joined to the pipe before standard output is sent away; the other order would lose
        // the message. Writing beyond such a limit also raises a signal that ends a process by
        // default, so the expected message and status 1 require that the program survives it.
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string err = readFile(dir.file("err.txt"));
        EXPECT_NE(err.find("quarvex-cli: cannot write " + args[1] + ": File too large\nexit 1\n"), std::string::npos)
            << err;
    }
    EXPECT_EQ(readFile(report), "old report\n");
    EXPECT_EQ(readFile(records), "old records\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // A directory is read in no fixed order, so the names are sorted before they are compared.
    // err.txt comes from the shell command above, and the other three were there from the start.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.log", "err.txt", "records.csv", "report.txt"}));
    // Written whole, the file keeps its place and its mode.
    chmod(report.c_str(), 0640);
    EXPECT_EQ(runCli(dir, {"--report", "codes", "--output", report, log}).status, 0);
    EXPECT_NE(readFile(report).find("Success: OK"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat(report.c_str(), &info), 0);
    // The mask removes the file type from the mode and keeps the permission bits. Without care, a
    // new file put in the old one's place would get default permissions instead of 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A closed output pipe ends --export-records as it ends a report: exit 0.
TEST(Cli, ARecordExportIntoAClosedPipeExitsZero) {
    ScratchDir dir;
    const std::string log = dir.write("a.log", manyFilesLog());
    const std::string command = "(" + quote(QUARVEX_CLI_PATH) + " --no-config --export-records - " + quote(log) + " 2>" +
                                quote(dir.file("stderr.txt")) + "; echo $? >" + quote(dir.file("status.txt")) +
                                ") | head -1 >/dev/null";
    // "-" sends the records to standard output. As in the test of the files report, the status
    // travels through a file, because the pipeline itself reports only the status of head.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(dir.file("status.txt")), "0\n");
    EXPECT_EQ(readFile(dir.file("stderr.txt")), "");
}

// Periods that hold no time, and empty bounds, are usage errors.
TEST(Cli, InvertedOrEmptyPeriodsExitTwo) {
    ScratchDir dir;
    const std::string log = dir.write("a.log", sampleLog());
    // Two kinds of mistake end alike: bounds that are empty or in the wrong order, wrong whatever
    // the log holds, and bounds that are valid dates but leave no day of this log, one after its
    // end and one before its start.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--from", "", log}, "invalid value for --from: "},
        {{"--to", "", log}, "invalid value for --to: "},
        {{"--from", "2026-10-12", "--to", "2026-10-10", log}, "--from 2026-10-12 is not before --to 2026-10-10"},
        {{"--from", "9999-12-31", log}, "the period of --from and --to holds no day of the log"},
        {{"--to", "2000-01-01", log}, "the period of --from and --to holds no day of the log"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(dir, c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), std::string("quarvex-cli: ") + c.message);
    }
    // A period that holds just the last day of the log is still accepted, so a single remaining
    // record is enough.
    EXPECT_EQ(runCli(dir, {"--from", "2026-10-11", log}).status, 0);
}

TEST(Cli, APeriodRestrictsTheReportAndTheGeneralReportStatesIt) {
    ScratchDir dir;
    const std::string log = dir.write("a.log", sampleLog());
    // Only the record of 11 October is left. Its status is 404, but it still counts as a hit, and
    // as the largest count it gets the full bar.
    CliRun days = runCli(dir, {"--report", "days", "--from", "11/Oct/2026", log});
    EXPECT_EQ(days.status, 0);
    EXPECT_EQ(days.out, " \n 11/Oct/2026  S         1  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]\n \n"
                        " 1 items,             1 hits, filter is on.\n \n");
    // Of the two accesses on 10 October, 13:56:10 lies in the period and 13:55:36 is 24 seconds
    // too early. The report shows the bounds with the seconds filled in as :00.
    CliRun general = runCli(dir, {"--from", "2026-10-10T13:56", "--to", "2026-10-10T14:00", log});
    EXPECT_NE(general.out.find(" Period:       2026-10-10T13:56:00 to 2026-10-10T14:00:00 \n"), std::string::npos);
    EXPECT_NE(general.out.find(" No. of hits:                        1 * "), std::string::npos);
}

TEST(Cli, RecordExportGoesToStandardOutput) {
    ScratchDir dir;
    CliRun run = runCli(dir, {"--export-records", "-", dir.write("a.log", sampleLog())});
    EXPECT_EQ(run.status, 0);
    // One line of headings and one for each of the three records.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4);
    // The line end in front shows that this row starts a line of its own below the headings. The
    // time zone of the log, +0100, is kept and written as +01:00.
    EXPECT_NE(run.out.find("\r\n2026-10-10T13:55:36+01:00,pc1.example.de,0,example.de,de,Germany,,GET,/index.html,"),
              std::string::npos);
}

// --geoip takes its database after "=" or as the next argument; the hint
// about numeric visitors comes once, on the reports it concerns, when off.
TEST(Cli, GeoipPlacesNumericVisitorsAndTheHintSaysHowWhenOff) {
    ScratchDir dir;
    // The country database of the tests places the first address in Germany and the second in
    // France, so two different results have to come out of the lookup.
    const std::string log = dir.write("numeric.log", logLine("10.1.0.1", "10/Oct/2026:13:55:36 +0100", "GET / HTTP/1.0") +
                                                         logLine("10.2.0.9", "10/Oct/2026:13:56:36 +0100", "GET / HTTP/1.0"));
    const std::string hint =
        "quarvex-cli: most visitors of this log are numeric addresses: --geoip places them in countries, "
        "--resolve looks up their names\n";
    // Both spellings run through the same checks. The separate form has to take the next argument
    // as the database and not as the log.
    for (const std::vector<std::string>& geoip :
         {std::vector<std::string>{"--geoip", QUARVEX_TEST_MMDB}, {std::string("--geoip=") + QUARVEX_TEST_MMDB}}) {
        std::vector<std::string> args = geoip;
        for (const char* a : {"--report", "countries", "numeric.log"}) args.push_back(a);
        CliRun run = runCli(dir, args);
        ASSERT_EQ(run.status, 0) << run.err;
        // With the countries known the hint has no purpose, and it must not appear.
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find(" de  Germany"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(" fr  France"), std::string::npos) << run.out;
    }
    // The general report names the database and its date; one written today is not old.
    CliRun general = runCli(dir, {std::string("--geoip=") + QUARVEX_TEST_MMDB, "--report", "general", "numeric.log"});
    // Only the first two digits of the year are compared, so the test does not depend on the day
    // on which the database was built.
    EXPECT_NE(general.out.find(std::string(" * Countries of addresses by ") + QUARVEX_TEST_MMDB + ", built 20"),
              std::string::npos)
        << general.out;
    EXPECT_EQ(general.out.find("more than a year old"), std::string::npos);
    for (const char* report : {"countries", "visitors", "domtypes"}) {
        CliRun run = runCli(dir, {"--report", report, "numeric.log"});
        EXPECT_EQ(run.err, hint) << report;
    }
    // This report is about the numeric addresses themselves, so the hint is left out there.
    EXPECT_EQ(runCli(dir, {"--report", "unknowns", "numeric.log"}).err, "");
    CliRun missing = runCli(dir, {"--geoip=missing.mmdb", "--report", "countries", "numeric.log"});
    // A database that cannot be opened does not stop the run: the report is printed without
    // countries, a line says why, and the hint follows because the feature is off after all.
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.err, "quarvex-cli: Countries of addresses are off: cannot read the country database "
                           "missing.mmdb: Error opening the specified MaxMind DB file.\n" + hint);
}

// --resolve: the system's resolver names 127.0.0.1, the name takes the
// address's place in the reports and the cache keeps it for the next run.
TEST(Cli, ResolveNamesTheLoopbackAddressAndCachesIt) {
    ScratchDir dir;
    const char* saved = std::getenv("XDG_CACHE_HOME");
    // The value is copied at once, because setenv() may make the pointer returned by getenv()
    // invalid. After that saved only tells whether the variable was set.
    const std::string restore = saved ? saved : "";
    // The program inherits this variable, so its cache goes into the scratch folder and the cache
    // of whoever runs the tests is neither read nor changed.
    setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
    dir.write("local.log", logLine("127.0.0.1", "10/Oct/2026:13:55:36 +0100", "GET / HTTP/1.0"));
    CliRun named = runCli(dir, {"--resolve", "--report", "visitors", "local.log"});
    // This run comes second on purpose: the cache now holds the name, and without --resolve the
    // report must show the address all the same.
    CliRun plain = runCli(dir, {"--report", "visitors", "local.log"});
    // The environment is put back before the first ASSERT, which would leave the test on failure
    // and pass the changed value on to later tests. A variable that was not set is removed, since
    // an empty one is not the same.
    if (saved) setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.err, "");
    EXPECT_NE(named.out.find(" localhost "), std::string::npos) << named.out;
    EXPECT_EQ(plain.out.find("localhost"), std::string::npos) << plain.out;
    // A cache entry is a line that begins with the address and the name, each followed by a tab.
    EXPECT_NE(readFile(dir.file("cache/quarvex/names")).find("127.0.0.1\tlocalhost\t"), std::string::npos);
}

}  // namespace
}  // namespace quarvex
