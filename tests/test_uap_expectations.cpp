// The agent reports against ua-parser's own test files from Debian's uap-core:
// every agent that is not a robot keeps the browser (family and major
// version) and the system that ua-parser expects, as items of a loaded log.
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/classifiers/agent_classifier.h"
#include "engine/classifiers/agent_rules_file.h"
#include "engine/tables/agent_table.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

const std::string kUapShare = "/usr/share/uap-core/";

// The expected items of each agent text of the files, the first case of a text winning.
std::unordered_map<std::string, std::string> expectations(const std::vector<std::string>& files, const char* unknown) {
    std::unordered_map<std::string, std::string> expected;
    for (const std::string& file : files) {
        std::vector<RuleEntry> cases;
        EXPECT_TRUE(readEntryList(kUapShare + file, "test_cases", cases)) << file;
        for (const RuleEntry& c : cases) {
            const std::string family(c["family"]);
            const std::string major(c["major"]);
            const std::string item = family == "Other" ? unknown : major.empty() ? family : family + " " + major;
            expected.emplace(std::string(c["user_agent_string"]), item);
        }
    }
    return expected;
}

// A log line can carry the agent: no quote, line end or control byte in it.
bool carried(const std::string& agent) {
    for (unsigned char c : agent)
        if (c == '"' || c < 0x20 || c == 0x7F || c == 0xFF) return false;
    return !agent.empty() && agent != "-";
}

struct Mismatch {
    std::string agent, expected, shown;
};

// Loads one record of each agent and compares the items of `kind` with the expectations.
std::vector<Mismatch> mismatches(const std::unordered_map<std::string, std::string>& expected, int kind,
                                 int64_t& compared) {
    test::ScratchDir dir;
    std::string log;
    for (const auto& [agent, item] : expected)
        if (carried(agent))
            log += test::logLine("a.example.com", "10/Oct/2026:10:00:00 +0100", "GET /a.html HTTP/1.0", "200", "1000",
                                 "\"-\" \"" + agent + "\"");
    test::Engine engine;
    engine.options.largeCapacity = true;  // the items of some 15,000 agents
    EXPECT_EQ(engine.load(dir.write("agents.log", log)), "");
    const AgentTable& agents = engine.state.agents;
    EXPECT_EQ(agents.note, "");
    std::vector<Mismatch> out;
    compared = 0;
    for (size_t n = 1; n < agents.entries.size(); ++n) {
        const AgentEntry& entry = agents.entries[n];
        if (entry.isRobot) continue;
        const int32_t s = kind == kBrowser ? entry.browser : entry.system;
        const std::string shown = s > 0 ? engine.state.symbols.entries[s].name : "";
        const std::string& text = agents.texts[n - 1];
        compared += 1;
        if (shown != expected.at(text)) out.push_back({text, expected.at(text), shown});
    }
    return out;
}

void expectNoMismatch(const std::vector<Mismatch>& found, int64_t compared) {
    EXPECT_GT(compared, 0);
    for (const Mismatch& m : found) ADD_FAILURE() << m.agent << "\n expected \"" << m.expected << "\", shown \"" << m.shown << "\"";
}

TEST(UapExpectations, EveryBrowserOfTheTestFilesIsUapsOwn) {
    int64_t compared = 0;
    const auto found = mismatches(expectations({"tests/test_ua.yaml", "test_resources/firefox_user_agent_strings.yaml",
                                                "test_resources/opera_mini_user_agent_strings.yaml",
                                                "test_resources/pgts_browser_list.yaml",
                                                "test_resources/podcasting_user_agent_strings.yaml"},
                                               "Other browser"),
                                  kBrowser, compared);
    expectNoMismatch(found, compared);
}

TEST(UapExpectations, EverySystemOfTheTestFilesIsUapsOwn) {
    int64_t compared = 0;
    const auto found = mismatches(
        expectations({"tests/test_os.yaml", "test_resources/additional_os_tests.yaml"}, "Other system"), kSystem,
        compared);
    expectNoMismatch(found, compared);
}

}  // namespace
}  // namespace quarvex
