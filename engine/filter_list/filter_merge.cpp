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
    const std::vector<std::string_view> lines = filterLinesOf(current);
    const std::unordered_set<std::string_view> removed(changes.removed.begin(), changes.removed.end());
    const std::unordered_set<std::string_view> before(lines.begin(), lines.end());

    std::unordered_set<std::string_view> kept;
    std::vector<RankedName> names;
    auto keep = [&](std::string_view name, int64_t filePosition) {
        if (removed.count(name) || !kept.insert(name).second) return;
        const int64_t own = rank(name);
        names.push_back(own >= 0 ? RankedName{true, own, name} : RankedName{false, filePosition, name});
    };
    for (size_t i = 0; i < lines.size(); ++i) keep(lines[i], static_cast<int64_t>(i));
    for (const std::string& name : changes.added) keep(name, static_cast<int64_t>(lines.size()));
    std::stable_sort(names.begin(), names.end());

    MergedFilterList merged;
    merged.changed = kept.size() != before.size() ||
                     std::any_of(kept.begin(), kept.end(), [&](std::string_view name) { return !before.count(name); });
    for (const RankedName& entry : names) {
        merged.text += entry.name;
        merged.text += "\r\n";
    }
    if (const size_t marker = current.find(kEndMarker); marker != std::string::npos) merged.text.append(current, marker);
    return merged;
}

}  // namespace quarvex
