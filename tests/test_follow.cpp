// quarvex-cli --follow: while a writer appends to the log, renames it away
// and starts a new one, and truncates it, the output it rewrites comes to
// be the report of a full load of the log as it is; SIGTERM ends it with
// exit status 0 and the filter list file saved.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/load/engine.h"
#include "engine/load/snapshot.h"
#include "support/test_support.h"

extern char** environ;

namespace quarvex {
namespace {

using test::ScratchDir;

constexpr auto kSettles = std::chrono::seconds(20);

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at + 1));
        at = end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) text += lines[i];
    return text;
}

// A run of quarvex-cli in the background, with a cache folder of the test's.
class Follower {
public:
    // Standard output goes to `printed` when it is not empty.
    Follower(const std::vector<std::string>& args, const std::string& cache, const std::string& printed = "") {
        std::vector<std::string> env = {"XDG_CACHE_HOME=" + cache};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("XDG_CACHE_HOME=", 0) != 0) env.push_back(*e);
        std::vector<char*> argv{const_cast<char*>(QUARVEX_CLI_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!printed.empty()) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(posix_spawn(&pid_, QUARVEX_CLI_PATH, &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Follower() {
        if (pid_ > 0) stop(SIGKILL);
    }
    // The exit status after the signal.
    int stop(int signal) {
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
};

struct FollowScene {
    ScratchDir dir;
    std::string log = dir.file("access.log");
    std::string output = dir.file("files.csv");
    std::string filter = dir.file("Quarvex.dat");
    const std::vector<std::string> report = {"-r", "files", "--format", "csv"};

    // The report of a full load of the log as it is, under a copy of the
    // filter list file as it is.
    // `more`: the log's other files.
    std::string expected(const std::vector<std::string>& more = {}) const {
        const std::string copy = dir.file("expected.dat");
        ScratchDir::writeTo(copy, test::readFile(filter));
        std::vector<std::string> args = report;
        args.insert(args.end(), {"--filter-file", copy, log});
        args.insert(args.end(), more.begin(), more.end());
        return test::runCli(dir, args).out;
    }
    // True once the output the follower rewrites is the full load's.
    bool settles(const std::vector<std::string>& more = {}) const {
        const auto until = std::chrono::steady_clock::now() + kSettles;
        while (std::chrono::steady_clock::now() < until) {
            if (std::filesystem::exists(output) && test::readFile(output) == expected(more)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
};

TEST(Follow, OutputFollowsAppendsRenamesAndTruncationsAndEndsCleanly) {
    FollowScene scene;
    const std::vector<std::string> lines = linesOf(test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/app/tests/fixture.log"));
    const size_t third = lines.size() / 3;
    // The site's own domain in the filter list from the start: every load finds the file as the one before left it.
    ScratchDir::writeTo(scene.filter, "http://www.fixture-site.example\r\n");
    ScratchDir::writeTo(scene.log, joined(lines, 0, third));
    std::vector<std::string> args = {"--follow", "--interval", "1", "--output", scene.output};
    args.insert(args.end(), scene.report.begin(), scene.report.end());
    args.push_back(scene.log);
    Follower follower(args, scene.dir.file("cache"));
    ASSERT_TRUE(scene.settles()) << "first report";

    // Lines appended in pieces, one cut inside a line.
    const std::string more = joined(lines, third, 2 * third);
    for (size_t at = 0; at < more.size(); at += more.size() / 3 + 7) {
        std::FILE* f = std::fopen(scene.log.c_str(), "a");
        std::fputs(more.substr(at, more.size() / 3 + 7).c_str(), f);
        std::fclose(f);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_TRUE(scene.settles()) << "appended";

    std::filesystem::rename(scene.log, scene.log + ".1");
    ScratchDir::writeTo(scene.log, joined(lines, 2 * third, lines.size()));
    EXPECT_TRUE(scene.settles()) << "rotated by rename";

    std::filesystem::resize_file(scene.log, 0);
    ScratchDir::writeTo(scene.log, joined(lines, 0, 5));
    EXPECT_TRUE(scene.settles()) << "truncated";

    EXPECT_EQ(follower.stop(SIGTERM), 0);
    EXPECT_TRUE(std::filesystem::exists(scene.filter));
}

TEST(Follow, WithoutOutputPrintsTheReportAgainAndSigintEndsIt) {
    FollowScene scene;
    const std::string fixture = test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/app/tests/fixture.log");
    ScratchDir::writeTo(scene.filter, "http://www.fixture-site.example\r\n");
    ScratchDir::writeTo(scene.log, fixture.substr(0, fixture.find('\n', fixture.size() / 2) + 1));
    const std::string printed = scene.dir.file("printed.txt");
    Follower follower({"--follow", "--interval", "1", "-r", "files", scene.log}, scene.dir.file("cache"), printed);
    auto expected = [&] {
        const std::string copy = scene.dir.file("expected.dat");
        ScratchDir::writeTo(copy, test::readFile(scene.filter));
        return test::runCli(scene.dir, {"-r", "files", "--filter-file", copy, scene.log}).out;
    };
    auto printedEndsWith = [&](const std::string& tail) {
        const auto until = std::chrono::steady_clock::now() + kSettles;
        while (std::chrono::steady_clock::now() < until) {
            const std::string out = test::readFile(printed);
            if (out.size() >= tail.size() && out.compare(out.size() - tail.size(), tail.size(), tail) == 0) return out;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return std::string();
    };
    const std::string before = expected();
    ASSERT_EQ(printedEndsWith(before), before) << "the first report alone";
    std::FILE* f = std::fopen(scene.log.c_str(), "a");
    std::fputs(fixture.substr(fixture.find('\n', fixture.size() / 2) + 1).c_str(), f);
    std::fclose(f);
    const std::string after = expected();
    ASSERT_NE(after, before);
    EXPECT_EQ(printedEndsWith(after), before + after) << "printed again after the lines came";
    EXPECT_EQ(follower.stop(SIGINT), 0);
}

// A rotated set whose newest file grows and a W3C log followed: each
// update comes to be a full load's, and the snapshot the last update kept
// reads the log on from the end of its growing file.
TEST(Follow, ASetAndAW3cLogAreReadOnAsTheyGrow) {
    const std::string sample = test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/samples/sample.log");
    const std::vector<std::string> lines = linesOf(sample);
    struct Case {
        const char* name;
        // The files of the log, the growing one first, and what it grows by.
        std::vector<std::pair<const char*, std::string>> files;
        std::string growth;
    };
    const size_t third = lines.size() / 3;
    const Case cases[] = {
        {"rotated set",
         {{"access.log", joined(lines, third, 2 * third)}, {"access.log.1", joined(lines, 0, third)}},
         joined(lines, 2 * third, lines.size())},
        {"W3C log",
         {{"access.log", test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/tests/fuzz/corpus/log/iis_w3c.log")}},
         "#Fields: date time c-ip cs-method cs-uri-stem sc-status\n2026-03-01 00:05:06 192.0.2.15 GET /later 200\n"
         "2026-03-01 00:05:07 192.0.2.16 GET /index.html 200\n"},
    };
    for (const Case& c : cases) {
        FollowScene scene;
        std::vector<std::string> paths;
        for (const auto& [name, text] : c.files) paths.push_back(scene.dir.write(name, text));
        const std::string cache = scene.dir.file("cache");
        std::vector<std::string> args = {"--follow", "--interval", "1", "--output", scene.output};
        args.insert(args.end(), scene.report.begin(), scene.report.end());
        args.insert(args.end(), paths.begin(), paths.end());
        Follower follower(args, cache);
        std::vector<std::string> expectedArgs(paths.begin() + 1, paths.end());
        ASSERT_TRUE(scene.settles(expectedArgs)) << c.name << ": first report";
        // In two pieces, the first ending inside a line.
        const size_t cut = c.growth.size() / 2;
        for (const std::string& piece : {c.growth.substr(0, cut), c.growth.substr(cut)}) {
            std::FILE* f = std::fopen(scene.log.c_str(), "a");
            std::fputs(piece.c_str(), f);
            std::fclose(f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
        EXPECT_TRUE(scene.settles(expectedArgs)) << c.name << ": grown";
        EXPECT_EQ(follower.stop(SIGTERM), 0) << c.name;

        const auto keptEnd = static_cast<int64_t>(test::readFile(scene.log).size());
        std::FILE* f = std::fopen(scene.log.c_str(), "a");
        std::fputs(linesOf(c.growth).back().c_str(), f);
        std::fclose(f);
        test::Engine engine;
        engine.options.morePaths = expectedArgs;
        engine.options.snapshotFolder = snapshotFolderPath(cache.c_str(), nullptr);
        engine.load(scene.log);
        EXPECT_EQ(engine.state.snapshot.resumedAt, keptEnd) << c.name << ": read on from the followed end";
    }
}

// The page --follow rewrites asks the browser to load it again every interval.
TEST(Follow, HtmlPageRefreshesEveryInterval) {
    FollowScene scene;
    ScratchDir::writeTo(scene.log, test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/app/tests/fixture.log"));
    const std::string page = scene.dir.file("live.html");
    Follower follower({"--follow", "--interval", "7", "--output", page, scene.log}, scene.dir.file("cache"));
    const auto until = std::chrono::steady_clock::now() + kSettles;
    while (!std::filesystem::exists(page) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(follower.stop(SIGTERM), 0);
    EXPECT_NE(test::readFile(page).find("<meta http-equiv=\"refresh\" content=\"7\">\n<title>"), std::string::npos);
    test::runCli(scene.dir, {"--output", scene.dir.file("once.html"), scene.log});
    EXPECT_EQ(test::readFile(scene.dir.file("once.html")).find("http-equiv"), std::string::npos) << "a page written once";
}

// --keep on the command line: the snapshot in the cache folder, a note for
// a log that has none, and --follow refused on the standard input.
TEST(KeepOption, KeepsASnapshotOrSaysWhyNot) {
    ScratchDir dir;
    const std::string fixture = test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/app/tests/fixture.log");
    const std::string log = dir.write("access.log", fixture);
    const test::CliRun first = test::runCli(dir, {"--keep", "-r", "files", log});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const std::string folder = dir.file(std::string(test::kScratchCacheHome) + "/quarvex/snapshots");
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
    const test::CliRun again = test::runCli(dir, {"-r", "files", log});
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(again.status, 0);

    // Another line format: a snapshot that covers the log whole.
    const std::string w3c = dir.write("iis.log", test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/tests/fuzz/corpus/log/iis_w3c.log"));
    const test::CliRun covered = test::runCli(dir, {"--keep", "-r", "files", w3c});
    EXPECT_EQ(covered.status, 0);
    EXPECT_EQ(covered.err.find("snapshot"), std::string::npos) << covered.err;
    EXPECT_EQ(test::runCli(dir, {"-r", "files", w3c}).out, covered.out);
    // Nothing up to a line end: no snapshot, which is no failure of --keep
    // (the status is the load's, of a log without a record).
    const std::string partial = dir.write("partial.log", "no line end");
    const test::CliRun none = test::runCli(dir, {"--keep", partial});
    EXPECT_EQ(none.status, test::runCli(dir, {partial}).status);
    EXPECT_NE(none.err.find("has no snapshot"), std::string::npos) << none.err;

    const test::CliRun piped = test::runCli(dir, {"--follow", "-"}, log);
    EXPECT_EQ(piped.status, 2);
    EXPECT_NE(piped.err.find("--follow needs a log file, not the standard input"), std::string::npos) << piped.err;
}

}  // namespace
}  // namespace quarvex
