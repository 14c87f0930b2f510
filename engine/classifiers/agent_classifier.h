// What a client agent text says about the visitor: browser, operating system
// or robot, by the ua-parser rules (Debian's uap-core) and a table of today's
// crawlers, AI fetchers, tools and scanners that those rules do not know.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/library_version.h"

namespace quarvex {

inline constexpr const char* kDefaultAgentRules = "/usr/share/uap-core/regexes.yaml";

// The kinds of robot, in the order the robots report lists them.
enum class RobotClass : int8_t {
    None = -1,
    Search = 0,  // search crawlers
    AI,          // AI crawlers and fetchers
    Seo,         // SEO and monitoring
    Feeds,       // feed readers
    Tools,       // tools and libraries
    Scanners,    // security scanners
    Other,       // robots our table does not name
};
inline constexpr int kRobotClasses = 7;
// A set of robot classes: bit n for class n.
inline constexpr int16_t kAllRobotClasses = (1 << kRobotClasses) - 1;
constexpr bool holdsClass(int16_t classes, RobotClass c) {
    return c != RobotClass::None && ((classes >> static_cast<int>(c)) & 1) != 0;
}

struct RobotClassName {
    const char* word;   // on the command line (--hide-robots=WORD,...)
    const char* title;  // in the robots report
};
inline constexpr RobotClassName kRobotClassNames[kRobotClasses] = {
    {"search", "Search crawlers"},         {"ai", "AI crawlers and fetchers"}, {"seo", "SEO and monitoring"},
    {"feeds", "Feed readers"},             {"tools", "Tools and libraries"},   {"scanners", "Security scanners"},
    {"other", "Other robots"},
};

// A list of class words, "search,ai", as a set; false for a word of no class.
bool robotClassesNamed(std::string_view words, int16_t& classes);
// The words of a set of classes, in class order, joined by commas.
std::string robotClassWords(int16_t classes);

// The classes of one agent; an empty text is none. A robot has no browser
// and no system: its records belong to the robots alone.
struct AgentClass {
    std::string browser;  // family and major version, "Firefox 121"
    std::string system;   // family and major version, "Windows 10"
    std::string robot;    // robot name, "Googlebot"
    RobotClass robotClass = RobotClass::None;
    bool spiderDevice = false;  // ua-parser's own verdict: its first matching device rule says "Spider"
};

class AgentRules;

// The compiled rules of the file at `path`, kept for the rest of the process
// (the last file asked for); from the compiled cache when it holds them.
// Null, with the reason in `why`, when the file cannot be read or holds no rules.
const AgentRules* agentRules(const std::string& path, std::string& why);
// Starts reading the rules of `path` on a thread of its own, so that
// agentRules finds them ready (it reads them itself when no thread starts).
void prepareAgentRules(const std::string& path);
// The file the compiled rules of `path` are kept in by this program (under
// $XDG_CACHE_HOME, else ~/.cache); empty when the user has none.
std::string agentRulesCachePath(const std::string& path);
// Why the compiled cache was not used or not renewed when the rules were
// last read; empty when it was fine (or there is none).
std::string agentRulesCacheNote();

// Classifies agents by the rules; one a thread, since it keeps the match's groups.
class AgentMatcher {
public:
    explicit AgentMatcher(const AgentRules& rules);
    ~AgentMatcher();
    AgentMatcher(const AgentMatcher&) = delete;
    AgentMatcher& operator=(const AgentMatcher&) = delete;
    // False when the match's memory could not be had (nothing is classified).
    bool usable() const;
    void classify(std::string_view agent, AgentClass& out);

private:
    struct Matching;
    std::unique_ptr<Matching> m_;
};

// The pattern library the rules are compiled with: PCRE2.
LibraryVersion patternLibrary();

}  // namespace quarvex
