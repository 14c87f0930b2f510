// The compiled agent rules of one rules file, kept in the user's cache
// folder ($XDG_CACHE_HOME/quarvex) so that a later run needs neither the
// YAML reader nor the pattern compiler. A cache is used only for the very
// file it was made of (its identity and a hash of its bytes), made by the
// same pattern engine on a machine of the same byte order; anything else
// in its place is set aside, never trusted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/classifiers/rule_literals.h"

namespace quarvex {

// Which file, of which bytes, compiled by which engine.
struct RulesFileKey {
    uint64_t device = 0, inode = 0, size = 0, modified = 0;  // modified: nanoseconds
    uint64_t contentHash = 0;
    std::string engineVersion;
};

// False when the file cannot be read.
bool rulesFileKey(const std::string& rulesPath, const std::string& engineVersion, RulesFileKey& key);

// One compiled rule: its list (0 browsers, 1 systems, 2 devices), whether it
// ignores case, the texts its classification needs, and the literals of the
// prefilter that its pattern requires.
struct CachedRule {
    uint8_t list = 0;
    bool caseless = false;
    std::string pattern, name, major;
    std::vector<std::string> literals;
};

struct RulesCacheContent {
    std::vector<CachedRule> rules;
    std::string codes;  // the engine's serialized compiled patterns, in the order of `rules`
    ScannerTables scanner;  // the prefilter built over the rules' literals and the robot table's texts
};

// A hash of some bytes (FNV-1a), for the parts of a cache's key that are texts.
uint64_t rulesHash(std::string_view bytes);

// The cache file of a rules file; empty when the user has no cache folder.
std::string rulesCachePath(const char* cacheHome, const char* home, const std::string& rulesPath);

enum class RulesCacheRead {
    Used,     // `content` holds the cached rules
    Missing,  // no cache yet
    Stale,    // made of another file, file version or engine: to be replaced
    Refused,  // damaged, foreign or not the user's: `note` says why
};

RulesCacheRead readRulesCache(const std::string& cachePath, const RulesFileKey& key, RulesCacheContent& content,
                              std::string& note);

// Replaces the cache through a temporary file (mode 0600), the reason in
// `note` when it cannot. Another user's folder or file is left alone.
void keepRulesCache(const std::string& cachePath, const RulesFileKey& key, const RulesCacheContent& content,
                    std::string& note);

}  // namespace quarvex
