// The filter list file beside the log: read at the start of a load, written
// when the log is released.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "engine/filter_list/filter_file.h"
#include "engine/tables/symbol_table.h"
#include "reports/filter_operations.h"
#include "reports/general_statistics.h"
#include "reports/recount.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

namespace fs = std::filesystem;
using test::Engine;
using test::logLine;
using test::readFile;
using test::ScratchDir;

std::string referredLog() {
    return logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0", "200", "10",
                   "\"http://www.own.example/x.html\" \"A\"") +
           logLine("pc2.example.fr", "10/Oct/2026:13:56:36 +0100", "GET /b.html HTTP/1.0", "200", "10",
                   "\"http://www.own.example/y.html\" \"A\"");
}

// Tests the mode bits instead of trying to write, so the answer is the same for a user whom the
// permissions do not stop. All three write bits must be off. A missing file gives false, since
// stat fails, and for a symbolic link the mode is that of its target.
bool isReadOnly(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The report is cleared first, so the lines returned are those of the filter list and not of a
// report shown before it.
std::vector<std::string> filterListOf(Engine& engine) {
    engine.sink.clearReport();
    showFilterList(engine.state, kSortByCount);
    return engine.lineTexts();
}

TEST(FilterFile, ReleasingALogWritesItsFilterReadOnlyWithCrLfLines) {
    ScratchDir dir;
    {
        // The engine lives in a scope of its own because its end releases the log, and the release
        // writes the file read below.
        Engine engine;
        ASSERT_EQ(engine.load(dir.write("access.log", referredLog())), "");
        recount(engine.state);
        addToFilter(engine.state, "pc2.example.fr", 0);
    }
    const std::string file = dir.file("Quarvex.dat");
    // In symbol order: the referrer of the first record comes before the second visitor.
    EXPECT_EQ(readFile(file), "http://www.own.example\r\npc2.example.fr\r\n");
    EXPECT_TRUE(isReadOnly(file));
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
    // The two entries are access.log and Quarvex.dat; a temporary file left by the save would make
    // three.
    EXPECT_EQ(entries, 2);
}

TEST(FilterFile, NamesComeBackFilteredWithTheirCountsInTheNextLoad) {
    ScratchDir dir;
    const std::string log = dir.write("access.log", referredLog());
    {
        Engine engine;
        ASSERT_EQ(engine.load(log), "");
        recount(engine.state);
        addToFilter(engine.state, "/a.html", 0);
    }
    // A new engine shares nothing with the first but the folder, so /a.html can be filtered here
    // only through the file.
    Engine engine;
    ASSERT_EQ(engine.load(log), "");
    recount(engine.state);
    // The file holds names without counts. The counts shown come from the log: two referrals for
    // the site and one request for /a.html.
    EXPECT_EQ(filterListOf(engine),
              (std::vector<std::string>{" ", " http://www.own.example  (2)  ", " /a.html  (1)  ", "  ", "  ", "  "}));
    removeFromFilter(engine.state, "/a.html", 0);
    // An explicit release, since the engine stays in scope to the end of the test. The removal
    // must reach the file, while the site's own entry stays in it.
    unload(engine.state);
    EXPECT_EQ(readFile(dir.file("Quarvex.dat")), "http://www.own.example\r\n");
}

TEST(FilterFile, ReadingToleratesAMissingLastLineEndAndRepeatedNames) {
    ScratchDir dir;
    // Five lines with the irregularities a hand-edited file may have: a repeated name, a line
    // ended by a bare line feed, an empty line and a last name without a line end.
    dir.write("Quarvex.dat", "ghost.example.com\r\n/a.html\r\nghost.example.com\n\r\n/b.html");
    Engine engine;
    ASSERT_EQ(engine.load(dir.write("access.log", referredLog())), "");
    // Names from the file take consecutive symbol numbers in the order they first appear, here 349
    // to 351. The repeated name and the empty line take none, or /b.html would have a higher
    // number.
    EXPECT_EQ(lookupText(engine.state, "ghost.example.com"), 349);
    EXPECT_EQ(lookupText(engine.state, "/a.html"), 350);
    EXPECT_EQ(lookupText(engine.state, "/b.html"), 351) << "the last line without a line end";
    // A filtered item has a negative count: /b.html was requested once, so it holds -1. A name
    // without any record has no count to negate and holds kNegativeZero, which keeps it apart from
    // an unfiltered zero.
    EXPECT_EQ(symbolAt(engine.state, 351).count, -1);
    EXPECT_EQ(symbolAt(engine.state, 349).count, kNegativeZero);
    unload(engine.state);
    // Names the log never mentioned stay in the file.
    EXPECT_EQ(readFile(dir.file("Quarvex.dat")), "ghost.example.com\r\n/a.html\r\n/b.html\r\nhttp://www.own.example\r\n");
}

// One engine loads from both folders in turn, so a file path or filter kept from the load before
// would show up in the wrong folder.
TEST(FilterFile, EachFolderKeepsItsOwnFileAndAFailedLoadTouchesNone) {
    ScratchDir first;
    ScratchDir second;
    Engine engine;
    ASSERT_EQ(engine.load(first.write("access.log", referredLog())), "");
    ASSERT_EQ(engine.load(second.write("other.log", logLine("h", "10/Oct/2026:13:55:36 +0100", "GET / HTTP/1.0"))), "");
    const std::string firstFile = readFile(first.file("Quarvex.dat"));
    EXPECT_EQ(firstFile, "http://www.own.example\r\n") << "written when the second load released the first";
    // The second log is still loaded here, and its folder gets nothing before the release.
    EXPECT_FALSE(fs::exists(second.file("Quarvex.dat")));

    // A load that fails comes between two good ones. The load and release after it must still find
    // and leave the first folder's file with the bytes it had.
    EXPECT_NE(engine.load(first.file("missing.log")), "");
    ASSERT_EQ(engine.load(first.file("access.log")), "");
    unload(engine.state);
    EXPECT_EQ(readFile(first.file("Quarvex.dat")), firstFile);
    EXPECT_EQ(readFile(second.file("Quarvex.dat")), "") << "the second log had no filtered names";
}

// A list shared through symbolic links stays shared: the target is replaced
// in its own folder, also when it is read-only, and the link stays a link.
TEST(FilterFile, ALinkIsWrittenThroughAndAFolderIsNeverReplaced) {
    ScratchDir dir;
    ScratchDir outside;
    const std::string target = outside.write("shared.dat", "keep me\r\n");
    // Write permission on the file itself is taken away. Replacing a file by a rename needs that
    // permission on its folder, so the save can still succeed.
    chmod(target.c_str(), 0444);
    fs::create_symlink(target, dir.file("Quarvex.dat"));
    {
        Engine engine;
        ASSERT_EQ(engine.load(dir.write("access.log", referredLog())), "");
        EXPECT_EQ(lookupText(engine.state, "keep me"), 349) << "the link is read like a file";
    }
    EXPECT_TRUE(fs::is_symlink(dir.file("Quarvex.dat")));
    EXPECT_EQ(readFile(target), "keep me\r\nhttp://www.own.example\r\n");
    EXPECT_TRUE(isReadOnly(target));
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1)
        << "no temporary file is left beside the target";

    ScratchDir folder;
    // A folder under the file's name can be neither read as a list nor replaced by a file, which
    // makes the save impossible without any injected error.
    fs::create_directory(folder.file("Quarvex.dat"));
    {
        Engine engine;
        ASSERT_EQ(engine.load(folder.write("access.log", referredLog())), "");
        // The site's own entry alone fails no run: it is kept, with the reason.
        EXPECT_TRUE(writeFilterFile(engine.state, engine.state.filterFile));
        EXPECT_EQ(engine.state.filterFile.keptNote,
                  "The site's own entry http://www.own.example stays in the filter of this run only: the filter list "
                  "file \"" + folder.file("Quarvex.dat") + "\" is not written, a folder has its name.");
        recount(engine.state);
        addToFilter(engine.state, "/a.html", 0);
        // With a change made through addToFilter the same obstacle is a failure: the result is
        // false and the reason goes to saveError, not to keptNote.
        EXPECT_FALSE(writeFilterFile(engine.state, engine.state.filterFile));
        EXPECT_EQ(engine.state.filterFile.saveError, "The filter list file \"" + folder.file("Quarvex.dat") +
                                                         "\" could not be saved: a folder has its name.");
    }
    // The release at the end of the scope came after the failed write, and it too must leave the
    // folder in place.
    EXPECT_TRUE(fs::is_directory(folder.file("Quarvex.dat")));
    int leftovers = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++leftovers;
    // The two entries are access.log and the folder Quarvex.dat.
    EXPECT_EQ(leftovers, 2) << "no temporary file is left behind";
}

// A log that is the filter list file itself, by its name or through a hard
// or symbolic link, is loaded whole and without a filter, and is never written.
struct SelfCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    const char* name;
    // Makes the log in the folder and returns the path to load.
    std::string (*make)(const ScratchDir& dir, const std::string& log);
};

// The lambdas capture nothing, which lets them convert to the plain function pointer in SelfCase.
// In the last two cases the path to load differs from the filter file's path, so comparing the
// names alone would not show that they are one file.
const SelfCase kSelfCases[] = {
    {"named_like_the_file", [](const ScratchDir& d, const std::string& log) { return d.write("Quarvex.dat", log); }},
    {"hard_link_to_it",
     [](const ScratchDir& d, const std::string& log) {
         const std::string path = d.write("access.log", log);
         // Both names now stand for the same file on disk, and neither is a link that could be
         // followed to the other.
         fs::create_hard_link(path, d.file("Quarvex.dat"));
         return path;
     }},
    {"symbolic_link_to_it",
     [](const ScratchDir& d, const std::string& log) {
         const std::string path = d.write("access.log", log);
         fs::create_symlink(path, d.file("Quarvex.dat"));
         return path;
     }},
};

class LogThatIsTheFilterFile : public ::testing::TestWithParam<SelfCase> {};

TEST_P(LogThatIsTheFilterFile, LoadsEveryRecordAndStaysByteIdentical) {
    ScratchDir dir;
    // The two records doubled give the four lines expected below. If the load took the log for a
    // filter list as well, its lines would become filtered names.
    const std::string log = referredLog() + referredLog();
    const std::string path = GetParam().make(dir, log);
    {
        Engine engine;
        ASSERT_EQ(engine.load(path), "");
        EXPECT_EQ(engine.state.lineCount, 4);
        EXPECT_EQ(engine.state.badRecords, 0);
        recount(engine.state);
        // Leaves a change waiting to be saved, so that a release that did write would alter the
        // log and fail the comparisons below.
        addToFilter(engine.state, "/a.html", 0);
        showGeneralStatistics(engine.state);
        const std::vector<std::string> lines = engine.lineTexts();
        // The notice must reach the reader in the general statistics, where its line starts with
        // one space.
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(" ") + filterFileNotice(engine.state.filterFile)), lines.end());
    }
    // Both names are read because replacing Quarvex.dat by a rename would split a hard link:
    // access.log would keep its bytes while the other name held a new file.
    EXPECT_EQ(readFile(dir.file("Quarvex.dat")), log);
    EXPECT_EQ(readFile(path), log);
}

// The generator puts the case name in place of the index, so a failure reads as
// LoadsEveryRecordAndStaysByteIdentical/hard_link_to_it.
INSTANTIATE_TEST_SUITE_P(Paths, LogThatIsTheFilterFile, ::testing::ValuesIn(kSelfCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FilterFile, LogPathsOfAnyLengthWork) {
    ScratchDir dir;
    std::string folder = dir.path();
    // Each level adds a slash and 40 letters, so six add 246 characters, and "/access.log" brings
    // the path to 257 even before the scratch folder's own. The levels are made one by one because
    // create_directory makes just the last part of a path.
    for (int i = 0; i < 6; ++i) {
        folder += "/" + std::string(40, static_cast<char>('a' + i));
        fs::create_directory(folder);
    }
    const std::string log = folder + "/access.log";
    // The unnamed stream is closed at the end of this statement, so the log is complete on disk
    // before the load.
    std::ofstream(log) << referredLog();
    {
        Engine engine;
        ASSERT_EQ(engine.load(log), "");
    }
    EXPECT_GT(log.size(), 250u);
    EXPECT_EQ(readFile(folder + "/Quarvex.dat"), "http://www.own.example\r\n");
    // A log path without a folder gives a bare file name, with no slash in front that would move
    // the file to the root.
    EXPECT_EQ(filterFilePath("access.log"), "Quarvex.dat");
    EXPECT_EQ(filterFilePath("/var/log/access.log"), "/var/log/Quarvex.dat");
}

}  // namespace
}  // namespace quarvex
