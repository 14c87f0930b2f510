// A load cut into parts on several threads makes the tables one pass makes:
// the same symbols in the same order with the same kinds, links and counts,
// the same history, agents and load figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/load/engine.h"
#include "engine/tables/symbol_table.h"
#include "reports/engine_state.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

struct LoadSettings {
    LoadSettings(int threads = 1, int partBytes = kLoadPartBytes, bool large = false, std::string filterFile = "")
        : threads(threads), partBytes(partBytes), large(large), filterFile(std::move(filterFile)) {}
    int threads;
    int partBytes;
    bool large;
    std::string filterFile;  // written beside the log when not empty
};

// Everything a load leaves that the reports read, as text, one line per fact.
std::vector<std::string> tablesOf(const EngineState& state) {
    std::vector<std::string> facts;
    const SymbolTable& table = state.symbols;
    for (int32_t n = 0; n < table.symbolCount; ++n) {
        const Symbol& s = table.entries[n];
        facts.push_back("symbol " + std::to_string(n) + " " + s.name + " kind " + std::to_string(s.kind) + " link " +
                        std::to_string(s.link) + " count " + std::to_string(s.count));
    }
    for (const WideSize& w : table.wideSizes) facts.push_back("wide " + std::to_string(w.bytes));
    for (int32_t i = 1; i < state.history.itemCount; ++i) facts.push_back("item " + std::to_string(state.history.items[i]));
    for (size_t a = 1; a < state.agents.entries.size(); ++a)
        facts.push_back("agent " + state.agents.texts[a - 1] + " records " + std::to_string(state.agents.entries[a].records));
    for (int32_t agent : state.agents.recordAgents) facts.push_back("record agent " + std::to_string(agent));
    facts.push_back("lines " + std::to_string(state.lineCount) + " bad " + std::to_string(state.badRecords) + " scanned " +
                    std::to_string(state.bytesScanned) + " size " + std::to_string(state.fileSize) + " own site " +
                    std::to_string(state.ownSiteSource));
    facts.push_back("first bad line " + state.input.firstBadLine);
    facts.push_back("message " + std::string(state.message));
    return facts;
}

std::vector<std::string> loadText(const std::string& text, const LoadSettings& settings) {
    test::ScratchDir dir;
    const std::string path = dir.write("log.log", text);
    if (!settings.filterFile.empty()) dir.write("Quarvex.dat", settings.filterFile);
    test::Engine engine;
    engine.options.threads = settings.threads;
    engine.options.partBytes = settings.partBytes;
    engine.options.largeCapacity = settings.large;
    engine.load(path);
    std::vector<std::string> facts = tablesOf(engine.state);
    // Each load has its own scratch directory: messages name the log alike.
    std::string& message = facts.back();
    for (size_t at; (at = message.find(path)) != std::string::npos;) message.replace(at, path.size(), "LOG");
    return facts;
}

std::vector<std::string> loadTables(const std::string& log, const LoadSettings& settings) {
    return loadText(test::readFile(log), settings);
}

// The first fact where two loads differ, for a message that shows it.
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return "one pass: " + a[i] + "\nin parts: " + b[i];
    return a.size() == b.size() ? "" : "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// Parts of a few lines each put every kind of record at a part's start.
TEST(ParallelLoad, EveryLogGivesTheTablesOfOnePass) {
    const LoadSettings inParts[] = {{2, 1}, {3, 200}, {4, 777}, {8, 5000}};
    for (const std::string& log : test::fixtureLogs()) {
        const auto onePass = loadTables(log, {});
        for (const LoadSettings& settings : inParts)
            EXPECT_EQ(firstDifference(onePass, loadTables(log, settings)), "")
                << log << " with " << settings.threads << " threads, parts of " << settings.partBytes << " bytes";
    }
}

// The filter list file's names are in the tables before the first record;
// each part starts from them, with their capitals.
TEST(ParallelLoad, FilterListNamesGiveTheTablesOfOnePass) {
    const std::string filter = "http://www.korvane-example.com\nMail.Net-Example.DE\n/images/logo.gif\n203.0.113.6\n"
                               "/EN/index.html\nexample.uk\n";
    for (const std::string& log : test::fixtureLogs()) {
        const auto onePass = loadTables(log, {1, kLoadPartBytes, false, filter});
        EXPECT_EQ(firstDifference(onePass, loadTables(log, {3, 250, false, filter})), "") << log;
    }
}

// Referrers are looked up regardless of capitals and entered folded; a name
// with capitals that another field entered as it is (a proxy request for a
// site) is what such a look-up finds. Whichever part enters it, the record
// of a later part must find what one pass finds.
TEST(ParallelLoad, NamesOfOtherCapitalsInOtherPartsAreFoundAsInOnePass) {
    struct Case {
        const char* earlyRequest;
        const char* lateReferrer;
    };
    const Case cases[] = {{"http://Example.COM", "http://example.com/a"},
                          {"http://EXAMPLE.com", "http://Example.com/"},
                          {"/plain.html", "http://Example.COM/a"}};
    for (const Case& c : cases) {
        std::string log;
        for (int i = 0; i < 40; ++i) {
            const bool early = i < 20;
            log += test::logLine("h" + std::to_string(i % 3) + ".example.org",
                                 "10/Oct/2026:13:55:" + std::to_string(10 + i) + " +0100",
                                 std::string("GET ") + (early ? c.earlyRequest : "/p.html") + " HTTP/1.0", "200", "100",
                                 std::string(" \"") + (early ? "-" : c.lateReferrer) + "\" \"Agent\"");
        }
        const auto onePass = loadText(log, {});
        EXPECT_EQ(firstDifference(onePass, loadText(log, {3, 400})), "") << c.earlyRequest << " then " << c.lateReferrer;
    }
}

// A standard table that one pass fills fills in parts too, at the same
// record and with the same message: the tables left are those of one pass.
TEST(ParallelLoad, AFullStandardTableFailsAsInOnePass) {
    struct Case {
        const char* table;
        int lines;
        int pathBytes;
    };
    // Each line brings three new names; long paths fill the name space first.
    const Case cases[] = {{"symbols", 7000, 8}, {"names", 3000, 400}};
    for (const Case& c : cases) {
        std::string log;
        for (int i = 0; i < c.lines; ++i) {
            std::string path = "/" + std::to_string(i) + "/";
            path.resize(static_cast<size_t>(c.pathBytes), 'x');
            log += test::logLine("h" + std::to_string(i) + ".example.org", "10/Oct/2026:13:55:36 +0100",
                                 "GET " + path + " HTTP/1.0", "200", std::to_string(1000 + i));
        }
        const auto onePass = loadText(log, {});
        ASSERT_NE(onePass.back(), "message ") << c.table << ": the case must fill a table";
        EXPECT_EQ(firstDifference(onePass, loadText(log, {4, 20000})), "") << c.table;
    }
}

// The progress follows the parts as they are joined, not the reading ahead
// of them: it moves all through the load (a window's Cancel is seen at each
// step) and ends full.
TEST(ParallelLoad, ProgressMovesWithThePartsJoined) {
    test::ScratchDir dir;
    const std::string log = test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/samples/sample.log");
    test::Engine engine;
    engine.options.threads = 4;
    engine.options.partBytes = 4096;
    int64_t linesAtFull = -1;  // the lines joined when the progress came to full
    engine.sink.onProgress = [&](int position) {
        if (position == 101) linesAtFull = engine.state.lineCount;
    };
    ASSERT_EQ(engine.load(dir.write("sample.log", log)), "");
    EXPECT_EQ(linesAtFull, engine.state.lineCount) << "full only when every part is joined";
    const std::vector<int>& steps = engine.sink.progress;
    EXPECT_GE(steps.size(), log.size() / 4096 / 2) << "about a step a part";
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(std::adjacent_find(steps.begin(), steps.end()), steps.end()) << "each step moves";
    EXPECT_EQ(steps.back(), 101);
}

// A compressed log damaged halfway fails as on one thread: the read ahead
// of the join says its failure only once it has stopped.
TEST(ParallelLoad, ADamagedCompressedLogFailsAsInOnePass) {
    test::ScratchDir dir;
    // Long enough that the damage lies beyond what the first read decompresses.
    std::string log;
    for (int i = 0; i < 8; ++i) log += test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/samples/sample.log");
    const std::string plain = dir.write("sample.log", log);
    const std::string command = "gzip -c " + test::quote(plain) + " >" + test::quote(plain + ".gz");
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string packed = test::readFile(plain + ".gz");
    const std::string damaged[] = {packed.substr(0, packed.size() / 2),
                                   packed.substr(0, packed.size() / 2) + std::string(packed.size() / 2, '\x55')};
    for (const std::string& bytes : damaged) {
        const auto onePass = loadText(bytes, {});
        ASSERT_NE(onePass.back().find("is damaged"), std::string::npos) << onePass.back();
        EXPECT_EQ(onePass.back(), loadText(bytes, {4, 16384}).back());
    }
}

// A front end ends a load by throwing out of its progress (the program's
// Cancel): the reading and parsing threads stop, and the next load of the
// same engine gives the tables of one pass.
TEST(ParallelLoad, ACancelledLoadStopsItsThreadsAndTheNextLoadIsWhole) {
    struct Cancelled {};
    test::ScratchDir dir;
    const std::string path = dir.write("sample.log", test::readFile(std::string(QUARVEX_SOURCE_DIR) + "/samples/sample.log"));
    const auto onePass = loadText(test::readFile(path), {});
    test::Engine engine;
    engine.options.threads = 4;
    engine.options.partBytes = 4096;
    for (int cancelAt : {1, 30, 90}) {
        engine.sink.onProgress = [&](int position) {
            if (position >= cancelAt) throw Cancelled{};
        };
        EXPECT_THROW(engine.load(path), Cancelled) << cancelAt;
        unload(engine.state);
    }
    engine.sink.onProgress = nullptr;
    ASSERT_EQ(engine.load(path), "");
    EXPECT_EQ(firstDifference(onePass, tablesOf(engine.state)), "");
}

// Growing tables start small in every part and are joined in the same order.
TEST(ParallelLoad, LargeTablesGiveTheTablesOfOnePass) {
    for (const std::string& log : test::fixtureLogs()) {
        const auto onePass = loadTables(log, {1, kLoadPartBytes, true});
        EXPECT_EQ(firstDifference(onePass, loadTables(log, {4, 300, true})), "") << log;
    }
}

}  // namespace
}  // namespace quarvex
