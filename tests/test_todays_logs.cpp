// Logs as servers write them today: compressed, through a pipe, in other line
// formats and in several files. Each gives every report of the plain log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace quarvex {
namespace {

using test::quote;
using test::runCli;
using test::ScratchDir;

constexpr int kReports = 17;

// The lines of a report that depend on the run, not on the log.
bool varies(const std::string& line) {
    return line.find("Log file:") != std::string::npos || line.find("Loading time:") != std::string::npos ||
           line.find(" Rate:") != std::string::npos;
}

// Every report of a load, each with its tags, less the lines of the run.
std::string reportsOf(const ScratchDir& dir, std::vector<std::string> logs, const std::string& input = "",
                      int reports = kReports) {
    std::string all;
    for (int n = 0; n < reports; ++n) {
        std::vector<std::string> args = {"--tags", "--report", std::to_string(n)};
        args.insert(args.end(), logs.begin(), logs.end());
        const test::CliRun run = runCli(dir, args, input);
        EXPECT_EQ(run.status, 0) << run.err;
        size_t start = 0;
        while (start < run.out.size()) {
            size_t end = run.out.find('\n', start);
            if (end == std::string::npos) end = run.out.size();
            const std::string line = run.out.substr(start, end - start);
            if (!varies(line)) all += line + "\n";
            start = end + 1;
        }
        all += "----\n";
    }
    return all;
}

std::string sample() { return test::readFile(QUARVEX_SOURCE_DIR "/samples/sample.log"); }

// Compresses `path` with a system tool into `path + suffix`.
std::string compressed(const std::string& path, const char* tool, const char* suffix) {
    const std::string target = path + suffix;
    const std::string command = std::string(tool) + " -c " + quote(path) + " >" + quote(target);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return target;
}

struct Tool {
    const char* command;
    const char* suffix;
};
const Tool kTools[] = {{"gzip", ".gz"}, {"bzip2", ".bz2"}, {"xz", ".xz"}, {"zstd -q", ".zst"}};

TEST(TodaysLogs, CompressedLogsGiveTheReportsOfThePlainLog) {
    ScratchDir dir;
    const std::string plain = dir.write("access.log", sample());
    const std::string expected = reportsOf(dir, {plain});
    for (const Tool& tool : kTools) {
        const std::string packed = compressed(plain, tool.command, tool.suffix);
        // Known by the first bytes, not the name.
        const std::string renamed = dir.file(std::string("packed") + tool.suffix + ".log");
        ASSERT_EQ(std::rename(packed.c_str(), renamed.c_str()), 0);
        EXPECT_EQ(reportsOf(dir, {renamed}), expected) << tool.command;
    }
}

TEST(TodaysLogs, StandardInputGivesTheReportsOfThePlainLog) {
    ScratchDir dir;
    const std::string plain = dir.write("access.log", sample());
    const std::string expected = reportsOf(dir, {plain});
    EXPECT_EQ(reportsOf(dir, {"-"}, plain), expected);
    EXPECT_EQ(reportsOf(dir, {"/dev/stdin"}, compressed(plain, "gzip", ".gz")), expected);
}

TEST(TodaysLogs, DamagedCompressedLogsFailWithFileAndPlace) {
    ScratchDir dir;
    const std::string plain = dir.write("access.log", sample());
    for (const Tool& tool : kTools) {
        const std::string bytes = test::readFile(compressed(plain, tool.command, tool.suffix));
        std::string flipped = bytes;
        flipped[bytes.size() / 2] ^= 0x55;
        const std::string damaged[] = {dir.write(std::string("cut") + tool.suffix, bytes.substr(0, bytes.size() / 2)),
                                       dir.write(std::string("flipped") + tool.suffix, flipped)};
        for (const std::string& path : damaged) {
            const test::CliRun run = runCli(dir, {path});
            EXPECT_EQ(run.status, 1) << path;
            EXPECT_NE(run.err.find("File \"" + path + "\" is damaged: "), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(" of its compressed data)."), std::string::npos) << run.err;
            EXPECT_EQ(run.out.find("General Statistics"), std::string::npos) << path;
        }
    }
}

TEST(TodaysLogs, ConcatenatedCompressedStreamsAreOneLog) {
    ScratchDir dir;
    const std::string plain = dir.write("access.log", sample());
    const std::string twice = dir.write("twice.log", sample() + sample());
    const std::string expected = reportsOf(dir, {twice}, "", 3);
    for (const Tool& tool : kTools) {
        const std::string one = test::readFile(compressed(plain, tool.command, tool.suffix));
        EXPECT_EQ(reportsOf(dir, {dir.write(std::string("two") + tool.suffix, one + one)}, "", 3), expected)
            << tool.command;
    }
}

}  // namespace
}  // namespace quarvex
