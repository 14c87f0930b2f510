// The merge of a load's filter changes into the filter list file as another
// program left it. The input is the current file, then 0x1E, the added names
// separated by 0x1F, then 0x1E and the removed names the same way. Whatever
// the file holds, every change survives, every other name of the file stays,
// no name is written twice, the text after an end marker is kept, and merging
// the same changes again changes nothing.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/filter_list/filter_merge.h"
#include "fuzz_support.h"

namespace quarvex::fuzz {
namespace {

constexpr char kPartEnd = 0x1E;
constexpr char kNameEnd = 0x1F;

// The names of one part; those no line of a filter list file can hold (empty,
// with a line feed or an end marker) are no symbol's name and are left out.
std::vector<std::string> namesOf(std::string_view part) {
    std::vector<std::string> names;
    while (!part.empty()) {
        const size_t end = std::min(part.find(kNameEnd), part.size());
        const std::string_view name = part.substr(0, end);
        if (!name.empty() && name.find_first_of("\n\x1a") == std::string_view::npos) names.emplace_back(name);
        part.remove_prefix(std::min(end + 1, part.size()));
    }
    return names;
}

std::string_view nextPart(std::string_view& input) {
    const size_t end = std::min(input.find(kPartEnd), input.size());
    const std::string_view part = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    return part;
}

bool holds(const std::set<std::string>& names, const std::string& name) { return names.count(name) != 0; }

// The lines of a filter list, each a text of its own.
std::vector<std::string> linesOf(const std::string& raw) {
    const std::vector<std::string_view> views = filterLinesOf(raw);
    return {views.begin(), views.end()};
}

}  // namespace
}  // namespace quarvex::fuzz

using namespace quarvex;
using namespace quarvex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string current(nextPart(input));
    FilterChanges changes;
    changes.added = namesOf(nextPart(input));
    changes.removed = namesOf(input);
    const uint64_t h = hashOf(data, size);

    // The load knows the added names and, by the hash, some names of the file.
    const std::vector<std::string> lines = linesOf(current);
    auto rank = [&](std::string_view name) -> int64_t {
        const auto added = std::find(changes.added.begin(), changes.added.end(), name);
        if (added != changes.added.end()) return 2 * (added - changes.added.begin());
        const auto line = std::find(lines.begin(), lines.end(), name);
        if (line == lines.end() || ((h >> ((line - lines.begin()) % 64)) & 1) == 0) return -1;
        return 2 * (line - lines.begin()) + 1;
    };
    const MergedFilterList merged = mergeFilterList(current, changes, rank);

    const std::vector<std::string> written = linesOf(merged.text);
    const std::set<std::string> writtenSet(written.begin(), written.end());
    const std::set<std::string> removed(changes.removed.begin(), changes.removed.end());
    check(writtenSet.size() == written.size(), "a name is written twice");
    for (const std::string& name : changes.added)
        check(holds(removed, name) || holds(writtenSet, name), "an added name was lost", name);
    for (const std::string& name : changes.removed) check(!holds(writtenSet, name), "a removed name is written", name);
    for (const std::string& name : lines)
        check(holds(removed, name) || holds(writtenSet, name), "a name of the file was lost", name);
    for (const std::string& name : written)
        check(std::find(lines.begin(), lines.end(), name) != lines.end() ||
                  std::find(changes.added.begin(), changes.added.end(), name) != changes.added.end(),
              "a name came from nowhere", name);
    check(merged.changed == (writtenSet != std::set<std::string>(lines.begin(), lines.end())),
          "the change flag is wrong");
    // The names the load knows come first, in its order.
    int64_t last = -1;
    bool unknownSeen = false;
    for (const std::string& name : written) {
        const int64_t r = rank(name);
        if (r < 0) unknownSeen = true;
        else check(!unknownSeen && r > last, "the load's order is broken", name);
        if (r >= 0) last = r;
    }
    if (const size_t marker = current.find('\x1a'); marker != std::string::npos)
        check(merged.text.ends_with(current.substr(marker)), "the text after the end marker was lost");

    const MergedFilterList again = mergeFilterList(merged.text, changes, rank);
    check(!again.changed && again.text == merged.text, "merging the same changes again changed the file");
    return 0;
}
