// The configuration files of quarvex-cli: "option = value" lines set the
// options of the table's rows, wrong lines name their file and line, the
// user's file wins over the system's and the command line over both.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cli/config_file.h"
#include "support/test_support.h"

namespace quarvex::cli {
namespace {

using test::CliRun;
using test::runCli;
using test::ScratchDir;

// One file carries the accepted spellings together: spaces around name and value, no spaces at
// all, a bare name as a switch, a comment, a blank line and a CRLF ending. The whole file must
// parse, so a line that breaks stops the test at the ASSERT and its message names the culprit.
TEST(ConfigFile, LinesSetTheOptionsOfTheirNames) {
    ScratchDir dir;
    const std::string path = dir.write("a.conf",
                                       "# a comment\n"
                                       "\n"
                                       "  report = days  \n"
                                       "top=5\n"
                                       "bytes = yes\n"
                                       "tags = no\n"
                                       "hide-robots\n"
                                       "log-format = %h %l %u %t \"%r\" %>s %b\n"
                                       "geoip\n"
                                       "add-filter = /a.html\r\n"
                                       "add-filter = /b.html\n");
    Options options;
    std::string error;
    ASSERT_TRUE(readConfigFile(path, options, error)) << error;
    EXPECT_EQ(options.report, 1);  // days
    EXPECT_EQ(options.top, 5);
    EXPECT_TRUE(options.bytes);
    EXPECT_FALSE(options.tags);
    EXPECT_TRUE(options.hideRobots);
    // The value keeps its inner spaces, quotes and percent signs; only the blanks around it go.
    EXPECT_EQ(options.logFormat, "%h %l %u %t \"%r\" %>s %b");
    EXPECT_TRUE(options.geoip);
    EXPECT_EQ(options.geoipDatabase, "");
    // A repeated option adds an entry instead of replacing the earlier one, and file order is
    // kept. ASSERT is needed here because the next lines index the vector. The first entry also
    // shows that the carriage return of its line is not taken into the value.
    ASSERT_EQ(options.filterChanges.size(), 2u);
    EXPECT_EQ(options.filterChanges[0], std::make_pair(true, std::string("/a.html")));
    EXPECT_EQ(options.filterChanges[1], std::make_pair(true, std::string("/b.html")));
}

TEST(ConfigFile, AWrongLineNamesTheFileAndTheLine) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // The reasons fall into groups: unknown names, values out of range or not in the list, a
    // missing value, and options refused in a file even when well formed. Names are written
    // without dashes, so "--top" counts as unknown although "top" exists.
    const Case cases[] = {
        {"colour = red", "unknown option 'colour'"},
        {"width = 20", "invalid value for width: 20"},
        {"sort = sideways", "invalid value for sort: sideways"},
        {"top", "'top' needs '= value'"},
        {"bytes = maybe", "'bytes' takes yes or no"},
        {"help = yes", "'help' is taken on the command line only"},
        {"no-config = yes", "'no-config' is taken on the command line only"},
        {"--top = 5", "unknown option '--top'"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // The comment line comes first so that the wrong line is number 2, which proves that
        // skipped lines are counted: "width = 20" must give path + ":2: invalid value for width:
        // 20".
        const std::string path = dir.write("a.conf", std::string("# first\n") + c.line + "\n");
        Options options;
        std::string error;
        EXPECT_FALSE(readConfigFile(path, options, error)) << c.line;
        EXPECT_EQ(error, path + ":2: " + c.reason);
    }
}

TEST(ConfigFile, AMissingFileIsNoneAndAnUnreadableOneIsAnError) {
    ScratchDir dir;
    Options options;
    std::string error;
    // Absence counts as success, whether only the file or its parent folders are missing too.
    EXPECT_TRUE(readConfigFile(dir.file("none.conf"), options, error)) << error;
    EXPECT_TRUE(readConfigFile(dir.file("none/at/all.conf"), options, error)) << error;
    std::filesystem::create_directory(dir.file("folder.conf"));
    EXPECT_FALSE(readConfigFile(dir.file("folder.conf"), options, error));
    // The same error string is passed to every call, so an exact match also requires each failure
    // to replace the text and not append to it.
    EXPECT_EQ(error, "cannot read " + dir.file("folder.conf") + ": Is a directory");
    // Root reads files whatever their mode bits, so the permission case would fail there.
    if (geteuid() != 0) {
        const std::string locked = dir.write("locked.conf", "top = 5\n");
        chmod(locked.c_str(), 0);
        EXPECT_FALSE(readConfigFile(locked, options, error));
        EXPECT_EQ(error, "cannot read " + locked + ": Permission denied");
    }
}

TEST(ConfigFile, TheUsersFileIsUnderXdgConfigHomeElseUnderHome) {
    using Paths = std::vector<std::string>;
    // The vector comparison fixes the order as well: the system's path comes first, the user's
    // after it.
    EXPECT_EQ(configPaths("/sys.conf", "/x", "/home/u"), (Paths{"/sys.conf", "/x/quarvex/quarvex-cli.conf"}));
    EXPECT_EQ(configPaths("/sys.conf", nullptr, "/home/u"),
              (Paths{"/sys.conf", "/home/u/.config/quarvex/quarvex-cli.conf"}));
    // A relative XDG_CONFIG_HOME is to be ignored.
    EXPECT_EQ(configPaths("/sys.conf", "rel", "/home/u"),
              (Paths{"/sys.conf", "/home/u/.config/quarvex/quarvex-cli.conf"}));
    // With neither variable there is no user's path at all, not one built from an empty folder.
    EXPECT_EQ(configPaths("/sys.conf", nullptr, nullptr), (Paths{"/sys.conf"}));
}

// The general report's loading time and rate differ from run to run.
std::string withoutLoadingTime(const std::string& report) {
    std::istringstream lines(report);
    std::string kept, line;
    // A rate line is dropped only if it also ends in "bytes/sec"; other " Rate:" lines stay and
    // are compared. Every kept line gets a newline, even a last one that had none, which is
    // harmless as both sides of a comparison pass through here.
    while (std::getline(lines, line))
        if (!line.starts_with(" Loading time:") && !(line.starts_with(" Rate:") && line.ends_with("bytes/sec")))
            kept += line + '\n';
    return kept;
}

// runCli's quarvex-cli reads the scratch folder's system file and its
// $XDG_CONFIG_HOME: the user's file wins over the system's, the command line
// over both, and --no-config reads neither.
TEST(ConfigFile, TheCommandLineWinsOverTheUsersFileOverTheSystems) {
    ScratchDir dir;
    // The two requests differ in day and file, so the days and files reports have distinct rows to
    // show.
    const std::string log = dir.write(
        "a.log", test::logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0") +
                     test::logLine("pc2.example.fr", "11/Oct/2026:13:55:36 +0100", "GET /b.html HTTP/1.0"));
    const auto report = [&](const std::vector<std::string>& args) {
        std::vector<std::string> all = args;
        // Every run gets --title, because the system file below sets title = yes and a --no-config
        // run would otherwise lack that setting.
        all.insert(all.end(), {"--title", log});
        const CliRun run = runCli(dir, all);
        EXPECT_EQ(run.status, 0) << run.err;
        return withoutLoadingTime(run.out);
    };
    // Taken before any configuration file is written, as the baseline for the --no-config check
    // further down.
    const std::string general = report({});
    dir.write(test::kScratchSystemConfig, "report = days\ntitle = yes\n");
    EXPECT_EQ(report({}), report({"--no-config", "--report", "days"}));
    std::filesystem::create_directories(dir.file(std::string(test::kScratchConfigHome) + "/quarvex"));
    dir.write(std::string(test::kScratchConfigHome) + "/quarvex/quarvex-cli.conf", "report = files\n");
    // Both files now exist and disagree, days against files, and the user's choice must come out.
    EXPECT_EQ(report({}), report({"--no-config", "--report", "files"}));
    // Hours is named in neither file, so it can come only from the command line.
    EXPECT_EQ(report({"--report", "hours"}), report({"--no-config", "--report", "hours"}));
    EXPECT_EQ(report({"--no-config"}), general);

    dir.write(std::string(test::kScratchConfigHome) + "/quarvex/quarvex-cli.conf", "threads = 99\n");
    const CliRun wrong = runCli(dir, {log});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_TRUE(wrong.err.starts_with("quarvex-cli: " + dir.file("config/quarvex/quarvex-cli.conf") +
                                      ":1: invalid value for threads: 99\n"))
        << wrong.err;
    // The wrong file is still in place, so success shows that --no-config skips reading it and
    // does not merely ignore its settings.
    EXPECT_EQ(runCli(dir, {"--no-config", log}).status, 0);
}

}  // namespace
}  // namespace quarvex::cli
