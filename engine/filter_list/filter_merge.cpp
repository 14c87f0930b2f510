#include "engine/filter_list/filter_merge.h"

#include <algorithm>
#include <unordered_set>

namespace quarvex {

namespace {

constexpr char kEndMarker = 0x1A;

struct RankedName {
    // Names the load knows come first, in its order; the others after them
    // in the order of the file.
    bool known;
    int64_t position;
    std::string_view name;
    bool operator<(const RankedName& other) const {
        if (known != other.known) return known;
        return position < other.position;
    }
};

}  // namespace

void forEachFilterLine(std::string_view raw, const std::function<void(std::string_view)>& take) {
    raw = raw.substr(0, std::min(raw.find(kEndMarker), raw.size()));
    while (!raw.empty()) {
        const size_t lineEnd = raw.find('\n');
        std::string_view line = raw.substr(0, lineEnd);
        // Only a carriage return before a line feed belongs to the line end.
        if (lineEnd != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) take(line);
        raw.remove_prefix(lineEnd == std::string_view::npos ? raw.size() : lineEnd + 1);
    }
}

std::vector<std::string_view> filterLinesOf(std::string_view raw) {
    std::vector<std::string_view> lines;
    forEachFilterLine(raw, [&lines](std::string_view line) { lines.push_back(line); });
    return lines;
}

MergedFilterList mergeFilterList(const std::string& current, const FilterChanges& changes, const FilterNameRank& rank) {
    const std::unordered_set<std::string_view> removed(changes.removed.begin(), changes.removed.end());
    MergedFilterList merged;
    // One entry per line of the file and per added name, each at its place;
    // no set of the file's names: a list of millions of names costs its
    // entries and two sorts, not a hash node per name.
    std::vector<RankedName> names;
    int64_t place = 0;
    forEachFilterLine(current, [&](std::string_view name) {
        if (removed.count(name)) merged.changed = true;
        else names.push_back({false, place, name});
        ++place;
    });
    const int64_t fileLines = place;
    for (const std::string& name : changes.added)
        if (!removed.count(name)) names.push_back({false, place++, name});
    // Each name once, at its first place: the file's, else the first addition.
    std::sort(names.begin(), names.end(), [](const RankedName& a, const RankedName& b) {
        const int order = a.name.compare(b.name);
        return order != 0 ? order < 0 : a.position < b.position;
    });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const RankedName& a, const RankedName& b) { return a.name == b.name; }),
                names.end());
    for (RankedName& entry : names) {
        if (entry.position >= fileLines) merged.changed = true;
        if (const int64_t own = rank(entry.name); own >= 0) entry = {true, own, entry.name};
    }
    // The places are distinct (symbol numbers, line numbers): no stable sort needed.
    std::sort(names.begin(), names.end());
    size_t bytes = 0;
    for (const RankedName& entry : names) bytes += entry.name.size() + 2;
    merged.text.reserve(bytes);
    for (const RankedName& entry : names) {
        merged.text += entry.name;
        merged.text += "\r\n";
    }
    if (const size_t marker = current.find(kEndMarker); marker != std::string::npos) merged.text.append(current, marker);
    return merged;
}

}  // namespace quarvex
