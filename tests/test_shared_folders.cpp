// quarvex-cli beside files that are not its own: shared and read-only
// folders, links planted by another user, standard input, and files that
// merely look like its temporary files. The cases of other users run
// quarvex-cli through setpriv.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/test_support.h"

namespace quarvex {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::logLine;
using test::readFile;
using test::runCli;
using test::ScratchDir;

// A log whose referring site is the site's own, so that every load puts
// that entry into the filter.
std::string ownSiteLog() {
    return logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /index.html HTTP/1.0", "200", "1000",
                   "\"http://www.example.com/start.html\" \"Agent\"") +
           logLine("pc1.example.de", "10/Oct/2026:13:56:10 +0100", "GET /about.html HTTP/1.0", "200", "2000",
                   "\"http://www.example.com/index.html\" \"Agent\"");
}

// The names in a folder, so that a test can tell that nothing was written.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void setOld(const std::string& path) {
    const time_t old = time(nullptr) - 2 * 3600;
    const struct timespec times[2] = {{old, 0}, {old, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A folder below the scratch folder that other users may enter, holding the log.
struct SharedFolder {
    ScratchDir scratch;
    std::string folder;
    std::string log;
    explicit SharedFolder(mode_t mode) {
        chmod(scratch.path().c_str(), 0755);
        folder = scratch.file("shared");
        mkdir(folder.c_str(), 0755);
        chmod(folder.c_str(), mode);
        log = folder + "/access.log";
        test::ScratchDir::writeTo(log, ownSiteLog());
        chmod(log.c_str(), 0644);
    }
};

#define SKIP_WITHOUT_OTHER_USER()                                            \
    if (const std::string why = test::whyNoOtherUser(); !why.empty()) GTEST_SKIP() << why

// Another user plants Quarvex.dat as a link to a file the victim owns in a
// shared folder (mode 1777): the victim's report writes nothing through it,
// and the victim's backup of that file, old as it is, stays.
TEST(SharedFolders, ALinkOfAnotherUserIsNeverWrittenThrough) {
    SKIP_WITHOUT_OTHER_USER();
    SharedFolder shared(01777);
    const std::string important = shared.folder + "/important.txt";
    test::ScratchDir::writeTo(important, "mine\n");
    test::ScratchDir::writeTo(important + ".backup", "my backup\n");
    for (const std::string& path : {important, important + ".backup"}) {
        ASSERT_EQ(chown(path.c_str(), test::kOtherUser, test::kOtherUser), 0);
        chmod(path.c_str(), 0600);
    }
    setOld(important + ".backup");
    const std::string link = shared.folder + "/Quarvex.dat";
    ASSERT_EQ(symlink(important.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), test::kThirdUser, test::kThirdUser), 0);

    const CliRun plain = test::runCliAs(shared.scratch, test::kOtherUser, {"-r", "codes", shared.log});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "quarvex-cli: The site's own entry http://www.example.com stays in the filter of this run "
                         "only: the filter list file \"" + link + "\" is not written, it is a symbolic link of "
                         "another user.\n");
    const CliRun asked = test::runCliAs(shared.scratch, test::kOtherUser, {"--add-filter", "/about.html", shared.log});
    EXPECT_EQ(asked.status, 5);
    EXPECT_EQ(asked.err, "quarvex-cli: The filter list file \"" + link +
                             "\" could not be saved: it is a symbolic link of another user.\n");
    struct stat info {};
    ASSERT_EQ(stat(important.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(readFile(important), "mine\n");
    EXPECT_EQ(readFile(important + ".backup"), "my backup\n");
    EXPECT_EQ(namesIn(shared.folder),
              (std::vector<std::string>{"Quarvex.dat", "access.log", "important.txt", "important.txt.backup"}));
}

// The site's own entry alone is written only into a folder the user may
// write and a file of the user's; else the run succeeds with one note and
// the folder is as it was.
struct OwnEntryCase {
    const char* name;
    mode_t folderMode;
    const char* existing;  // a Quarvex.dat of root's, or nullptr
    const char* reason;    // nullptr: the entry is written
};

const OwnEntryCase kOwnEntryCases[] = {
    {"read_only_folder", 0755, nullptr, "its folder is not writable (Permission denied)"},
    {"file_of_another_user", 01777, "/old.html\r\n", "it belongs to another user"},
    {"writable_folder", 01777, nullptr, nullptr},
};

class OwnEntry : public ::testing::TestWithParam<OwnEntryCase> {};

TEST_P(OwnEntry, IsWrittenOnlyWhereTheUserMayWriteAFileOfTheirs) {
    SKIP_WITHOUT_OTHER_USER();
    const OwnEntryCase& c = GetParam();
    SharedFolder shared(c.folderMode);
    const std::string file = shared.folder + "/Quarvex.dat";
    if (c.existing) test::ScratchDir::writeTo(file, c.existing);
    const std::vector<std::string> before = namesIn(shared.folder);
    const CliRun run = test::runCliAs(shared.scratch, test::kOtherUser, {"-r", "codes", shared.log});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Success: OK"), std::string::npos) << run.out;
    if (c.reason) {
        EXPECT_EQ(run.err, "quarvex-cli: The site's own entry http://www.example.com stays in the filter of this run "
                           "only: the filter list file \"" + file + "\" is not written, " + c.reason + ".\n");
        EXPECT_EQ(namesIn(shared.folder), before);
        if (c.existing) {
            EXPECT_EQ(readFile(file), c.existing);
        }
    } else {
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFile(file), "http://www.example.com\r\n");
    }
    // A second run finds the entry or its reason again, and writes nothing new.
    const CliRun again = test::runCliAs(shared.scratch, test::kOtherUser, {"-r", "codes", shared.log});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, run.err);
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnEntry, ::testing::ValuesIn(kOwnEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard input, /dev/stdin and a process substitution have no filter list
// file: a plain report writes none, a change asked for fails with the
// reason, and --filter-file keeps the list where it says.
TEST(SharedFolders, StandardInputHasNoFilterListFileUnlessOneIsNamed) {
    ScratchDir dir;
    const std::string log = dir.write("access.log", ownSiteLog());
    const std::string elsewhere = dir.file("lists/mine.dat");
    fs::create_directory(dir.file("lists"));
    const std::vector<std::string> before = namesIn(dir.path());
    for (const char* input : {"-", "/dev/stdin"}) {
        const CliRun plain = runCli(dir, {"-r", "codes", input}, log);
        EXPECT_EQ(plain.status, 0) << input << plain.err;
        EXPECT_EQ(plain.err, "") << input;
        EXPECT_NE(plain.out.find("Success: OK"), std::string::npos) << input;
        const CliRun asked = runCli(dir, {"--add-filter", "/about.html", input}, log);
        EXPECT_EQ(asked.status, 5) << input;
        EXPECT_EQ(asked.err, "quarvex-cli: The filter changes could not be saved: the log has no folder of its own "
                             "(--filter-file names a file for the list).\n");
    }
    const std::string command = "cd " + test::quote(dir.path()) + " && bash -c " +
                                test::quote(test::quote(QUARVEX_CLI_PATH) + " -r codes <(cat access.log)") +
                                " >/dev/null 2>" + test::quote(dir.file("substitution.err"));
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(dir.file("substitution.err")), "");
    fs::remove(dir.file("substitution.err"));
    fs::remove(dir.file("stdout.txt"));
    fs::remove(dir.file("stderr.txt"));
    fs::remove_all(dir.file(test::kScratchCacheHome));
    EXPECT_EQ(namesIn(dir.path()), before) << "no Quarvex.dat in the current folder";

    const CliRun named = runCli(dir, {"--filter-file", elsewhere, "--add-filter", "/about.html", "-"}, log);
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(readFile(elsewhere), "http://www.example.com\r\n/about.html\r\n");
    const CliRun back = runCli(dir, {"--filter-file", elsewhere, "-r", "filter", "-"}, log);
    EXPECT_NE(back.out.find("/about.html"), std::string::npos) << back.out;
}

// Only temporary files of the writer's own pattern, of this user, an hour
// old, are removed when the folder's list is next written; a user's files
// that merely start with the list's name stay.
TEST(SharedFolders, OnlyTheWritersOwnStaleTemporariesAreRemoved) {
    ScratchDir dir;
    const std::string log = dir.write("access.log", ownSiteLog());
    const std::string stale = dir.write("Quarvex.dat.quarvex-tmp-Ab3xYz", "half");
    const std::string fresh = dir.write("Quarvex.dat.quarvex-tmp-Qw9Rt2", "half");
    const std::string foreign = dir.write("Quarvex.dat.quarvex-tmp-Zz0Zz0", "half");
    const std::vector<std::string> mine = {dir.write("Quarvex.dat.backup", "mine"),
                                           dir.write("Quarvex.dat.202512", "mine"),
                                           dir.write("Quarvex.dat.Ab3xYz", "mine")};
    ASSERT_EQ(chown(foreign.c_str(), test::kOtherUser, test::kOtherUser), 0);
    fs::create_directory(dir.file("Quarvex.dat.quarvex-tmp-Dd1Dd1"));
    for (const std::string& path : {stale, foreign, dir.file("Quarvex.dat.quarvex-tmp-Dd1Dd1")}) setOld(path);
    for (const std::string& path : mine) setOld(path);
    const CliRun run = runCli(dir, {"--add-filter", "/about.html", log});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh)) << "younger than an hour";
    EXPECT_EQ(fs::exists(foreign), geteuid() != test::kOtherUser) << "another user's";
    EXPECT_TRUE(fs::is_directory(dir.file("Quarvex.dat.quarvex-tmp-Dd1Dd1"))) << "no regular file";
    for (const std::string& path : mine) EXPECT_EQ(readFile(path), "mine") << path;
}

// Any user who can read the folder can hold a lock on it: the save waits a
// few seconds, then gives up, and the site's own entry alone fails no run.
TEST(SharedFolders, AFolderLockHeldByAnotherProcessIsWaitedForBriefly) {
    ScratchDir dir;
    const std::string log = dir.write("access.log", ownSiteLog());
    const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(flock(folder, LOCK_SH), 0);
    const CliRun asked = runCli(dir, {"--add-filter", "/about.html", "-r", "codes", log});
    EXPECT_EQ(asked.status, 5);
    EXPECT_EQ(asked.err, "quarvex-cli: The filter list file \"" + dir.file("Quarvex.dat") +
                             "\" could not be saved: locked by another process.\n");
    EXPECT_NE(asked.out.find("Success: OK"), std::string::npos) << "the report is printed";
    const CliRun plain = runCli(dir, {"-r", "codes", log});
    EXPECT_EQ(plain.status, 0);
    EXPECT_NE(plain.err.find("is not written, locked by another process."), std::string::npos) << plain.err;
    close(folder);
    EXPECT_FALSE(fs::exists(dir.file("Quarvex.dat")));
    EXPECT_EQ(runCli(dir, {"--add-filter", "/about.html", log}).status, 0);
    EXPECT_EQ(readFile(dir.file("Quarvex.dat")), "http://www.example.com\r\n/about.html\r\n");
}

// A pipe given as the country database or as the filter list file is
// refused at once: no run waits for a writer.
TEST(SharedFolders, PipesAreRefusedAsDatabaseAndList) {
    ScratchDir dir;
    const std::string log = dir.write("access.log", ownSiteLog());
    ASSERT_EQ(mkfifo(dir.file("countries.mmdb").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(dir.file("list.fifo").c_str(), 0644), 0);
    const CliRun geo = runCli(dir, {"--geoip=" + dir.file("countries.mmdb"), "-r", "countries", log});
    EXPECT_EQ(geo.status, 0);
    EXPECT_NE(geo.err.find("cannot read the country database " + dir.file("countries.mmdb") +
                           ": it is a device or a pipe."),
              std::string::npos)
        << geo.err;
    const CliRun list = runCli(dir, {"--filter-file", dir.file("list.fifo"), "--add-filter", "/about.html", log});
    EXPECT_EQ(list.status, 5);
    EXPECT_NE(list.err.find("could not be saved: it is a device or a pipe."), std::string::npos) << list.err;
}

}  // namespace
}  // namespace quarvex
