// How well robots are told from people, against lists nobody here wrote:
// the share of a public list of real crawler agents (a JSON array of
// objects whose "instances" hold agent texts, such as the crawler-user-agents
// project's crawler-user-agents.json) that Quarvex calls robots, and the share
// of ua-parser's own test agents that it calls robots where ua-parser does not.
//   build-bench/bench/robot_recall CRAWLERS.json [--uap FOLDER] [--rules FILE] [--list]
// FOLDER is uap-core's (/usr/share/uap-core), FILE the agent rules; --list
// prints every agent counted wrongly. No list is kept in the tree.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/classifiers/agent_classifier.h"
#include "engine/classifiers/agent_rules_file.h"

namespace {

using quarvex::AgentClass;
using quarvex::AgentMatcher;

// The string at `at` (its opening quote) with its escapes undone; `at` moves past it.
bool jsonString(const std::string& text, size_t& at, std::string& out) {
    out.clear();
    for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c != '\\' || at + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char e = text[++at];
        if (e == 'u' && at + 4 < text.size()) {
            const unsigned code = static_cast<unsigned>(std::stoul(text.substr(at + 1, 4), nullptr, 16));
            at += 4;
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
            continue;
        }
        const char* from = "bfnrt";
        const char* to = "\b\f\n\r\t";
        const char* found = std::strchr(from, e);
        out += found && *found ? to[found - from] : e;
    }
    return false;
}

// Every text of every "instances" array of the list; false when it cannot be read.
bool crawlerAgents(const std::string& path, std::vector<std::string>& agents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "\"instances\"";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        at = text.find('[', at + key.size());
        if (at == std::string::npos) return false;
        std::string agent;
        for (++at; at < text.size() && text[at] != ']';) {
            if (text[at] != '"') {
                ++at;
                continue;
            }
            if (!jsonString(text, at, agent)) return false;
            agents.push_back(agent);
        }
    }
    return !agents.empty();
}

struct Share {
    long counted = 0, of = 0;
    void print(const char* what) const {
        std::printf("%s: %ld of %ld (%.2f%%)\n", what, counted, of, of ? 100.0 * counted / of : 0.0);
    }
};

bool isRobot(AgentMatcher& matcher, const std::string& agent) {
    AgentClass c;
    matcher.classify(agent, c);
    return !c.robot.empty();
}


// The agent texts of ua-parser's test files, apart by whether its device
// rules (test_device.yaml) call them "Spider".
void uapAgents(const std::string& folder, std::set<std::string>& spiders, std::set<std::string>& others) {
    std::vector<quarvex::RuleEntry> cases;
    if (!quarvex::readEntryList(folder + "/tests/test_device.yaml", "test_cases", cases))
        std::fprintf(stderr, "%s/tests/test_device.yaml cannot be read\n", folder.c_str());
    for (const quarvex::RuleEntry& c : cases)
        (c["family"] == "Spider" ? spiders : others).insert(std::string(c["user_agent_string"]));
}

// The agents of ua-parser's browser test files.
std::set<std::string> uapBrowserAgents(const std::string& folder) {
    std::set<std::string> agents;
    for (const char* file : {"tests/test_ua.yaml", "test_resources/firefox_user_agent_strings.yaml",
                             "test_resources/opera_mini_user_agent_strings.yaml", "test_resources/pgts_browser_list.yaml",
                             "test_resources/podcasting_user_agent_strings.yaml"}) {
        std::vector<quarvex::RuleEntry> cases;
        if (!quarvex::readEntryList(folder + "/" + file, "test_cases", cases))
            std::fprintf(stderr, "%s/%s cannot be read\n", folder.c_str(), file);
        for (const quarvex::RuleEntry& c : cases) agents.insert(std::string(c["user_agent_string"]));
    }
    return agents;
}

}  // namespace

int main(int argc, char** argv) {
    std::string crawlers, uap = "/usr/share/uap-core", rulesPath = quarvex::kDefaultAgentRules;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--uap" && i + 1 < argc) uap = argv[++i];
        else if (arg == "--rules" && i + 1 < argc) rulesPath = argv[++i];
        else if (arg == "--list") list = true;
        else crawlers = arg;
    }
    if (crawlers.empty()) {
        std::fprintf(stderr, "usage: robot_recall CRAWLERS.json [--uap FOLDER] [--rules FILE] [--list]\n");
        return 2;
    }
    std::string why;
    const quarvex::AgentRules* rules = quarvex::agentRules(rulesPath, why);
    if (!rules) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    AgentMatcher matcher(*rules);
    std::vector<std::string> agents;
    if (!matcher.usable() || !crawlerAgents(crawlers, agents)) {
        std::fprintf(stderr, "%s holds no crawler agents that can be read\n", crawlers.c_str());
        return 1;
    }
    Share recall;
    for (const std::string& agent : agents) {
        recall.of += 1;
        if (isRobot(matcher, agent)) recall.counted += 1;
        else if (list) std::printf("missed %s\n", agent.c_str());
    }
    std::set<std::string> spiders, others;
    uapAgents(uap, spiders, others);
    Share uapSpiders, deviceFalse, browserFalse;
    for (const std::string& agent : spiders) {
        uapSpiders.of += 1;
        uapSpiders.counted += isRobot(matcher, agent) ? 1 : 0;
    }
    for (const std::string& agent : others) {
        deviceFalse.of += 1;
        const bool robot = isRobot(matcher, agent);
        deviceFalse.counted += robot ? 1 : 0;
        if (robot && list) std::printf("device-false %s\n", agent.c_str());
    }
    // Robots where ua-parser's device rules see none: all, and those no entry of our table names.
    Share genericFalse;
    for (const std::string& agent : uapBrowserAgents(uap)) {
        AgentClass c;
        matcher.classify(agent, c);
        const bool robot = !c.robot.empty() && !c.spiderDevice;
        const bool generic = robot && c.robotClass == quarvex::RobotClass::Other;
        browserFalse.of += 1;
        genericFalse.of += 1;
        browserFalse.counted += robot ? 1 : 0;
        genericFalse.counted += generic ? 1 : 0;
        if (robot && list) std::printf("%s %s\n", generic ? "generic-false" : "browser-false", agent.c_str());
    }
    recall.print("Crawler agents called robots");
    uapSpiders.print("ua-parser's Spider agents called robots");
    deviceFalse.print("ua-parser's device test agents of no Spider called robots");
    browserFalse.print("ua-parser's browser test agents called robots where its device rules see none");
    genericFalse.print("  of them by the generic rules (no entry of our robot table)");
    return 0;
}
