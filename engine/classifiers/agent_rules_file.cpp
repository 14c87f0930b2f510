/*
 * Walks a rules file once, event by event, and copies the wanted lists into the caller's vectors
 * without building a document tree. The public readers differ only in the function they hand to
 * readLists, which maps a top-level key to a destination or to null for a list to skip. Each
 * helper starts on the event that opens its node and stops on the one that closes it, so the
 * caller's next step lands on the following key or item. Entries are appended as they are read, so
 * a false result can leave part of a list behind.
 */
#include "engine/classifiers/agent_rules_file.h"

#include <yaml.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/safe_files.h"

namespace quarvex {

namespace {

// The events of libyaml's parser, one at a time.
class YamlEvents {
public:
    explicit YamlEvents(std::FILE* file) {
        yaml_parser_initialize(&parser_);
        yaml_parser_set_input_file(&parser_, file);
    }
    ~YamlEvents() {
        if (held_) yaml_event_delete(&event_);
        yaml_parser_delete(&parser_);
    }
    YamlEvents(const YamlEvents&) = delete;
    YamlEvents& operator=(const YamlEvents&) = delete;

    // Moves to the next event; false at a syntax error.
    bool next() {
        // libyaml allocates the contents of each event, so the old one is released before the
        // parser overwrites it; texts must be copied out by scalar() before moving on.
        if (held_) yaml_event_delete(&event_);
        held_ = yaml_parser_parse(&parser_, &event_) != 0;
        return held_;
    }
    yaml_event_type_t type() const { return event_.type; }
    std::string scalar() const {
        return std::string(reinterpret_cast<const char*>(event_.data.scalar.value), event_.data.scalar.length);
    }

    // Skips the node that the current event starts.
    bool skipNode() {
        // A scalar or alias leaves the depth at 0 and ends at once, with no event consumed. For
        // [a, [b]] the depth runs 1, 1, 2, 2, 1, 0. A syntax error inside leaves it above 0, hence
        // false.
        int depth = 0;
        do {
            const yaml_event_type_t t = type();
            if (t == YAML_SEQUENCE_START_EVENT || t == YAML_MAPPING_START_EVENT) ++depth;
            if (t == YAML_SEQUENCE_END_EVENT || t == YAML_MAPPING_END_EVENT) --depth;
        } while (depth > 0 && next());
        return depth == 0;
    }

private:
    yaml_parser_t parser_{};
    yaml_event_t event_{};
    bool held_ = false;
};

// One entry of a list: its scalar fields; other fields are skipped.
bool readEntry(YamlEvents& events, RuleEntry& entry) {
    while (events.next() && events.type() != YAML_MAPPING_END_EVENT) {
        if (events.type() != YAML_SCALAR_EVENT) return false;
        std::string key = events.scalar();
        if (!events.next()) return false;
        // The key was copied before the step to its value, which replaces the event.
        if (events.type() == YAML_SCALAR_EVENT) entry.fields.emplace_back(std::move(key), events.scalar());
        else if (!events.skipNode()) return false;
    }
    // The loop also ends at a syntax error; the type of the last event tells the two apart.
    return events.type() == YAML_MAPPING_END_EVENT;
}

bool readList(YamlEvents& events, std::vector<RuleEntry>& list) {
    while (events.next() && events.type() != YAML_SEQUENCE_END_EVENT) {
        if (events.type() != YAML_MAPPING_START_EVENT) {
            // An item that is no mapping is passed over without failing the list.
            if (!events.skipNode()) return false;
            continue;
        }
        list.emplace_back();
        if (!readEntry(events, list.back())) return false;
    }
    return events.type() == YAML_SEQUENCE_END_EVENT;
}

std::vector<RuleEntry>* listNamed(RuleLists& lists, const std::string& name) {
    if (name == "user_agent_parsers") return &lists.userAgents;
    if (name == "os_parsers") return &lists.systems;
    if (name == "device_parsers") return &lists.devices;
    return nullptr;
}

// Reads the lists of the file that `chosen` gives a place to; skips the others.
template <class Chosen>
bool readLists(const std::string& path, Chosen&& chosen) {
    std::string why;
    // Declared before the parser, so it is closed only after the parser that reads from it is
    // gone.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openRegularFile(path, why), std::fclose);
    if (!file) return false;
    YamlEvents events(file.get());
    // The stream, the document, and the mapping of the lists.
    for (yaml_event_type_t expected : {YAML_STREAM_START_EVENT, YAML_DOCUMENT_START_EVENT, YAML_MAPPING_START_EVENT})
        if (!events.next() || events.type() != expected) return false;
    while (events.next() && events.type() != YAML_MAPPING_END_EVENT) {
        if (events.type() != YAML_SCALAR_EVENT) return false;
        std::vector<RuleEntry>* list = chosen(events.scalar());
        if (!events.next()) return false;
        // A wanted key whose value is no sequence is skipped like an unwanted one.
        const bool read = list && events.type() == YAML_SEQUENCE_START_EVENT ? readList(events, *list) : events.skipNode();
        if (!read) return false;
    }
    return events.type() == YAML_MAPPING_END_EVENT;
}

}  // namespace

bool readRuleLists(const std::string& path, RuleLists& lists) {
    return readLists(path, [&lists](const std::string& name) { return listNamed(lists, name); });
}

bool readEntryList(const std::string& path, const std::string& name, std::vector<RuleEntry>& list) {
    return readLists(path, [&](const std::string& key) { return key == name ? &list : nullptr; });
}

LibraryVersion rulesFileLibrary() { return {"libyaml", yaml_get_version_string()}; }

}  // namespace quarvex
