#include "engine/classifiers/agent_classifier.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/base/limits.h"
#include "engine/classifiers/agent_rules_file.h"

namespace quarvex {

namespace {

// Today's crawlers and AI fetchers that the packaged rules may predate;
// found anywhere in the agent, letter case aside.
constexpr const char* kKnownRobots[] = {
    "GPTBot",     "ChatGPT-User", "OAI-SearchBot", "ClaudeBot",   "Claude-Web",  "anthropic-ai",
    "PerplexityBot", "Perplexity-User", "Bytespider", "AhrefsBot", "SemrushBot", "MJ12bot",
    "DotBot",     "PetalBot",     "Amazonbot",     "Applebot",    "CCBot",       "DataForSeoBot",
    "meta-externalagent", "YouBot", "Diffbot",  "ImagesiftBot", "Timpibot",
};

// Pairs of offsets a match keeps: the whole match and the groups a rule names ($1..$9).
constexpr int kMatchPairs = 10;

// Words that make any agent a robot, and the starts of an address it names.
constexpr const char* kRobotWords[] = {"bot", "crawler", "spider", "http://", "https://", "www."};

// One rule of the file: its compiled pattern and the replacements of its
// name and major version ($1..$9 name the pattern's groups).
struct Rule {
    pcre2_code* code = nullptr;
    std::string name;
    std::string major;
};

std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

class AgentRules {
public:
    AgentRules() : match_(pcre2_match_data_create(kMatchPairs, nullptr)) {}
    ~AgentRules() {
        for (auto* list : {&browsers, &systems, &spiders})
            for (Rule& rule : *list) pcre2_code_free(rule.code);
        pcre2_match_data_free(match_);
    }
    AgentRules(const AgentRules&) = delete;
    AgentRules& operator=(const AgentRules&) = delete;

    // Compiles the rules of one list; a pattern this engine cannot compile is left out.
    void addRules(const std::vector<RuleEntry>& list, std::vector<Rule>& rules, const char* nameKey,
                  const char* majorKey, const char* onlyName) {
        for (const RuleEntry& entry : list) {
            const std::string_view pattern = entry["regex"];
            Rule rule{nullptr, std::string(entry[nameKey]), std::string(majorKey ? entry[majorKey] : "")};
            if (pattern.empty() || (onlyName && rule.name != onlyName)) continue;
            const uint32_t flags = entry["regex_flag"] == "i" ? PCRE2_CASELESS : 0;
            int error = 0;
            PCRE2_SIZE offset = 0;
            rule.code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                      &error, &offset, nullptr);
            if (!rule.code) continue;
            pcre2_jit_compile(rule.code, PCRE2_JIT_COMPLETE);
            rules.push_back(std::move(rule));
        }
    }

    // The first rule of `rules` that matches, its groups held until the next match.
    const Rule* firstMatch(const std::vector<Rule>& rules, std::string_view text) const {
        for (const Rule& rule : rules) {
            const int rc = pcre2_match(rule.code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                                       match_, nullptr);
            // 0: a match with more groups than the pairs hold; the first ones are set.
            groups_ = rc == 0 ? kMatchPairs : rc;
            if (rc >= 0) return &rule;
        }
        groups_ = 0;
        return nullptr;
    }

    // Group n of the last match, empty when it took part in none (the match
    // leaves the pairs after its last set group as an earlier match left them).
    std::string_view group(std::string_view text, int n) const {
        if (n >= groups_) return {};
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match_);
        if (ovector[2 * n] == PCRE2_UNSET) return {};
        return text.substr(ovector[2 * n], ovector[2 * n + 1] - ovector[2 * n]);
    }

    // A replacement with its $n filled in from the last match, or group
    // `fallback` without one; without the blanks around it.
    std::string expand(std::string_view text, const std::string& replacement, int fallback) const {
        if (replacement.empty()) return trimmed(group(text, fallback));
        std::string out;
        for (size_t i = 0; i < replacement.size(); ++i) {
            const char c = replacement[i];
            if (c == '$' && i + 1 < replacement.size() && std::isdigit(static_cast<unsigned char>(replacement[i + 1]))) {
                out += group(text, replacement[++i] - '0');
            } else {
                out += c;
            }
        }
        return trimmed(out);
    }

    // "Family Major" of the first matching rule; `unknown` when none names
    // a family (browsers and systems have unknowns of their own names, since
    // one text is one item).
    std::string familyAndMajor(const std::vector<Rule>& rules, std::string_view text, const char* unknown) const {
        const Rule* rule = firstMatch(rules, text);
        std::string family = rule ? expand(text, rule->name, 1) : std::string();
        if (family.empty() || family == "Other") return unknown;
        const std::string major = expand(text, rule->major, 2);
        if (!major.empty()) family += " " + major;
        return family;
    }

    std::vector<Rule> browsers, systems, spiders;

private:
    pcre2_match_data* match_;
    mutable int groups_ = 0;  // groups set by the last match, the whole match included
};

namespace {

struct CachedRules {
    std::string path;
    std::string why;
    std::unique_ptr<AgentRules> rules;
};

// The product a robot calls itself by: the agent's first word.
std::string productName(std::string_view agent) {
    const size_t end = agent.find_first_of("/ ;(");
    const std::string_view name = agent.substr(0, end);
    return name.empty() ? std::string(agent.substr(0, 40)) : std::string(name);
}

// The robot name of a robot agent; empty for a browser.
std::string robotName(const AgentRules& rules, std::string_view agent, const std::string& lower) {
    static const auto lowerNames = [] {
        std::vector<std::string> names;
        for (const char* name : kKnownRobots) names.push_back(lowered(name));
        return names;
    }();
    for (size_t i = 0; i < lowerNames.size(); ++i)
        if (lower.find(lowerNames[i]) != std::string::npos) return kKnownRobots[i];
    const bool spider = rules.firstMatch(rules.spiders, agent) != nullptr;
    const bool named = std::any_of(std::begin(kRobotWords), std::end(kRobotWords),
                                   [&](const char* word) { return lower.find(word) != std::string::npos; });
    if (!spider && !named) return {};
    const Rule* rule = rules.firstMatch(rules.browsers, agent);
    std::string family = rule ? rules.expand(agent, rule->name, 1) : std::string();
    return family.empty() || family == "Other" ? productName(agent) : family;
}

}  // namespace

const AgentRules* agentRules(const std::string& path, std::string& why) {
    // Compiled rules are kept; a file that could not be used is tried again at the next load.
    static CachedRules cache;
    if (cache.path == path && cache.rules) {
        why.clear();
        return cache.rules.get();
    }
    cache = CachedRules{path, {}, nullptr};
    auto rules = std::make_unique<AgentRules>();
    RuleLists lists;
    if (readRuleLists(path, lists)) {
        rules->addRules(lists.userAgents, rules->browsers, "family_replacement", "v1_replacement", nullptr);
        rules->addRules(lists.systems, rules->systems, "os_replacement", "os_v1_replacement", nullptr);
        // Of the devices only the robots count, and of them only whether one matches.
        rules->addRules(lists.devices, rules->spiders, "device_replacement", nullptr, "Spider");
    } else {
        cache.why = "The agent rules file " + path + " cannot be read.";
    }
    if (cache.why.empty() && rules->browsers.empty())
        cache.why = "The agent rules file " + path + " holds no agent rules.";
    if (cache.why.empty()) cache.rules = std::move(rules);
    why = cache.why;
    return cache.rules.get();
}

void classifyAgent(const AgentRules& rules, std::string_view agent, AgentClass& out) {
    const std::string lower = lowered(agent);
    out.robot = robotName(rules, agent, lower);
    out.browser = out.robot.empty() ? rules.familyAndMajor(rules.browsers, agent, "Other browser") : std::string();
    out.system = out.robot.empty() ? rules.familyAndMajor(rules.systems, agent, "Other system") : std::string();
}

LibraryVersion patternLibrary() {
    char text[kLibraryVersionSize] = "";
    pcre2_config(PCRE2_CONFIG_VERSION, text);
    return {"PCRE2", versionWord(text)};
}

}  // namespace quarvex
