// The compiled agent rules of one rules file, kept in the user's cache
// folder ($XDG_CACHE_HOME/quarvex) so that a later run needs neither the
// YAML reader nor the pattern compiler. A cache is used only for the very
// file it was made of (its identity and a hash of its bytes), made by the
// same pattern engine on a machine of the same byte order; anything else
// in its place is set aside, never trusted.
#pragma once

#include <cstdint>
#include <memory>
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

// One compiled rule as the cache keeps it: its list (0 browsers, 1 systems,
// 2 devices), the texts its classification needs, and the literals of the
// prefilter that its pattern requires. The pattern itself is in the
// engine's compiled codes.
struct CachedRule {
    uint8_t list = 0;
    std::string name, major;
    std::vector<std::string> literals;
};

struct RulesCacheContent {
    std::vector<CachedRule> rules;
    std::string_view codes;  // the engine's serialized compiled patterns, in the order of `rules`
    ScannerTables scanner;   // the prefilter built over the rules' literals and the robot table's texts
    // The bytes of the cache as read, where `codes` and `scanner` lie: the
    // prefilter is used in place, so whoever uses it keeps these.
    std::unique_ptr<uint64_t[]> bytes;
};

// A sum of some bytes, continuing `from` (a sum of the bytes before them
// when they come in blocks): the cache's guard against damage and the
// hash of the parts of its key and name that are texts. Four lanes of
// FNV-1a-like steps over eight bytes each, so that the steps overlap.
uint64_t rulesHash(std::string_view bytes, uint64_t from = 0);

// The cache file of a rules file for a program of `programKey` (what its
// compiled rules depend on besides the file): builds whose keys differ keep
// caches of their own beside each other. Empty when the user has no cache folder.
std::string rulesCachePath(const char* cacheHome, const char* home, const std::string& rulesPath,
                           const std::string& programKey);

enum class RulesCacheRead {
    Used,     // `content` holds the cached rules
    Missing,  // no cache yet
    Stale,    // made of another version of the file: to be replaced
    Refused,  // damaged, foreign or not the user's: `note` says why
};

RulesCacheRead readRulesCache(const std::string& cachePath, const RulesFileKey& key, RulesCacheContent& content,
                              std::string& note);

// Replaces the cache through a temporary file (mode 0600), the reason in
// `note` when it cannot, and removes the oldest caches of the same rules
// file made by other programs beyond kKeptRulesCaches. Another user's folder
// or file is left alone. The prefilter is written from where it is.
void keepRulesCache(const std::string& cachePath, const RulesFileKey& key, const RulesCacheContent& content,
                    std::string& note);

}  // namespace quarvex
