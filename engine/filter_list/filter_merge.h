// The merge of one load's filter changes into the filter list file as another
// program may have left it: pure text work, no files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvex {

// The names a load put into the filter and took out of it since it read the file.
struct FilterChanges {
    std::vector<std::string> added;
    std::vector<std::string> removed;
    bool empty() const { return added.empty() && removed.empty(); }
};

// The position of a name in the load's own order, or a negative number for a
// name the load holds no item for.
using FilterNameRank = std::function<int64_t(std::string_view)>;

struct MergedFilterList {
    std::string text;      // the whole new file
    bool changed = false;  // its list differs from the current file's
};

// The lines of a filter list file as the reader sees them, each handed to
// `take` as a view into `raw`: the data ends at the first 0x1A, a carriage
// return before a line feed is dropped. Empty lines are left out.
void forEachFilterLine(std::string_view raw, const std::function<void(std::string_view)>& take);
// The same lines in a list; they point into `raw`.
std::vector<std::string_view> filterLinesOf(std::string_view raw);

// The current file's names with the added ones and without the removed ones,
// one per CR LF line, once each: the names the load has an item for in its
// own order, then the others in the order of the current file. What follows
// an end marker is kept behind the list.
MergedFilterList mergeFilterList(const std::string& current, const FilterChanges& changes, const FilterNameRank& rank);

}  // namespace quarvex
