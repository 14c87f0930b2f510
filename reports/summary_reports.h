// Summary reports: the items of one kind with counts and bars.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace quarvex {

struct EngineState;

// Working list of the summary and filter-list reports: parallel arrays.
struct ItemList {
    std::unique_ptr<int32_t[]> symbols;
    std::unique_ptr<int64_t[]> keys;
    std::unique_ptr<const char*[]> sortNames;
    int32_t capacity = 0;
};

// Long lists come from anywhere in the tables: the memory of an entry is
// asked for this many entries before its use.
inline constexpr size_t kFetchAhead = 16;

inline void fetchAhead(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Sizes the item list for the current load: the standard list, or under the
// large tables one entry per symbol the table can hold.
void fitItemList(EngineState& state);
void sizeItemList(ItemList& list, int32_t entries);

// How a summary report aligns its labels.
enum SummaryLayout : int {
    kLabelsLeft = 1,
    kLabelsRight = 2,  // the reversed-name sort: names that end alike line up
};

// The order of a ranked report and of the filter list. The values are those
// that EngineState::sortMode holds and the settings store.
enum SortMode : int16_t {
    kSortByCount = 0,
    kSortByName = 1,
    kSortByReversedName = 2,  // visitors and domains by their labels from the right
};

// Counts by symbol that a ranked report shows instead of the symbols' hits or
// bytes (the visits that began at each page), and the unit they count.
struct SummaryCounts {
    const std::vector<int64_t>& bySymbol;
    const char* unit;
};

// Writes one summary report; the caller has cleared the report list.
// layout: a SummaryLayout; sortMode: a SortMode; subKind "*" or a group name.
void showSummary(EngineState& state, int32_t kind, bool ranked, SummaryLayout layout, SortMode sortMode,
                 const char* subKind, const SummaryCounts* counts = nullptr);
// One item line of a ranked report through lineBuffer: the label of item s
// filled to `width`, the `number` text and a bar of `bar` characters. A
// label longer than the width setting is cut and the line carries the
// symbol as its tag.
void writeItemLine(EngineState& state, int32_t s, const char* number, int bar, int width, SummaryLayout layout);
// The end of a ranked report of `shown` of `listed` items: the total of
// their `unit` in a line and as the total item.
void writeRankedTotal(EngineState& state, int32_t shown, int32_t listed, int64_t total, const char* unit);
// The symbols of `kind` in symbol order; returns the number collected
// (0 after the item-limit message).
int32_t collectAll(EngineState& state, int32_t kind);
// The counted symbols of `kind` within subKind, ranked and sorted; returns the
// number collected, which may exceed the number the top setting shows.
int32_t collectRanked(EngineState& state, int32_t kind, const char* subKind, SortMode sortMode,
                      const SummaryCounts* counts = nullptr);
// Orders the first n entries of the item list as a ranked report shows them:
// the top setting's items by key, then by name unless sortMode is by count.
void orderItems(EngineState& state, int32_t n, SortMode sortMode);
// Exchange sorts over the first m entries of the item list; their tie order is
// part of the output.
void sortByKey(EngineState& state, int32_t m);
void sortByName(EngineState& state, int32_t m);
// Case-insensitive for a..z only, bytes compared unsigned.
int compareNames(const char* a, const char* b);
// The label column width for the first n items.
int columnWidth(const EngineState& state, int32_t n);
// The largest key of the first n items (their count magnitudes, as the lists
// are collected), 1 when that is 0.
int64_t largestCount(const EngineState& state, int32_t n);
// The name visitor or domain s sorts by under the reversed-name sort.
const char* reversedSortName(const EngineState& state, int32_t s);
// Stores entry i of the item list.
void storeItem(EngineState& state, int32_t i, int32_t symbol, int64_t key, const char* sortName);

// The sub-kinds lists of the web file report and of the visitor and domain reports.
void fillFileTypes(EngineState& state);
void fillDomainGroups(EngineState& state);
// The sub-kinds list of the numeric visitors placed in countries: each country
// with the number of its addresses.
void fillAddressCountries(EngineState& state);

}  // namespace quarvex
