// The reading ahead of a load on several threads: a compressed file
// decompressed on a thread of its own, and the lines of a lone file of
// another format rewritten on threads of their own, deliver every byte, the
// end and the failure that the reading on one thread delivers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/reading/log_format.h"
#include "engine/reading/log_set.h"
#include "engine/reading/text_file.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::quote;
using test::ScratchDir;

// What a reading delivered, read in blocks as the input buffer reads.
struct Delivery {
    std::string bytes;
    int64_t outcome = 0;  // the last read's: 0 at the end, -1 after a failure
    std::string damage;
    int64_t sourceBytes = 0;
    int64_t dataBytes = 0;
};

template <typename Read>
void readAll(Delivery& d, Read read) {
    std::vector<unsigned char> block(kBlockSize);
    for (;;) {
        const int64_t got = read(block.data(), kBlockSize);
        if (got <= 0) {
            d.outcome = got;
            return;
        }
        d.bytes.append(reinterpret_cast<const char*>(block.data()), static_cast<size_t>(got));
    }
}

Delivery readWhole(const std::string& path, bool ahead) {
    TextFile file;
    file.inflateAhead(ahead);
    Delivery d;
    EXPECT_TRUE(file.openLog(path.c_str(), false)) << path;
    readAll(d, [&](unsigned char* dst, int64_t n) { return file.read(dst, n); });
    d.damage = file.damage();
    d.sourceBytes = file.sourceBytes();
    return d;
}

Delivery readSet(const std::string& path, const LogFormat& format, int threads) {
    TextFile file;
    file.inflateAhead(threads > 1);
    Delivery d;
    EXPECT_TRUE(file.openLog(path.c_str(), false)) << path;
    LogSet set(nullptr, threads);
    EXPECT_TRUE(set.add(&file, nullptr, path, format));
    if (!set.start()) {
        d.outcome = -1;
        return d;
    }
    readAll(d, [&](unsigned char* dst, int64_t n) { return set.read(dst, n); });
    if (const TextFile* failed = set.failedFile()) d.damage = failed->damage();
    d.sourceBytes = set.sourceBytes();
    d.dataBytes = set.dataBytes();
    return d;
}

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// A read that fails delivers nothing of its own block, and the load fails
// there: up to the failure, the blocks may fall elsewhere.
void expectSame(const Delivery& ahead, const Delivery& alone, const std::string& what) {
    if (alone.outcome < 0) {
        EXPECT_TRUE(startsWith(ahead.bytes, alone.bytes) || startsWith(alone.bytes, ahead.bytes)) << what;
    } else {
        EXPECT_EQ(ahead.bytes.size(), alone.bytes.size()) << what;
        EXPECT_TRUE(ahead.bytes == alone.bytes) << what;
        EXPECT_EQ(ahead.dataBytes, alone.dataBytes) << what;
    }
    EXPECT_EQ(ahead.outcome, alone.outcome) << what;
    EXPECT_EQ(ahead.damage, alone.damage) << what;
    EXPECT_EQ(ahead.sourceBytes, alone.sourceBytes) << what;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string compressed(const ScratchDir& dir, const std::string& path, const char* tool, const std::string& name) {
    const std::string target = dir.file(name);
    const std::string command = std::string(tool) + " -c " + quote(path) + " >" + quote(target);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return target;
}

// The sample repeated to a few MiB: several blocks ahead and past the
// size from which the decompression goes ahead.
std::string severalMiB() {
    const std::string sample = test::readFile(QUARVEX_SOURCE_DIR "/samples/sample.log");
    std::string log;
    while (log.size() < 3 * (size_t{1} << 20)) log += sample;
    return log;
}

struct Damage {
    const char* name;
    std::string (*make)(const std::string& bytes);
};

const Damage kDamages[] = {
    {"whole", [](const std::string& b) { return b; }},
    {"two members", [](const std::string& b) { return b + b; }},
    {"cut short", [](const std::string& b) { return b.substr(0, b.size() * 3 / 4); }},
    {"flipped byte", [](const std::string& b) {
         std::string f = b;
         f[b.size() * 3 / 4] ^= 0x55;
         return f;
     }},
};

const char* const kCompressors[] = {"gzip", "bzip2", "xz", "zstd -q", "lz4 -q"};

TEST(ReadingAhead, DecompressionAheadDeliversWhatTheReadingThreadDoes) {
    ScratchDir dir;
    const std::string plainText = severalMiB();
    const std::string plain = dir.write("access.log", plainText);
    for (const char* tool : kCompressors) {
        const std::string bytes = test::readFile(compressed(dir, plain, tool, "packed"));
        for (const Damage& damage : kDamages) {
            const std::string what = std::string(tool) + ", " + damage.name;
            const std::string path = dir.write("case", damage.make(bytes));
            const Delivery alone = readWhole(path, false);
            expectSame(readWhole(path, true), alone, what);
            const std::string name = damage.name;
            // A flipped byte may be delivered before the checksum finds it.
            if (name != "flipped byte") {
                EXPECT_TRUE(startsWith(plainText + plainText, alone.bytes)) << what;
            }
            if (name == "whole") {
                EXPECT_TRUE(alone.bytes == plainText) << what;
            }
            if (name == "two members") {
                EXPECT_TRUE(alone.bytes == plainText + plainText) << what;
            }
            if (name == "cut short" || name == "flipped byte") {
                EXPECT_EQ(alone.outcome, -1) << what;
                EXPECT_NE(alone.damage, "") << what;
            } else {
                EXPECT_EQ(alone.outcome, 0) << what;
            }
        }
    }
}

// nginx's main format: the sample's combined lines with the forwarded-for
// field; the sample's lines of fewer fields stay as they are (no nginx
// lines), and a few lines more: empty, a carriage return before the line
// feed, one longer than a set's line chunk, and a last one without a line feed.
std::string nginxLog() {
    std::istringstream in(severalMiB());
    std::string log, line;
    for (int n = 0; std::getline(in, line); ++n) {
        log += line;
        if (!line.empty() && line.back() == '"') log += " \"10.1.2.3, 10.0.0.1\"";
        log += n % 5000 == 17 ? "\r\n" : "\n";
        if (n == 9000) log += "\n" + std::string(3 * kLineChunkSize / 2, 'x') + "\n";
    }
    return log + "10.0.0.9 - - [01/Mar/2026:00:00:06 +0100] \"GET / HTTP/1.1\" 200 5 \"-\" \"a\" \"-\"";
}

LogFormat nginxFormat(bool enforced) {
    LogFormat format;
    std::string error;
    EXPECT_TRUE(makeLogFormat("nginx", format, error)) << error;
    format.enforced = enforced;
    return format;
}

TEST(ReadingAhead, LinesRewrittenAheadAreThoseOfTheReadingThread) {
    ScratchDir dir;
    const std::string log = nginxLog();
    const std::string forwarded = "\"10.1.2.3, 10.0.0.1\"";
    const std::string plain = dir.write("nginx.log", log);
    const std::string packed = compressed(dir, plain, "gzip", "nginx.log.gz");
    std::string flipped = test::readFile(packed);
    flipped[flipped.size() * 3 / 4] ^= 0x55;
    const std::string damaged = dir.write("damaged.log.gz", flipped);
    for (const bool enforced : {false, true}) {
        const LogFormat format = nginxFormat(enforced);
        for (const std::string& path : {plain, packed, damaged}) {
            const std::string what = path + (enforced ? ", enforced" : "");
            const Delivery alone = readSet(path, format, 1);
            for (const int threads : {2, 4}) expectSame(readSet(path, format, threads), alone, what + ", " + std::to_string(threads));
            // The nginx lines were rewritten: their forwarded-for field is gone.
            EXPECT_LT(occurrences(alone.bytes, forwarded), occurrences(log, forwarded) / 10) << what;
            EXPECT_GT(alone.bytes.size(), size_t{kInflateAheadAfter}) << what;
            EXPECT_EQ(alone.outcome, path == damaged ? -1 : 0) << what;
        }
    }
}

}  // namespace
}  // namespace quarvex
