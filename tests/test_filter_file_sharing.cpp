// The filter list file under concurrent use: two processes releasing logs of
// one folder at once, forced into each interleaving of their saves, and
// loads that hold a log while another program changes the file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/filter_list/filter_file.h"
#include "engine/tables/symbol_table.h"
#include "reports/filter_operations.h"
#include "reports/recount.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

namespace fs = std::filesystem;
using test::Engine;
using test::logLine;
using test::readFile;
using test::ScratchDir;

const char kOldFile[] = "/a-old.html\r\n/b-old.html\r\nkeep.example\r\n";

std::string sharedLog() {
    std::string log;
    for (const char* file : {"/favicon.ico", "/reset.css", "/index.html"})
        log += logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", std::string("GET ") + file + " HTTP/1.0");
    return log;
}

// One writer: a child process that loads the log, makes its changes and
// releases it, stopping at every step of the save until the parent says go.
struct Writer {
    pid_t pid = -1;
    int steps = -1;  // the child reports each step here
    int go = -1;     // and waits for a byte here
    bool held = false;

    void start(const std::string& log, const char* add, const char* remove) {
        int up[2], down[2];
        ASSERT_EQ(pipe(up), 0);
        ASSERT_EQ(pipe(down), 0);
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(up[0]);
            close(down[1]);
            Engine engine;
            bool saved = engine.load(log).empty();
            recount(engine.state);
            addToFilter(engine.state, add, 0);
            removeFromFilter(engine.state, remove, 0);
            engine.state.filterFile.hook = [&](FilterFileStep step) {
                const char report = static_cast<char>(step);
                char reply = 0;
                if (write(up[1], &report, 1) != 1 || read(down[0], &reply, 1) != 1) _exit(3);
                return 0;
            };
            saved = writeFilterFile(engine.state, engine.state.filterFile) && saved;
            _exit(saved ? 0 : 1);
        }
        close(up[1]);
        close(down[0]);
        steps = up[0];
        go = down[1];
    }
    // Lets the child run until it reports `step`, and holds it there.
    void runTo(FilterFileStep step) {
        char got = -1;
        while (read(steps, &got, 1) == 1) {
            held = true;
            if (got == static_cast<char>(step)) return;
            release();
        }
        FAIL() << "the writer ended before step " << static_cast<int>(step);
    }
    void release() {
        held = false;
        ASSERT_EQ(write(go, "g", 1), 1);
    }
    // Lets the child finish and returns its exit status.
    int finish() {
        if (held) release();
        char got;
        while (read(steps, &got, 1) == 1) release();
        int status = 0;
        waitpid(pid, &status, 0);
        close(steps);
        close(go);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

struct Interleaving {
    FilterFileStep firstHeldAt;
    bool swapped;
};

// The first writer is held at a step inside its save while the second
// starts its own; every change of both must be in the file afterwards.
TEST(FilterFileSharing, TwoProcessesSavingAtOnceLoseNoChange) {
    std::vector<Interleaving> rounds;
    for (int repeat = 0; repeat < 4; ++repeat)
        for (FilterFileStep step : {FilterFileStep::Read, FilterFileStep::Merged, FilterFileStep::Rename})
            for (bool swapped : {false, true}) rounds.push_back({step, swapped});
    for (const Interleaving& round : rounds) {
        SCOPED_TRACE(testing::Message() << "held at step " << static_cast<int>(round.firstHeldAt)
                                        << (round.swapped ? ", reset.css first" : ", favicon.ico first"));
        ScratchDir dir;
        const std::string log = dir.write("access.log", sharedLog());
        dir.write("Quarvex.dat", kOldFile);
        Writer a, b;
        a.start(log, "/favicon.ico", "/a-old.html");
        b.start(log, "/reset.css", "/b-old.html");
        Writer& first = round.swapped ? b : a;
        Writer& second = round.swapped ? a : b;
        first.runTo(round.firstHeldAt);
        // The second one asks for the lock while the first holds it.
        second.runTo(FilterFileStep::Locking);
        second.release();
        EXPECT_EQ(first.finish(), 0);
        EXPECT_EQ(second.finish(), 0);
        EXPECT_EQ(readFile(dir.file("Quarvex.dat")), "keep.example\r\n/favicon.ico\r\n/reset.css\r\n");
    }
}

// A program that keeps a log loaded and changed nothing writes nothing at
// its release: a removal by another load meanwhile stays removed, an
// addition stays added.
TEST(FilterFileSharing, AHolderThatChangedNothingUndoesNoOtherChange) {
    ScratchDir dir;
    const std::string log = dir.write("access.log", sharedLog());
    dir.write("Quarvex.dat", kOldFile);
    Engine holder;
    ASSERT_EQ(holder.load(log), "");
    {
        Engine other;
        ASSERT_EQ(other.load(log), "");
        recount(other.state);
        removeFromFilter(other.state, "/a-old.html", 0);
        addToFilter(other.state, "/index.html", 0);
    }
    const std::string changed = readFile(dir.file("Quarvex.dat"));
    EXPECT_EQ(changed, "/b-old.html\r\nkeep.example\r\n/index.html\r\n");
    unload(holder.state);
    EXPECT_EQ(readFile(dir.file("Quarvex.dat")), changed);
}

// A save that fails at a step (a full disk at the write, a failed rename, a
// lock that cannot be taken): the reason is told, the old file keeps its
// bytes and inode, no temporary file is left, and the changes come back with
// the next load of the folder, whose release saves them.
struct FailedStep {
    const char* name;
    FilterFileStep step;
    int error;
};

const FailedStep kFailedSteps[] = {
    {"lock", FilterFileStep::Locking, ENOLCK},
    {"read", FilterFileStep::Read, EIO},
    {"full_disk", FilterFileStep::Merged, ENOSPC},
    {"rename", FilterFileStep::Rename, EXDEV},
};

class FailedSaves : public ::testing::TestWithParam<FailedStep> {};

TEST_P(FailedSaves, TellTheReasonKeepTheFileAndKeepTheChanges) {
    const FailedStep& c = GetParam();
    ScratchDir dir;
    const std::string log = dir.write("access.log", sharedLog());
    const std::string file = dir.write("Quarvex.dat", kOldFile);
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    Engine engine;
    ASSERT_EQ(engine.load(log), "");
    recount(engine.state);
    addToFilter(engine.state, "/favicon.ico", 0);
    removeFromFilter(engine.state, "/a-old.html", 0);
    engine.state.filterFile.hook = [&](FilterFileStep step) { return step == c.step ? c.error : 0; };
    unload(engine.state);
    EXPECT_EQ(engine.state.filterFile.saveError,
              "The filter list file \"" + file + "\" could not be saved: " + std::strerror(c.error) + ".");
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readFile(file), kOldFile);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "no temporary left";

    // Loading the folder's log again shows the unsaved changes; its release saves them.
    engine.state.filterFile.hook = nullptr;
    ASSERT_EQ(engine.load(log), "");
    EXPECT_EQ(readFile(file), kOldFile) << "not saved before the release";
    const int32_t added = lookupText(engine.state, "/favicon.ico");
    const int32_t removed = lookupText(engine.state, "/a-old.html");
    ASSERT_GE(added, 0);
    ASSERT_GE(removed, 0);
    EXPECT_LT(symbolAt(engine.state, added).count, 0);
    EXPECT_GE(symbolAt(engine.state, removed).count, 0);
    unload(engine.state);
    EXPECT_EQ(engine.state.filterFile.saveError, "");
    EXPECT_EQ(readFile(file), "/b-old.html\r\nkeep.example\r\n/favicon.ico\r\n");
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedSaves, ::testing::ValuesIn(kFailedSteps),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarvex
