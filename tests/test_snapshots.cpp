// A load that goes on from a snapshot makes what a load of the whole log
// makes: the same tables and every report the same, byte for byte, whether
// the log grew after the snapshot, was changed or rotated before its end, or
// the snapshot itself is damaged, cut short or not one at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/checksum.h"
#include "engine/base/limits.h"
#include "engine/load/engine.h"
#include "engine/load/snapshot.h"
#include "reports/filter_operations.h"
#include "reports/period.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/report_table.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::compressed;
using test::Engine;
using test::ScratchDir;


// Every symbol, item and agent of a load, its figures, and the text of every report.
std::vector<std::string> outcome(Engine& engine) {
    EngineState& state = engine.state;
    std::vector<std::string> facts = {"message " + std::string(state.message)};
    if (state.error != LoadError::None) return facts;
    const SymbolTable& table = state.symbols;
    for (int32_t n = 0; n < table.symbolCount; ++n) {
        const Symbol& s = table.entries[n];
        facts.push_back("symbol " + std::to_string(n) + " " + s.name + " kind " + std::to_string(s.kind) + " link " +
                        std::to_string(s.link) + " count " + std::to_string(s.count));
    }
    for (int32_t i = 1; i < state.history.itemCount; ++i) facts.push_back("item " + std::to_string(state.history.items[i]));
    for (int32_t agent : state.agents.recordAgents) facts.push_back("record agent " + std::to_string(agent));
    facts.push_back("lines " + std::to_string(state.lineCount) + " bad " + std::to_string(state.badRecords) + " size " +
                    std::to_string(state.fileSize) + " own site " + std::to_string(state.ownSiteSource) +
                    " first bad line " + state.input.firstBadLine);
    // The time a load took is the one figure of its own.
    state.loadSeconds = state.loadHundredths = 0;
    recount(state);
    for (int n = 0; n < kReportCount; ++n) {
        engine.sink.clearReport();
        runReportCommand(state, n, "*", "*");
        for (const std::string& line : engine.lineTexts()) facts.push_back(std::to_string(n) + ": " + line);
    }
    return facts;
}

std::string firstDifference(const std::vector<std::string>& whole, const std::vector<std::string>& resumed) {
    for (size_t i = 0; i < std::min(whole.size(), resumed.size()); ++i)
        if (whole[i] != resumed[i]) return "whole: " + whole[i] + "\nresumed: " + resumed[i];
    return whole.size() == resumed.size() ? "" : "lengths " + std::to_string(whole.size()) + " and " +
                                                     std::to_string(resumed.size());
}

// A log in a scratch folder with a snapshot folder of its own.
struct Scene {
    ScratchDir dir;
    std::string log = dir.file("access.log");
    std::string snapshots = dir.file("cache/quarvex/snapshots");
    bool largeCapacity = false;
    std::vector<std::string> morePaths;
    // What is set after every load before its first recount.
    std::function<void(EngineState&)> setting;

    LoadOptions options(int threads) const {
        LoadOptions o;
        o.logPath = log;
        o.morePaths = morePaths;
        o.largeCapacity = largeCapacity;
        o.snapshotFolder = snapshots;
        o.threads = threads;
        o.partBytes = 500;
        return o;
    }
    // A load with snapshots; its outcome.
    std::vector<std::string> load(int threads = 1, SnapshotState* snapshot = nullptr) {
        Engine engine;
        engine.options = options(threads);
        engine.load(log);
        if (setting) setting(engine.state);
        std::vector<std::string> facts = outcome(engine);
        if (snapshot) *snapshot = engine.state.snapshot;
        return facts;
    }
    // Loads the log (which saves the filter list file) and keeps its
    // snapshot; false for a log that has none.
    bool keep(int threads = 1) {
        load(threads);
        const KeptSnapshot kept = keepSnapshot(options(threads));
        EXPECT_NE(kept.outcome, KeptSnapshot::Outcome::Failed) << kept.message;
        return kept.outcome == KeptSnapshot::Outcome::Kept;
    }
    // A load without snapshots.
    std::vector<std::string> whole() {
        Engine engine;
        engine.options.threads = 1;
        engine.options.largeCapacity = largeCapacity;
        engine.options.morePaths = morePaths;
        engine.load(log);
        if (setting) setting(engine.state);
        return outcome(engine);
    }
    // The first difference of a load with snapshots from a whole load with
    // the filter list file it started from (each load saves its own site
    // there, and the names a setting filters), which both leave as it was.
    std::string resumedDifference(int threads = 1, SnapshotState* snapshot = nullptr) {
        const std::string filter = dir.file("Quarvex.dat");
        const bool hadFilter = std::filesystem::exists(filter);
        const std::string before = hadFilter ? test::readFile(filter) : "";
        const auto putBack = [&] {
            if (hadFilter) ScratchDir::writeTo(filter, before);
            else std::filesystem::remove(filter);
        };
        const std::vector<std::string> resumed = load(threads, snapshot);
        putBack();
        const std::vector<std::string> full = whole();
        putBack();
        return firstDifference(full, resumed);
    }
    void append(const std::string& text) const { appendTo(log, text); }
    static void appendTo(const std::string& path, const std::string& text) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
    }
    std::string snapshotFile() const {
        for (const auto& entry : std::filesystem::directory_iterator(snapshots))
            if (entry.path().extension() == ".snapshot") return entry.path().string();
        return "";
    }
    // The counts of a load of the snapshot alone, kept beside it.
    std::string countsFile() const { return snapshotFile() + ".counts"; }
};

// Cuts of a log: just after a line end at a quarter, a half and all but the
// last line, and in the middle of a line.
std::vector<size_t> cutsOf(const std::string& text) {
    std::vector<size_t> cuts;
    for (size_t at : {text.size() / 4, text.size() / 2, text.size() - 2}) {
        const size_t end = text.rfind('\n', at);
        if (end != std::string::npos) cuts.push_back(end + 1);
    }
    const size_t lineStart = text.rfind('\n', text.size() / 3);
    const size_t nextEnd = text.find('\n', lineStart == std::string::npos ? 0 : lineStart + 1);
    if (nextEnd != std::string::npos && nextEnd > lineStart + 2) cuts.push_back((lineStart + 1 + nextEnd) / 2);
    return cuts;
}

TEST(Snapshots, EveryLogCutAnywhereAndResumedGivesTheWholeLoad) {
    int kept = 0, resumed = 0;
    for (const std::string& path : test::fixtureLogs()) {
        const std::string text = test::readFile(path);
        for (size_t cut : cutsOf(text)) {
            for (int threads : {1, 4}) {
                Scene scene;
                ScratchDir::writeTo(scene.log, text.substr(0, cut));
                if (!scene.keep(threads)) continue;
                ++kept;
                EXPECT_EQ(scene.resumedDifference(threads), "") << path << " cut at " << cut << ", unchanged";
                SnapshotState snapshot;
                // The second takes the counts the first kept, unless a line after the snapshot's end was read.
                EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "") << path << " cut at " << cut << ", counts kept";
                EXPECT_EQ(snapshot.countsTaken, snapshot.coveredWhole || text[cut - 1] == '\n') << path << " cut at " << cut;
                scene.append(text.substr(cut));
                EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "") << path << " cut at " << cut << ", grown";
                // A format told from a few lines may read otherwise once the log grew: then it is read whole.
                if (snapshot.resumedAt == 0) continue;
                ++resumed;
                EXPECT_LE(snapshot.resumedAt, static_cast<int64_t>(cut)) << path;
                EXPECT_EQ(text[static_cast<size_t>(snapshot.resumedAt) - 1], '\n') << path << " resumed at a line end";
            }
        }
    }
    EXPECT_GT(kept, 0) << "the logs of one plain file keep snapshots";
    EXPECT_GT(resumed, kept / 2) << "most grown logs go on from their snapshots";
}

TEST(Snapshots, UnchangedLogResumesAtItsEndAndKeepsAgain) {
    Scene scene;
    const std::string text = test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/app/tests/fixture.log");
    const auto lastLineEnd = static_cast<int64_t>(text.rfind('\n') + 1);
    ScratchDir::writeTo(scene.log, text);
    scene.keep();
    SnapshotState snapshot;
    EXPECT_EQ(scene.resumedDifference(1, &snapshot), "");
    EXPECT_EQ(snapshot.resumedAt, lastLineEnd);
    EXPECT_GT(snapshot.resumedLines, 0);
    EXPECT_EQ(std::filesystem::status(scene.snapshotFile()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Keeping again goes on from the snapshot and replaces it with one at the new end.
    scene.append(text);
    scene.keep();
    EXPECT_EQ(scene.resumedDifference(1, &snapshot), "");
    EXPECT_EQ(snapshot.resumedAt, static_cast<int64_t>(text.size()) + lastLineEnd);
}

// A table that grows doubles its buckets as it fills: a snapshot taken after
// some doublings restores them, and the resumed load doubles them again.
TEST(Snapshots, GrowingTableResumesWithItsDoubledBuckets) {
    std::string text;
    char line[128];
    for (int n = 0; n < 3 * kLargeFirstSymbols; ++n) {
        std::snprintf(line, sizeof line, "10.0.%d.%d - - [01/Jan/2024:10:%02d:00 +0000] \"GET /page-%d HTTP/1.0\" 200 %d\n",
                      n / 256 % 256, n % 256, n / 1000 % 60, n, n % 900);
        text += line;
    }
    const size_t cut = text.rfind('\n', text.size() * 2 / 3) + 1;
    for (int threads : {1, 4}) {
        Scene scene;
        scene.largeCapacity = true;
        ScratchDir::writeTo(scene.log, text.substr(0, cut));
        ASSERT_TRUE(scene.keep(threads));
        scene.append(text.substr(cut));
        SnapshotState snapshot;
        EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "") << threads << " threads";
        EXPECT_EQ(snapshot.resumedAt, static_cast<int64_t>(cut)) << threads << " threads";
    }
}

// A log that is not one plain file has a snapshot that covers it whole:
// restored while none of its files changed, without reading any; once the
// file that grows has grown, read on from its old end, and a snapshot kept
// again covers it.
TEST(Snapshots, LogNotOfOnePlainFileIsCoveredWholeUntilAFileChanges) {
    const std::string source = QUARVEX_SOURCE_DIR;
    const std::string sample = test::readFile(source + "/samples/sample.log");
    const size_t half = sample.rfind('\n', sample.size() / 2) + 1;
    struct Case {
        const char* name;
        // Writes the log's files; the one that grows.
        std::string (*write)(Scene&, const std::string&, size_t);
    };
    const Case cases[] = {
        {"rotated set, the newest file growing",
         [](Scene& s, const std::string& t, size_t h) {
             const size_t quarter = t.rfind('\n', h / 2) + 1;
             ScratchDir::writeTo(s.log, t.substr(h));
             const std::string older = s.dir.write("access.log.1", t.substr(quarter, h - quarter));
             s.morePaths = {compressed(s.dir.write("access.log.2", t.substr(0, quarter)), "gzip", ".gz"), older};
             return s.log;
         }},
        {"compressed file",
         [](Scene& s, const std::string& t, size_t) {
             ScratchDir::writeTo(s.dir.file("plain.log"), t);
             s.log = compressed(s.dir.file("plain.log"), "gzip", ".gz");
             return std::string();
         }},
        {"W3C extended log",
         [](Scene& s, const std::string&, size_t) {
             ScratchDir::writeTo(s.log, test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/tests/fuzz/corpus/log/iis_w3c.log"));
             return s.log;
         }},
        {"JSON lines",
         [](Scene& s, const std::string&, size_t) {
             ScratchDir::writeTo(s.log, test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/tests/fuzz/corpus/log/caddy_json.log"));
             return s.log;
         }},
        {"virtual hosts",
         [](Scene& s, const std::string&, size_t) {
             ScratchDir::writeTo(s.log, test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/tests/fuzz/corpus/log/vhosts.log"));
             return s.log;
         }},
    };
    for (const Case& c : cases) {
        for (int threads : {1, 4}) {
            Scene scene;
            const std::string grows = c.write(scene, sample, half);
            ASSERT_TRUE(scene.keep(threads)) << c.name;
            SnapshotState snapshot;
            EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "") << c.name << ", unchanged";
            EXPECT_TRUE(snapshot.coveredWhole) << c.name;
            EXPECT_GT(snapshot.resumedLines, 0) << c.name;
            if (grows.empty()) continue;
            const std::string text = test::readFile(grows);
            Scene::appendTo(grows, text.substr(text.rfind('\n', text.size() - 2) + 1));
            EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "") << c.name << ", grown";
            EXPECT_FALSE(snapshot.coveredWhole) << c.name << ", grown";
            EXPECT_EQ(snapshot.resumedAt, static_cast<int64_t>(text.size())) << c.name << ", read on from its end";
            ASSERT_TRUE(scene.keep(threads)) << c.name;
            EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "") << c.name << ", kept again";
            EXPECT_TRUE(snapshot.coveredWhole) << c.name << ", kept again";
        }
    }
}

std::string fixture(const char* name) {
    return test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/tests/fuzz/corpus/log/" + name);
}

// The last line of a text that ends with a line end.
std::string lastLine(const std::string& text) { return text.substr(text.rfind('\n', text.size() - 2) + 1); }

// A log read through the set whose last file grew is read on from that
// file's old end, with the columns and sites it had there; one rotated
// is read whole. Each is compared whole with a load of the grown log.
TEST(Snapshots, GrownLogReadThroughTheSetIsReadOnFromItsEnd) {
    const std::string sample = test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/samples/sample.log");
    struct Case {
        const char* name;
        // Writes the log's files; the one that grows.
        std::string (*write)(Scene&, const std::string& sample);
        // What is appended to it, or what else is done to the log.
        void (*grow)(Scene&, const std::string& grows);
        bool readsOn;
        // Appended after a snapshot is kept again of the grown log, when it
        // ended inside a line: the log is then read whole.
        const char* completes;
    };
    const auto rotatedSet = [](Scene& s, const std::string& t) {
        const size_t half = t.rfind('\n', t.size() / 2) + 1;
        const size_t quarter = t.rfind('\n', half / 2) + 1;
        const size_t end = t.rfind('\n', t.size() - 2) + 1;
        ScratchDir::writeTo(s.log, t.substr(half, end - half));
        const std::string older = s.dir.write("access.log.1", t.substr(quarter, half - quarter));
        s.morePaths = {compressed(s.dir.write("access.log.2", t.substr(0, quarter)), "gzip", ".gz"), older};
        return s.log;
    };
    const auto appendLast = [](Scene&, const std::string& grows) {
        Scene::appendTo(grows, lastLine(test::readFile(grows)));
    };
    const Case cases[] = {
        {"set, the newest file grown", rotatedSet,
         [](Scene& s, const std::string&) {
             const std::string t = test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/samples/sample.log");
             s.append(lastLine(t));
         },
         true, nullptr},
        {"set named oldest first, the newest file grown",
         [](Scene& s, const std::string& t) {
             const size_t half = t.rfind('\n', t.size() / 2) + 1;
             const size_t end = t.rfind('\n', t.size() - 2) + 1;
             ScratchDir::writeTo(s.log, t.substr(0, half));
             const std::string newest = s.dir.write("access.log.0", t.substr(half, end - half));
             s.morePaths = {newest};
             return newest;
         },
         appendLast, true, nullptr},
        {"set rotated: the newest file renamed, a new one in its place", rotatedSet,
         [](Scene& s, const std::string&) {
             const std::string t = test::readFile(s.log);
             std::filesystem::rename(s.log, s.dir.file("access.log.1"));
             ScratchDir::writeTo(s.log, lastLine(t));
         },
         false, nullptr},
        {"W3C grown in the columns of its last #Fields line",
         [](Scene& s, const std::string&) { return s.dir.write("access.log", fixture("iis_w3c.log")); },
         [](Scene&, const std::string& grows) {
             Scene::appendTo(grows, "2026-03-01 00:04:05 192.0.2.14 GET /later - 200 2048 HTTP/1.1 www.example.com\n");
         },
         true, nullptr},
        {"W3C grown by a new #Fields line and records in its columns",
         [](Scene& s, const std::string&) { return s.dir.write("access.log", fixture("iis_w3c.log")); },
         [](Scene&, const std::string& grows) {
             Scene::appendTo(grows, "#Fields: date time c-ip cs-method cs-uri-stem sc-status cs(User-Agent)\n"
                                    "2026-03-01 00:05:06 192.0.2.15 GET /columns 404 Wget/1.21\n"
                                    "2026-03-01 00:05:07 192.0.2.15 GET /index.html 200 Wget/1.21\n");
         },
         true, nullptr},
        {"W3C grown by directives alone",
         [](Scene& s, const std::string&) { return s.dir.write("access.log", fixture("iis_w3c.log")); },
         [](Scene&, const std::string& grows) { Scene::appendTo(grows, "#Date: 2026-03-02 00:00:00\n"); },
         true, nullptr},
        {"JSON lines grown",
         [](Scene& s, const std::string&) { return s.dir.write("access.log", fixture("caddy_json.log")); },
         appendLast, true, nullptr},
        {"virtual hosts grown",
         [](Scene& s, const std::string&) { return s.dir.write("access.log", fixture("vhosts.log")); },
         [](Scene&, const std::string& grows) {
             Scene::appendTo(grows, "www.new.example:80 host.uni.de - - [10/Oct/2026:14:10:00 +0100] \"GET /new.html "
                                    "HTTP/1.1\" 200 640 \"-\" \"curl/8.5.0\"\n");
         },
         true, nullptr},
        {"nginx format with the forwarded-for field grown",
         [](Scene& s, const std::string& t) {
             std::string nginx;
             for (size_t at = 0, end; (end = t.find('\n', at)) != std::string::npos && at < t.size() / 4; at = end + 1)
                 nginx += t.substr(at, end - at) + " \"203.0.113.9\"\n";
             return s.dir.write("access.log", nginx);
         },
         appendLast, true, nullptr},
        {"virtual hosts grown by a line and a part of one",
         [](Scene& s, const std::string&) { return s.dir.write("access.log", fixture("vhosts.log")); },
         [](Scene&, const std::string& grows) {
             const std::string line = lastLine(test::readFile(grows));
             Scene::appendTo(grows, line + line.substr(0, line.size() / 2));
         },
         true, "GET /completed HTTP/1.1\" 200 10 \"-\" \"curl/8.5.0\"\n"},
    };
    for (const Case& c : cases) {
        for (int threads : {1, 4}) {
            Scene scene;
            const std::string grows = c.write(scene, sample);
            ASSERT_TRUE(scene.keep(threads)) << c.name;
            const auto oldEnd = static_cast<int64_t>(test::readFile(grows).size());
            c.grow(scene, grows);
            SnapshotState snapshot;
            EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "") << c.name << ", " << threads << " threads";
            EXPECT_FALSE(snapshot.coveredWhole) << c.name;
            EXPECT_EQ(snapshot.resumedAt, c.readsOn ? oldEnd : 0) << c.name << ", " << threads << " threads";
            ASSERT_TRUE(scene.keep(threads)) << c.name << ", kept again";
            EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "") << c.name << ", kept again";
            EXPECT_TRUE(snapshot.coveredWhole) << c.name << ", kept again, read on at " << snapshot.resumedAt;
            if (!c.completes) continue;
            Scene::appendTo(grows, c.completes);
            EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "") << c.name << ", completed";
            EXPECT_EQ(snapshot.resumedAt, 0) << c.name << ": a snapshot inside a line is not read on";
        }
    }
}

// A log changed before the snapshot's end or put in another file's place
// is read whole, and a kept snapshot replaced.
TEST(Snapshots, ChangedOrRotatedLogIsReadWhole) {
    const std::string text = test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/samples/sample.log");
    const size_t half = text.rfind('\n', text.size() / 2) + 1;
    struct Case {
        const char* name;
        void (*change)(const Scene&, const std::string&, size_t);
    };
    const Case cases[] = {
        {"first line changed",
         [](const Scene& s, const std::string& t, size_t) { ScratchDir::writeTo(s.log, "x" + t.substr(1)); }},
        {"line before the end changed",
         [](const Scene& s, const std::string& t, size_t h) {
             std::string changed = t;
             changed[h - 3] = changed[h - 3] == '1' ? '2' : '1';
             ScratchDir::writeTo(s.log, changed);
         }},
        {"truncated and written again shorter",
         [](const Scene& s, const std::string& t, size_t h) { ScratchDir::writeTo(s.log, t.substr(0, h / 2)); }},
        {"rotated by rename",
         [](const Scene& s, const std::string& t, size_t) {
             std::filesystem::rename(s.log, s.log + ".1");
             ScratchDir::writeTo(s.log, t);
         }},
    };
    for (const Case& c : cases) {
        Scene scene;
        ScratchDir::writeTo(scene.log, text.substr(0, half));
        scene.keep();
        c.change(scene, text, half);
        SnapshotState snapshot;
        EXPECT_EQ(scene.resumedDifference(1, &snapshot), "") << c.name;
        EXPECT_EQ(snapshot.resumedAt, 0) << c.name;
        scene.keep();
        scene.load(1, &snapshot);
        EXPECT_GT(snapshot.resumedAt, 0) << c.name << ": the snapshot is replaced";
    }
}

// A snapshot that is not what it must be is ignored with a note; the load is the whole one.
TEST(Snapshots, DamagedCutOrForeignSnapshotIsIgnoredWithANote) {
    const std::string text = test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/app/tests/fixture.log");
    struct Case {
        const char* name;
        void (*spoil)(std::string&);
        const char* note;
    };
    const Case cases[] = {
        {"a byte changed", [](std::string& s) { s[s.size() / 2] ^= 0x20; }, "is damaged"},
        {"cut short", [](std::string& s) { s.resize(s.size() - 9); }, "is damaged"},
        {"cut in its header", [](std::string& s) { s.resize(12); }, "is cut short"},
        {"no snapshot", [](std::string& s) { s.replace(0, 4, "GIF8"); }, "is no snapshot of Quarvex"},
        {"another byte order", [](std::string& s) { std::swap(s[8], s[11]), std::swap(s[9], s[10]); },
         "was written on a machine of another byte order"},
        {"another version", [](std::string& s) { s[12] = static_cast<char>(s[12] + 1); }, "is of another version"},
        {"an agent beyond its table, with a right checksum", [](std::string& s) {
             // The body ends with the number of the unlisted agent; the checksum follows the header's lengths.
             constexpr size_t kHeaderBytes = 32, kChecksumAt = 24;
             const int32_t beyond = 1 << 30;
             std::memcpy(s.data() + s.size() - sizeof beyond, &beyond, sizeof beyond);
             const uint64_t sum = checksumOf(s.data() + kHeaderBytes, s.size() - kHeaderBytes);
             std::memcpy(s.data() + kChecksumAt, &sum, sizeof sum);
         }, "is damaged"},
    };
    for (const Case& c : cases) {
        Scene scene;
        ScratchDir::writeTo(scene.log, text);
        scene.keep();
        std::string snapshot = test::readFile(scene.snapshotFile());
        c.spoil(snapshot);
        ScratchDir::writeTo(scene.snapshotFile(), snapshot);
        Engine engine;
        engine.options = scene.options(1);
        engine.load(scene.log);
        EXPECT_EQ(engine.state.snapshot.resumedAt, 0) << c.name;
        ASSERT_EQ(engine.state.input.notes.size(), 1u) << c.name;
        EXPECT_EQ(engine.state.input.notes[0],
                  "The snapshot of \"" + scene.log + "\" " + c.note + ": it is ignored and the log read whole.")
            << c.name;
        EXPECT_EQ(firstDifference(scene.whole(), outcome(engine)), "") << c.name;
    }
}

// The filter list file's names enter before the first record: a snapshot
// made under another filter list does not fit.
TEST(Snapshots, AnotherFilterListOrSettingReadsWhole) {
    const std::string text = test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/samples/sample.log");
    Scene scene;
    ScratchDir::writeTo(scene.log, text);
    scene.keep();
    scene.dir.write("Quarvex.dat", test::readFile(scene.dir.file("Quarvex.dat")) + "/index.html\nnew-name.example\n");
    SnapshotState snapshot;
    EXPECT_EQ(scene.resumedDifference(1, &snapshot), "");
    EXPECT_EQ(snapshot.resumedAt, 0) << "another filter list";
    Engine large;
    large.options = scene.options(1);
    large.options.largeCapacity = true;
    large.load(scene.log);
    EXPECT_EQ(large.state.snapshot.resumedAt, 0) << "another capacity";
}

// The counts a load of the snapshot alone kept are taken only under the
// filter, settings and period they were made under: any other walks the
// history again (and keeps its own), whatever the reports then show.
TEST(Snapshots, KeptCountsAreTakenOnlyForTheSameFilterAndSettings) {
    const std::string text = test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/app/tests/fixture.log");
    struct Case {
        const char* name;
        std::function<void(EngineState&)> setting;
    };
    const Case cases[] = {
        {"bytes counted", [](EngineState& s) { s.countBytes = 1; }},
        {"filter off", [](EngineState& s) { s.filterOn = 0; }},
        {"robots hidden", [](EngineState& s) { s.hideRobots = 1; }},
        {"a name filtered", [](EngineState& s) { addToFilter(s, "/index.html", 0); }},
        {"other page types", [](EngineState& s) { s.pageTypes = ".gif"; }},
        {"a period", [](EngineState& s) { setPeriod(s, int64_t{firstLogDay(s)} * kSecondsPerDay,
                                                    (int64_t{firstLogDay(s)} + 1) * kSecondsPerDay); }},
    };
    for (int threads : {1, 4}) {
        Scene scene;
        ScratchDir::writeTo(scene.log, text);
        ASSERT_TRUE(scene.keep(threads));
        SnapshotState snapshot;
        EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "");
        EXPECT_FALSE(snapshot.countsTaken) << "none kept yet";
        for (const Case& c : cases) {
            scene.setting = c.setting;
            EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "") << c.name;
            EXPECT_FALSE(snapshot.countsTaken) << c.name << ": the counts kept are of other settings";
            EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "") << c.name << ", again";
            EXPECT_TRUE(snapshot.countsTaken) << c.name << ": its own counts kept";
            scene.setting = {};
            EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "") << c.name << ", then none";
            EXPECT_FALSE(snapshot.countsTaken) << c.name << ", then none";
        }
        // A log grown after the snapshot is read on from it and walked whole.
        scene.append(text);
        EXPECT_EQ(scene.resumedDifference(threads, &snapshot), "") << "grown";
        EXPECT_GT(snapshot.resumedAt, 0);
        EXPECT_FALSE(snapshot.countsTaken) << "grown";
    }
}

// Kept counts that are not what they must be are refused: the load walks the
// history, makes the whole load's reports and keeps right ones again.
TEST(Snapshots, DamagedKeptCountsAreRefusedAndMadeAgain) {
    const std::string text = test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/app/tests/fixture.log");
    struct Case {
        const char* name;
        void (*spoil)(std::string&);
    };
    const Case cases[] = {
        {"a byte changed", [](std::string& s) { s[s.size() / 2] ^= 0x20; }},
        {"cut short", [](std::string& s) { s.resize(s.size() - 9); }},
        {"cut in its header", [](std::string& s) { s.resize(12); }},
        {"other inputs", [](std::string& s) { s[16] ^= 0x01; }},
        {"a count beyond its symbols, with a right checksum", [](std::string& s) {
             // The body starts with the number of symbols; the checksum follows the header's digest and length.
             constexpr size_t kHeaderBytes = 40, kChecksumAt = 32;
             const int32_t more = 1;
             int32_t symbols = 0;
             std::memcpy(&symbols, s.data() + kHeaderBytes, sizeof symbols);
             symbols += more;
             std::memcpy(s.data() + kHeaderBytes, &symbols, sizeof symbols);
             const uint64_t sum = checksumOf(s.data() + kHeaderBytes, s.size() - kHeaderBytes);
             std::memcpy(s.data() + kChecksumAt, &sum, sizeof sum);
         }},
    };
    for (const Case& c : cases) {
        Scene scene;
        ScratchDir::writeTo(scene.log, text);
        ASSERT_TRUE(scene.keep());
        SnapshotState snapshot;
        EXPECT_EQ(scene.resumedDifference(1, &snapshot), "");
        std::string counts = test::readFile(scene.countsFile());
        ASSERT_FALSE(counts.empty()) << c.name;
        c.spoil(counts);
        ScratchDir::writeTo(scene.countsFile(), counts);
        EXPECT_EQ(scene.resumedDifference(1, &snapshot), "") << c.name;
        EXPECT_FALSE(snapshot.countsTaken) << c.name;
        EXPECT_EQ(scene.resumedDifference(1, &snapshot), "") << c.name << ", made again";
        EXPECT_TRUE(snapshot.countsTaken) << c.name << ", made again";
    }
}

}  // namespace
}  // namespace quarvex
