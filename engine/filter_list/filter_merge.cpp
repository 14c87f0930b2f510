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

std::vector<std::string> filterLinesOf(const std::string& raw) {
    std::vector<std::string> lines;
    std::string line;
    const size_t end = std::min(raw.find(kEndMarker), raw.size());
    for (size_t i = 0; i < end; ++i) {
        const char c = raw[i];
        if (c == '\r' && i + 1 < end && raw[i + 1] == '\n') continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

MergedFilterList mergeFilterList(const std::string& current, const FilterChanges& changes, const FilterNameRank& rank) {
    const std::vector<std::string> lines = filterLinesOf(current);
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
