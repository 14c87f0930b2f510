// Reads the lists of a ua-parser rules file (YAML): under each top-level key,
// a sequence of entries whose fields are plain texts ("regex", "family_replacement", ...).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/library_version.h"

namespace quarvex {

struct RuleEntry {
    std::vector<std::pair<std::string, std::string>> fields;
    // The text of a field, empty when the entry has none.
    std::string_view operator[](std::string_view key) const {
        for (const auto& [name, value] : fields)
            if (name == key) return value;
        return {};
    }
};

struct RuleLists {
    std::vector<RuleEntry> userAgents, systems, devices;
};

// False when the file cannot be opened or is no YAML document.
bool readRuleLists(const std::string& path, RuleLists& lists);

// The library the rules file is read with: libyaml.
LibraryVersion rulesFileLibrary();

// The entries of the top-level list `name` of such a file (the test files
// of ua-parser hold theirs under "test_cases"); false as above.
bool readEntryList(const std::string& path, const std::string& name, std::vector<RuleEntry>& list);

}  // namespace quarvex
