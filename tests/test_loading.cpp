// Loading whole files: the run cycle, refills, text-mode reading and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/load/engine.h"
#include "engine/tables/symbol_table.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::Engine;
using test::logLine;
using test::ScratchDir;

// Counts distinct symbols of a kind, not records: a file requested twice adds one. The scan begins
// at kFirstLogSymbol, so symbols numbered below it stay out of the total and tests can compare the
// result with the number of names they wrote.
int32_t countOfKind(const EngineState& state, int kind) {
    int32_t n = 0;
    for (int32_t s = kFirstLogSymbol; s < state.symbols.symbolCount; ++s)
        if (symbolAt(state, s).kind == kind) ++n;
    return n;
}

// Lines of distinct files, each about 130 bytes long.
std::string numberedLog(int lines, const std::string& lineEnd = "\n") {
    // The page number differs on each line while the seven hosts repeat, so n lines give n file
    // symbols. Two calls restart at page0 and so produce the same names, which tests that join
    // several calls depend on.
    std::string log;
    for (int i = 0; i < lines; ++i) {
        std::string line = logLine("host" + std::to_string(i % 7) + ".example.com", "10/Oct/2026:13:55:36 +0100",
                                   "GET /page" + std::to_string(i) + ".html HTTP/1.0");
        // Drops the line end that logLine already wrote, so that lineEnd takes its place. Without
        // this the "\r\n" variant would hold an extra empty line after each record.
        line.pop_back();
        log += line + lineEnd;
    }
    return log;
}

TEST(Loading, EveryLineOfALargeLogIsParsedOnceAcrossRefills) {
    ScratchDir dir;
    const std::string log = numberedLog(3000);
    // Guards the premise of the test: the log must exceed four reads of 65000 bytes, otherwise no
    // line would straddle a refill.
    ASSERT_GT(log.size(), 4u * 65000);
    Engine engine;
    ASSERT_EQ(engine.load(dir.write("big.log", log)), "");
    EXPECT_EQ(engine.state.lineCount, 3000);
    EXPECT_EQ(engine.state.badRecords, 0);
    EXPECT_EQ(countOfKind(engine.state, kFile), 3000);
    EXPECT_EQ(engine.state.bytesScanned, static_cast<int64_t>(log.size()));
    EXPECT_EQ(engine.state.fileSize, static_cast<int64_t>(log.size()));
}

TEST(Loading, CarriageReturnLineFeedLogsLoadLikeLineFeedLogs) {
    ScratchDir dir;
    const std::string log = numberedLog(3000, "\r\n");
    Engine engine;
    ASSERT_EQ(engine.load(dir.write("crlf.log", log)), "");
    EXPECT_EQ(engine.state.lineCount, 3000);
    EXPECT_EQ(engine.state.badRecords, 0);
    EXPECT_EQ(countOfKind(engine.state, kFile), 3000);
    EXPECT_EQ(engine.state.fileSize, static_cast<int64_t>(log.size()));
    // The carriage return of each line is dropped on reading and not counted as scanned, so the
    // count falls short of the file size by one byte for each of the 3000 lines.
    EXPECT_EQ(engine.state.bytesScanned, static_cast<int64_t>(log.size()) - 3000);
}

TEST(Loading, EndMarkerEndsTheInputOnlyAtTheEndOfTheFile) {
    // 1500 lines put the marker beyond the first block read; 0 leaves no record in front of it.
    for (int before : {0, 3, 1500}) {
        for (const std::string tail : {"\x1a", "\x1a\r\n\x1a\x1a", "\n\x1a\n"}) {
            ScratchDir dir;
            Engine engine;
            ASSERT_EQ(engine.load(dir.write("marker.log", numberedLog(before) + tail)), "") << before;
            // The tail that begins with a line feed adds one empty line, which counts as a line
            // but not as a bad record. With before = 3 it gives 4 lines, the other tails give 3.
            EXPECT_EQ(engine.state.lineCount, before + (tail[0] == '\n' ? 1 : 0));
            // With no data at all, the end of the input is where the first record should be.
            EXPECT_EQ(engine.state.badRecords, before == 0 && tail[0] != '\n' ? 1 : 0);
            EXPECT_EQ(countOfKind(engine.state, kFile), before);
        }
    }
}

TEST(Loading, EndMarkerInsideTheDataIsAByteOfABadRecord) {
    struct Case {
        const char* name;
        std::string log;
        int lines;
        int bad;
    };
    const std::string line = numberedLog(1);
    // A marker with data after it joins the line it stands in and spoils that one record. In the
    // first case 1 + 9998 lines remain 9999, the second of them bad. In the third, the two markers
    // and the "x" each form a bad line between two good pairs: 2 + 2 + 2 = 6 lines, 2 bad.
    const Case cases[] = {
        {"at a line start", numberedLog(1) + "\x1a" + numberedLog(9998), 9999, 1},
        {"inside a request", line.substr(0, 60) + "\x1a" + line.substr(60) + numberedLog(5), 6, 1},
        {"before more markers and text", numberedLog(2) + "\x1a\x1a\nx\n" + numberedLog(2), 6, 2},
        {"far inside a large file", numberedLog(1500) + "\x1a" + numberedLog(1500), 3000, 1},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        Engine engine;
        ASSERT_EQ(engine.load(dir.write("marker.log", c.log)), "") << c.name;
        EXPECT_EQ(engine.state.lineCount, c.lines) << c.name;
        EXPECT_EQ(engine.state.badRecords, c.bad) << c.name;
    }
}

TEST(Loading, OverlongLineInsideALargeFileIsOneBadRecord) {
    ScratchDir dir;
    // The request alone is longer than a 65000-byte block, so the line cannot be complete after
    // one read. Its pieces must still count as a single line: 1000 + 1 + 1000 = 2001.
    const std::string longLine = logLine("far.example.com", "10/Oct/2026:13:55:36 +0100",
                                         "GET /" + std::string(100000, 'a') + ".html HTTP/1.0");
    const std::string log = numberedLog(1000) + longLine + numberedLog(1000);
    Engine engine;
    ASSERT_EQ(engine.load(dir.write("long.log", log)), "");
    EXPECT_EQ(engine.state.lineCount, 2001);
    EXPECT_EQ(engine.state.badRecords, 1);
    EXPECT_EQ(countOfKind(engine.state, kFile), 1000) << "the two halves share their file names";
    // The bytes of the rejected line count as scanned too, so progress still reaches the end of
    // the file.
    EXPECT_EQ(engine.state.bytesScanned, static_cast<int64_t>(log.size()));
}

TEST(Loading, LinesLongerThanTheRefillMarginStillLoad) {
    ScratchDir dir;
    std::string log;
    // The growing length makes each name distinct, hence 40 file symbols. Together the lines fill
    // more than five blocks of 65000 bytes, so refills fall in the middle of long lines.
    for (int i = 0; i < 40; ++i)
        log += logLine("host.example.com", "10/Oct/2026:13:55:36 +0100",
                       "GET /" + std::string(9000 + i, 'b') + ".html HTTP/1.0");
    Engine engine;
    ASSERT_EQ(engine.load(dir.write("wide.log", log)), "");
    EXPECT_EQ(engine.state.lineCount, 40);
    EXPECT_EQ(engine.state.badRecords, 0);
    EXPECT_EQ(countOfKind(engine.state, kFile), 40);
}

TEST(Loading, ProgressMovesWithTheBytesRead) {
    ScratchDir dir;
    // Four lines of 300,000 bytes each: a progress step per block read, not per line.
    std::string log;
    for (int i = 0; i < 4; ++i)
        log += logLine("h.example.com", "10/Oct/2026:13:55:36 +0100", "GET /" + std::string(300000, 'a') + " HTTP/1.0");
    Engine engine;
    ASSERT_EQ(engine.load(dir.write("long-lines.log", log)), "");
    const std::vector<int>& steps = engine.sink.progress;
    // Rounds up to whole blocks: about 1,200,000 bytes make 19 blocks, so at least 18 steps are
    // expected.
    const size_t blocks = (log.size() + 64999) / 65000;
    EXPECT_GE(steps.size(), blocks - 1);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(std::adjacent_find(steps.begin(), steps.end()), steps.end()) << "each step moves";
    // Progress is the share of bytes read on a scale that ends at 101, cut to an integer. The
    // first block gives 65000 * 101 / 1,200,000, which is 5.
    EXPECT_EQ(steps.front(), static_cast<int>(int64_t{65000} * 101 / static_cast<int64_t>(log.size())));
    EXPECT_EQ(steps.back(), 101);

    Engine small;
    ASSERT_EQ(small.load(dir.write("small.log", numberedLog(250))), "");
    EXPECT_EQ(small.sink.progress, std::vector<int>{101}) << "read in one block";
}

// With create false no file is written and content is ignored; the path then points at a name
// absent from the scratch directory.
struct FailureCase {
    const char* name;
    bool create;
    std::string content;
    std::string message;  // %s stands for the path
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailureCase. It prints the case name instead of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LoadFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LoadFailures, ReportTheirMessageOnTheReportList) {
    ScratchDir dir;
    std::string path = GetParam().create ? dir.write("x.log", GetParam().content) : dir.file("missing.log");
    std::string message = GetParam().message;
    // The scratch path is known only at run time, so it is filled in here; 2 is the length of
    // "%s".
    if (auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, path);
    Engine engine;
    EXPECT_EQ(engine.load(path), message);
    EXPECT_EQ(engine.lineTexts(), (std::vector<std::string>{" ", message}));
    // A failed load still leaves the state marked as loaded, and unload is what resets it to 0.
    EXPECT_EQ(engine.state.loaded, 1) << "the next load or unload releases what start allocated";
    unload(engine.state);
    EXPECT_EQ(engine.state.loaded, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFailures,
                         ::testing::Values(FailureCase{"missing", false, "", "File \"%s\" does not exist."},
                                           FailureCase{"empty", true, "", "File \"%s\" is empty."}),
                         [](const auto& info) { return std::string(info.param.name); });

// The load's result: what failed and the text the user reads, from the
// options alone.
TEST(Loading, TheResultCarriesWhatFailedAndItsText) {
    struct Case {
        const char* what;
        const char* file;  // null: no path given
        int lines;         // of the file
        const char* lineFormat;
        LoadError error;
        const char* message;
    };
    const Case cases[] = {
        {"a good log", "a.log", 3, "", LoadError::None, ""},
        {"no path", nullptr, 0, "", LoadError::NoArguments, "No arguments given to program"},
        {"an empty file", "a.log", 0, "", LoadError::FileEmpty, "File \""},  // then its path and "is empty."
        {"a line format that cannot be used", "a.log", 3, "%{", LoadError::BadFormat, "Log format \"%{\" cannot be used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        Engine engine;
        // Zero lines write an empty file, which is how the FileEmpty case arises. A null file
        // leaves logPath as the options start out.
        if (c.file) engine.options.logPath = dir.write(c.file, numberedLog(c.lines));
        engine.options.lineFormat = c.lineFormat;
        const LoadResult result = load(engine.state, engine.options);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.failed(), c.error != LoadError::None);
        // Compares only a prefix, because the full text may go on with a path. For the good log
        // the prefix is empty and matches anything, so the check that follows is the one that
        // proves its message empty.
        EXPECT_EQ(result.message.substr(0, std::strlen(c.message)), c.message);
        EXPECT_EQ(result.message.empty(), !result.failed());
    }
}

// A report that leaves text in its line buffer does not make the load a failed one.
TEST(Loading, TheReportsLineBufferIsNotTheLoadsMessage) {
    ScratchDir dir;
    Engine engine;
    ASSERT_EQ(engine.load(dir.write("a.log", numberedLog(3))), "");
    // Written after the load has finished, so failed() and message must depend on their own state
    // and not on this buffer.
    engine.state.lineBuffer[0] = 'x';
    EXPECT_FALSE(failed(engine.state));
    EXPECT_STREQ(engine.state.message, "");
}

TEST(Loading, OptionLettersAreChecked) {
    ScratchDir dir;
    const std::string path = dir.write("a.log", numberedLog(2));
    // One engine serves the three loads in turn, so each must replace the message of the one
    // before: the good load has to clear the "Invalid option" text. The count passed must match
    // its array, program name included.
    Engine engine;
    const char* bad[] = {"quarvex", path.c_str(), "d", "x"};
    load(engine.state, 4, bad);
    EXPECT_STREQ(engine.state.message, "Invalid option: x\n");
    const char* good[] = {"quarvex", path.c_str(), "d", "h", "i", "v"};
    load(engine.state, 6, good);
    EXPECT_STREQ(engine.state.message, "");
    EXPECT_EQ(engine.state.lineCount, 2);
    const char* none[] = {"quarvex"};
    load(engine.state, 1, none);
    EXPECT_STREQ(engine.state.message, "No arguments given to program");
}

TEST(Loading, LoadTimeSplitsIntoSecondsAndHundredths) {
    EngineState state;
    // The argument is in milliseconds and the last digit is cut, not rounded: 1234 gives 1 second
    // and 23 hundredths, and 9 gives 0 and 0.
    setLoadTime(state, 1234);
    EXPECT_EQ(state.loadSeconds, 1);
    EXPECT_EQ(state.loadHundredths, 23);
    setLoadTime(state, 9);
    EXPECT_EQ(state.loadSeconds, 0);
    EXPECT_EQ(state.loadHundredths, 0);
}

TEST(Loading, LogWithoutRecordsHasNoHistorySpace) {
    ScratchDir dir;
    Engine engine;
    ASSERT_EQ(engine.load(dir.write("bad.log", "garbage line\n\nmore garbage\n")), "");
    // One history item exists before any record is stored, and it does not count towards
    // historySpace.
    EXPECT_EQ(engine.state.history.itemCount, 1);
    EXPECT_EQ(engine.state.historySpace, 0);
    EXPECT_EQ(engine.state.lineCount, 3);
    // The empty line in the middle counts among the 3 lines but is not a bad record, which leaves
    // the two garbage lines.
    EXPECT_EQ(engine.state.badRecords, 2);
}

}  // namespace
}  // namespace quarvex
