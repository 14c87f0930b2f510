// What a client agent text says about the visitor: browser, operating system
// or robot, by the ua-parser rules (Debian's uap-core) and a short list of
// today's crawlers that those rules do not know.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/library_version.h"

namespace quarvex {

inline constexpr const char* kDefaultAgentRules = "/usr/share/uap-core/regexes.yaml";

// The classes of one agent; an empty text is none. A robot has no browser
// and no system: its records belong to the robots alone.
struct AgentClass {
    std::string browser;  // family and major version, "Firefox 121"
    std::string system;   // family and major version, "Windows 10"
    std::string robot;    // robot name, "Googlebot"
};

class AgentRules;

// The compiled rules of the file at `path`, kept for the rest of the process
// (the last file asked for). Null, with the reason in `why`, when the file
// cannot be read or holds no rules.
const AgentRules* agentRules(const std::string& path, std::string& why);

void classifyAgent(const AgentRules& rules, std::string_view agent, AgentClass& out);

// The pattern library the rules are compiled with: PCRE2.
LibraryVersion patternLibrary();

}  // namespace quarvex
