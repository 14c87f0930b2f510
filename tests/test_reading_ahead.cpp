// The reading ahead of a load on several threads: a compressed file
// decompressed on a thread of its own, and the lines of files of another
// format rewritten on threads of their own, deliver every byte, the end and
// the failure that the reading on one thread delivers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

// What a set of files added delivers from its start on.
Delivery readStarted(LogSet& set) {
    Delivery d;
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

Delivery readSet(const std::string& path, const LogFormat& format, int threads) {
    TextFile file;
    file.inflateAhead(threads > 1);
    EXPECT_TRUE(file.openLog(path.c_str(), false)) << path;
    LogSet set(nullptr, threads);
    EXPECT_TRUE(set.add(&file, nullptr, path, format));
    return readStarted(set);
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

// The lines of `log` cut into `parts` files at line ends.
std::vector<std::string> cutAtLines(const std::string& log, int parts) {
    std::vector<std::string> cut;
    size_t from = 0;
    for (int k = 1; k <= parts; ++k) {
        size_t to = k == parts ? log.size() : log.find('\n', log.size() * k / parts) + 1;
        cut.push_back(log.substr(from, to - from));
        from = to;
    }
    return cut;
}

// A W3C log whose columns change in the middle of it, and again to a
// "#Fields:" line lacking a column the records need, with lines of no
// shape of its own between them.
std::string w3cLog() {
    std::string log = "#Software: test\n#Fields: date time c-ip cs-method cs-uri-stem sc-status sc-bytes cs(User-Agent)\n";
    for (int i = 0; i < 25000; ++i) {
        log += "2026-03-01 " + std::to_string(10 + i / 3600 % 10) + ":" + std::to_string(10 + i / 60 % 50) + ":" +
               std::to_string(10 + i % 50) + " 192.0.2." + std::to_string(i % 250) + " GET /page/" + std::to_string(i) +
               " 200 1234 Mozilla/5.0+(X11)\n";
        if (i == 7001) log += "garbage line\n";
    }
    log += "#Date: 2026-03-02 00:00:00\n#Fields: c-ip date time cs-uri-stem cs-uri-query sc-status cs-version\n";
    for (int i = 0; i < 25000; ++i)
        log += "198.51.100." + std::to_string(i % 250) + " 2026-03-02 11:22:" + std::to_string(10 + i % 50) + " /other/" +
               std::to_string(i) + " q=" + std::to_string(i) + " 404 HTTP/1.1\n";
    log += "#Fields: date time cs-uri-stem sc-status\n2026-03-03 00:00:00 /none 200\n";
    return log;
}

// Caddy's JSON lines, with a line of no JSON object among them.
std::string jsonLog() {
    const std::string line =
        R"j({"level":"info","ts":17749512TS.52,"logger":"http.log.access","msg":"handled request",)j"
        R"j("request":{"remote_ip":"192.0.2.IP","proto":"HTTP/2.0","method":"GET","host":"www.example.com",)j"
        R"j("uri":"/index.html?a=IP","headers":{"User-Agent":["Mozilla/5.0 (X11)"]}},"size":10900,"status":200})j";
    std::string log;
    for (int i = 0; log.size() < 3 * (size_t{1} << 20); ++i) {
        std::string l = line;
        l.replace(l.find("TS"), 2, std::to_string(10 + i % 90));
        for (size_t at; (at = l.find("IP")) != std::string::npos;) l.replace(at, 2, std::to_string(i % 250));
        log += l + "\n";
        if (i == 3001) log += "{\"level\":\"info\",\"msg\":\n";
    }
    return log;
}

// One file of a case: its text, plain or packed by a tool; `damaged`
// flips a byte of what was packed.
struct CaseFile {
    std::string text;
    const char* packer = nullptr;
    bool damaged = false;
};

struct ReadingCase {
    const char* name;
    const char* format;
    std::vector<CaseFile> files;
    bool pipe;  // the one file is read from a named pipe
    // Texts the delivery holds: lines as they are rewritten.
    std::vector<std::string> delivered;
};

// The files of a case written in `dir`, a packed one packed and damaged as it asks.
std::vector<std::string> writeCase(const ScratchDir& dir, const ReadingCase& c) {
    std::vector<std::string> paths;
    for (size_t k = 0; k < c.files.size(); ++k) {
        const CaseFile& f = c.files[k];
        std::string path = dir.write("file" + std::to_string(k), f.text);
        if (f.packer) {
            std::string packed = test::readFile(compressed(dir, path, f.packer, "packed"));
            if (f.damaged) packed[packed.size() * 3 / 4] ^= 0x55;
            path = dir.write("file" + std::to_string(k) + ".packed", packed);
        }
        paths.push_back(path);
    }
    return paths;
}

Delivery readCase(const ScratchDir& dir, const std::vector<std::string>& paths, bool pipe, const LogFormat& format,
                  int threads) {
    std::vector<std::unique_ptr<TextFile>> files;
    LogSet set(nullptr, threads);
    for (const std::string& given : paths) {
        std::string path = given;
        if (pipe) {
            path = dir.file("pipe");
            std::remove(path.c_str());
            EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
            const std::string writer = "cat " + quote(given) + " >" + quote(path) + " 2>/dev/null &";
            EXPECT_EQ(std::system(writer.c_str()), 0);
        }
        files.push_back(std::make_unique<TextFile>());
        files.back()->inflateAhead(threads > 1);
        EXPECT_TRUE(files.back()->openLog(path.c_str(), pipe)) << path;
        EXPECT_TRUE(set.add(files.back().get(), nullptr, path, format)) << path;
    }
    return readStarted(set);
}

TEST(ReadingAhead, SetsPipesW3cAndJsonLinesDeliverWhatTheReadingThreadDoes) {
    const std::string nginx = nginxLog();
    const std::vector<std::string> thirds = cutAtLines(nginx, 3);
    const std::string forwarded = " \"10.1.2.3, 10.0.0.1\"";
    const std::string w3c = w3cLog();
    const std::vector<std::string> w3cHalves = cutAtLines(w3c, 2);
    const ReadingCase cases[] = {
        {"set of three, one compressed", "nginx", {{thirds[0]}, {thirds[1], "gzip"}, {thirds[2]}}, false, {}},
        {"set with a damaged compressed member", "nginx", {{thirds[0]}, {thirds[1] + thirds[2], "gzip", true}}, false, {}},
        {"W3C, two #Fields lines", "w3c", {{w3c}}, false,
         {"192.0.2.7 - - [01/Mar/2026:10:10:17 +0000] \"GET /page/7\" 200 1234 \"-\" \"Mozilla/5.0 (X11)\"\n",
          "198.51.100.7 - - [02/Mar/2026:11:22:17 +0000] \"/other/7?q=7 HTTP/1.1\" 404 -\n", "\n\x01garbage line\n"}},
        {"W3C set, the columns changing in the second file", "w3c", {{w3cHalves[0]}, {w3cHalves[1], "bzip2"}}, false,
         {"192.0.2.9 - - [01/Mar/2026:10:10:19 +0000] \"GET /page/9\" 200 1234 \"-\" \"Mozilla/5.0 (X11)\"\n"}},
        {"JSON lines with a bad line", "caddy", {{jsonLog()}}, false,
         {"192.0.2.7 - - [31/Mar/2026:10:00:17 +0000] \"GET /index.html?a=7 HTTP/2.0\" 200 10900 \"-\" \"Mozilla/5.0 (X11)\"\n",
          std::string("\n\x01{\"level\":\"info\",\"msg\":\n")}},
        {"a pipe", "nginx", {{nginx}}, true, {}},
        {"compressed standard input", "nginx", {{nginx, "gzip"}}, true, {}},
        {"damaged compressed pipe", "nginx", {{nginx, "gzip", true}}, true, {}},
    };
    for (const ReadingCase& c : cases) {
        ScratchDir dir;
        const std::vector<std::string> paths = writeCase(dir, c);
        LogFormat format;
        std::string error;
        ASSERT_TRUE(makeLogFormat(c.format, format, error)) << error;
        format.enforced = true;
        const Delivery alone = readCase(dir, paths, c.pipe, format, 1);
        for (const int threads : {2, 4})
            expectSame(readCase(dir, paths, c.pipe, format, threads), alone, std::string(c.name) + ", " + std::to_string(threads));
        bool damaged = false;
        for (const CaseFile& f : c.files) damaged = damaged || f.damaged;
        EXPECT_EQ(alone.outcome, damaged ? -1 : 0) << c.name;
        EXPECT_GT(alone.bytes.size(), size_t{kInflateAheadAfter}) << c.name;
        for (const std::string& text : c.delivered) EXPECT_NE(alone.bytes.find(text), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(alone.bytes.find("#Fields"), std::string::npos) << c.name;
        if (std::string(c.format) == "nginx") {
            EXPECT_LT(occurrences(alone.bytes, forwarded), occurrences(nginx, forwarded) / 10) << c.name;
        }
    }
}

// A load that ends while its pipe is silent: the threads reading the pipe
// (rewriting its lines, decompressing it) stop, and the set goes.
TEST(ReadingAhead, ThreadsWaitingOnASilentPipeStopWhenTheSetGoes) {
    const std::string nginx = nginxLog();
    for (const char* packer : {static_cast<const char*>(nullptr), "gzip"}) {
        const std::string what = packer ? packer : "plain";
        ScratchDir dir;
        std::string path = dir.write("nginx.log", nginx);
        if (packer) path = compressed(dir, path, packer, "nginx.log.packed");
        const std::string pipe = dir.file("pipe");
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        // The writer sends the log and keeps the pipe open, silent.
        const std::string writer = "sh -c 'echo $$ >" + quote(dir.file("writer")) + "; cat " + quote(path) +
                                   "; exec sleep 600' >" + quote(pipe) + " &";
        ASSERT_EQ(std::system(writer.c_str()), 0);
        {
            TextFile file;
            file.inflateAhead(true);
            ASSERT_TRUE(file.openLog(pipe.c_str(), true)) << what;
            LogSet set(nullptr, 4);
            ASSERT_TRUE(set.add(&file, nullptr, pipe, nginxFormat(false))) << what;
            ASSERT_TRUE(set.start()) << what;
            std::vector<unsigned char> block(kBlockSize);
            // Most of the log: what is left fits in the batches, so the threads wait on the pipe.
            int64_t delivered = 0;
            while (delivered < static_cast<int64_t>(nginx.size()) * 4 / 5) {
                const int64_t got = set.read(block.data(), kBlockSize);
                ASSERT_GT(got, 0) << what;
                delivered += got;
            }
        }  // Hangs here if a thread cannot be stopped.
        const std::string pid = test::readFile(dir.file("writer"));
        ASSERT_FALSE(pid.empty()) << what;
        kill(std::stoi(pid), SIGTERM);
    }
}

}  // namespace
}  // namespace quarvex
