#include "reports/summary_reports.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "engine/tables/filter_mark.h"
#include "engine/tables/symbol_table.h"
#include "reports/engine_state.h"
#include "reports/item_kinds.h"
#include "reports/reference_tables.h"
#include "output/report_sink.h"
#include "reports/bar_length.h"
#include "reports/number_format.h"
#include "reports/period.h"
#include "reports/sites.h"

namespace quarvex {

namespace {

constexpr const char* kBar = kSummaryBar;

// Number of items after which the report list is repainted once.
constexpr int32_t kRepaintIndex = 100;

// Formats a report line into lineBuffer; a line too long for it is cut.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void formatLine(EngineState& state, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(state.lineBuffer, kLineBufferSize, format, args);
    va_end(args);
}

bool isDescribedKind(int kind) { return kind == kDomType || kind == kCountry || kind == kFileCode; }

// Writes the item-limit message; true when no further item may be taken.
bool itemLimitReached(EngineState& state, int32_t n) {
    if (n < state.itemList.capacity) return false;
    std::snprintf(state.smallBuffer, sizeof state.smallBuffer, "Internal error, more than %d items!",
                  static_cast<int>(state.itemList.capacity));
    addLine(state, state.smallBuffer);
    return true;
}

// The group a ranked item belongs to: visitor -> domain -> top level, domain ->
// top level, file -> file type. 0 or less when the item has no link.
int32_t groupOf(const EngineState& state, int32_t s) {
    int32_t l = symbolAt(state, s).link;
    if (l > 0 && l < state.symbols.symbolCount && symbolAt(state, l).link > 0) l = symbolAt(state, l).link;
    return l;
}

// Characters the label adds to the name in the width computation.
int extraWidth(const Symbol& symbol, int32_t s) {
    if (symbol.kind == kDate) return 3;
    if (!isDescribedKind(symbol.kind)) return 0;
    const char* description = describeSymbol(symbol.kind, s, symbol.name);
    return description ? static_cast<int>(std::strlen(description)) + 3 : 10;
}

// The label of item s in `out`; returns its length.
int buildLabel(const EngineState& state, int32_t s, char* out, size_t size) {
    const Symbol& symbol = symbolAt(state, s);
    if (symbol.kind != kDate && !isDescribedKind(symbol.kind)) {
        // The name alone, cut to the buffer: the common label, without a format.
        const size_t length = std::min(std::strlen(symbol.name), size - 1);
        std::memcpy(out, symbol.name, length);
        out[length] = 0;
        return static_cast<int>(length);
    }
    const char* separator = "";
    const char* suffix = "";
    if (symbol.kind == kDate) {
        const char* label = weekdayLabel(symbol.link);
        suffix = label ? label : "";
    } else {
        const char* description = describeSymbol(symbol.kind, s, symbol.name);
        separator = description ? "  " : "";
        suffix = description ? description : "  Unknown";
    }
    const int length = std::snprintf(out, size, "%s%s%s", symbol.name, separator, suffix);
    return std::min(length, static_cast<int>(size) - 1);
}

}  // namespace

void writeItemLine(EngineState& state, int32_t s, const char* number, int bar, int width, SummaryLayout layout) {
    char label[kLineBufferSize];
    const int labelLength = buildLabel(state, s, label, sizeof label);
    const int cut = std::clamp<int>(state.widthSetting, 0, static_cast<int>(sizeof label) - 1);
    if (labelLength > cut) {
        label[cut] = 0;
        formatLine(state, " %s %s  |%.*s", label, number, bar, kBar);
        state.sink->addTaggedLine(state.lineBuffer, s);
        return;
    }
    const int fill = std::max(0, width - labelLength);
    if (layout == kLabelsRight) {
        formatLine(state, " %*s%s %s  |%.*s", fill, "", label, number, bar, kBar);
    } else {
        formatLine(state, " %s%*s %s  |%.*s", label, fill, "", number, bar, kBar);
    }
    addLine(state, state.lineBuffer);
}

void writeRankedTotal(EngineState& state, int32_t shown, int32_t listed, int64_t total, const char* unit) {
    if (total != 0) addLine(state, " ");
    const bool cut = state.topSetting != 0 && shown < listed;
    formatLine(state, " %s%d items, %s %s, filter is %s.", cut ? "Top " : "", static_cast<int>(shown),
               formatGrouped(total), unit, state.filterOn ? "on" : "off");
    addLine(state, state.lineBuffer);
    const ItemField fields[] = {numberField("items", shown), numberField("listed", listed),
                                numberField("count", total)};
    state.sink->addItem({"total", fields, static_cast<int>(std::size(fields)), true});
    addLine(state, " ");
    state.lineBuffer[0] = 0;
}

namespace {

// The structured form of an item line: the full name (with the text the line
// shows beside it where they differ), its description or weekday, and the raw count.
void addSummaryItem(EngineState& state, int32_t s, int64_t c) {
    const Symbol& symbol = symbolAt(state, s);
    const char* label = symbol.kind == kDate ? weekdayName(symbol.link)
                        : isDescribedKind(symbol.kind) ? describeSymbol(symbol.kind, s, symbol.name)
                                                       : nullptr;
    addSymbolItem(*state.sink, symbol,
                  {label ? textField("label", label) : absentField("label"), numberField("count", c)});
}

void exchange(ItemList& list, int32_t i, int32_t j) {
    std::swap(list.symbols[i], list.symbols[j]);
    std::swap(list.keys[i], list.keys[j]);
    std::swap(list.sortNames[i], list.sortNames[j]);
}

unsigned char foldUpper(unsigned char b) { return (b >= 'a' && b <= 'z') ? b - 32 : b; }

// Adds one sub-kinds entry per collected group with its number of members.
void addGroupEntries(EngineState& state, int32_t kind) {
    const int32_t n = collectAll(state, kind);
    for (int32_t i = 0; i < n; ++i) {
        const Symbol& symbol = symbolAt(state, state.itemList.symbols[i]);
        if (state.filterOn && symbol.count <= 0) continue;
        std::snprintf(state.smallBuffer, sizeof state.smallBuffer, "%s\t%lld", symbol.name,
                      -static_cast<long long>(symbol.link));
        state.sink->addKind(state.smallBuffer);
    }
}

}  // namespace

// The reversed-name companion the loader puts right after a new visitor or
// domain. A name the filter list file created before the log has its companion
// elsewhere; it then sorts by its own name, after all companions.
const char* reversedSortName(const EngineState& state, int32_t s) {
    const int32_t next = s + 1;
    if (next < state.symbols.symbolCount) {
        const Symbol& companion = symbolAt(state, next);
        const unsigned char first = static_cast<unsigned char>(companion.name[0]);
        if (companion.kind == 0 && (first == kReversedVisitorPrefix || first == kReversedDomainPrefix))
            return companion.name;
    }
    return symbolAt(state, s).name;
}

void storeItem(EngineState& state, int32_t i, int32_t symbol, int64_t key, const char* sortName) {
    state.itemList.symbols[i] = symbol;
    state.itemList.keys[i] = key;
    state.itemList.sortNames[i] = sortName;
}

void sizeItemList(ItemList& list, int32_t entries) {
    if (list.capacity == entries && list.symbols) return;
    list.symbols.reset(new (std::nothrow) int32_t[entries]);
    list.keys.reset(new (std::nothrow) int64_t[entries]);
    list.sortNames.reset(new (std::nothrow) const char*[entries]);
    list.capacity = (list.symbols && list.keys && list.sortNames) ? entries : 0;
}

void fitItemList(EngineState& state) {
    // A report lists the items of one kind: under the large tables at most every symbol.
    const int32_t entries = state.tablesLarge ? std::max(kItemListSize, state.symbols.symbolLimit) : kItemListSize;
    sizeItemList(state.itemList, entries);
}

int32_t collectAll(EngineState& state, int32_t kind) {
    fitItemList(state);
    int32_t n = 0;
    for (int32_t s = state.symbols.firstHour; s < state.symbols.symbolCount; ++s) {
        const Symbol& symbol = symbolAt(state, s);
        if (symbol.kind != kind || isPlaceholder(state, s)) continue;
        if (state.filterOn && isMarked(symbol.count)) continue;
        if (kind == kDate && !dayInPeriod(state, s)) continue;
        if (itemLimitReached(state, n)) return 0;
        storeItem(state, n++, s, magnitude(symbol.count), symbol.name);
    }
    // Days in calendar order: a log whose lines are out of order met them in another.
    if (kind == kDate) {
        int32_t* symbols = state.itemList.symbols.get();
        std::stable_sort(symbols, symbols + n, [&](int32_t a, int32_t b) {
            return logDateDay(symbolAt(state, a).name) < logDateDay(symbolAt(state, b).name);
        });
    }
    return n;
}

namespace {

// The count a report shows of symbol s: its own, or the report's.
int64_t shownCount(const EngineState& state, int32_t s, const SummaryCounts* counts) {
    return counts ? counts->bySymbol[static_cast<size_t>(s)] : magnitude(symbolAt(state, s).count);
}

}  // namespace

int32_t collectRanked(EngineState& state, int32_t kind, const char* subKind, SortMode sortMode,
                      const SummaryCounts* counts) {
    const bool restricted = std::strcmp(subKind, "*") != 0;
    // The texts of the sub-kinds list always exist; a missing one matches no group.
    const int32_t target = restricted ? lookupText(state, subKind) : 0;
    fitItemList(state);
    int32_t n = 0;
    for (int32_t s = state.symbols.firstHour; s < state.symbols.symbolCount; ++s) {
        const Symbol& symbol = symbolAt(state, s);
        if (symbol.kind != kind || isPlaceholder(state, s)) continue;
        if (state.filterOn && isMarked(symbol.count)) continue;
        // An item none of whose records counted: filtered ones, or none inside the period or the chosen sites.
        if ((state.filterOn && symbol.count == 0) || (countsNarrowed(state) && magnitude(symbol.count) == 0)) continue;
        if (counts && counts->bySymbol[static_cast<size_t>(s)] == 0) continue;
        if (restricted) {
            const int32_t group = groupOf(state, s);
            if (group > 0 && group != target) continue;
        }
        if (itemLimitReached(state, n)) return 0;
        storeItem(state, n++, s, shownCount(state, s, counts),
                  sortMode == kSortByReversedName ? reversedSortName(state, s) : symbol.name);
    }

    orderItems(state, n, sortMode);
    return n;
}

void orderItems(EngineState& state, int32_t n, SortMode sortMode) {
    const int32_t top = state.topSetting;
    if (top != 0 && n > top) {
        // The top items by count, then those in name order.
        sortByKey(state, n);
        if (sortMode != kSortByCount) sortByName(state, top);
    } else if (sortMode == kSortByCount) {
        sortByKey(state, n);
    } else {
        sortByName(state, n);
    }
}

namespace {

// Lists longer than the exchange sorts are made for (possible with the large
// tables) are sorted in O(n log n); equal items keep their order, which for a
// list just collected is symbol order. A shorter list by name takes the
// exchange sort only when two of its names are equal.
struct SortEntry {
    int32_t symbol;
    int64_t key;
    const char* name;
    // Bytes of the name as compareNames sees them, for sorts by name.
    std::array<uint64_t, 2> prefix;
};

std::vector<SortEntry> sortEntries(const ItemList& list, int32_t m) {
    std::vector<SortEntry> entries(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) entries[i] = {list.symbols[i], list.keys[i], list.sortNames[i], {}};
    return entries;
}

void storeEntries(ItemList& list, const std::vector<SortEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        list.symbols[i] = entries[i].symbol;
        list.keys[i] = entries[i].key;
        list.sortNames[i] = entries[i].name;
    }
}


// The 16 bytes of a name from `p` folded to upper case, in two big-endian
// words that compare as compareNames compares those bytes; zero past the
// name's end.
std::array<uint64_t, 2> foldedChunk(const unsigned char* p) {
    std::array<uint64_t, 2> words{};
    bool ended = false;
    for (size_t i = 0; i < 2 * sizeof(uint64_t); ++i) {
        const unsigned char b = ended ? 0 : p[i];
        ended = b == 0;
        uint64_t& word = words[i / sizeof(uint64_t)];
        word = word << 8 | foldUpper(b);
    }
    return words;
}

constexpr size_t kChunkBytes = 2 * sizeof(uint64_t);

// Sorts entries [begin, end), whose names agree in their first `offset`
// bytes, by the names' next bytes, a chunk at a time: each name is read once
// per chunk, not once per comparison. Stable, like a sort by compareNames.
void sortNamesFrom(std::vector<SortEntry>& entries, size_t begin, size_t end, size_t offset) {
    for (size_t i = begin; i < end; ++i) {
        if (i + kFetchAhead < end) fetchAhead(entries[i + kFetchAhead].name + offset);
        entries[i].prefix = foldedChunk(reinterpret_cast<const unsigned char*>(entries[i].name) + offset);
    }
    std::stable_sort(entries.begin() + begin, entries.begin() + end,
                     [](const SortEntry& a, const SortEntry& b) { return a.prefix < b.prefix; });
    for (size_t run = begin; run < end;) {
        size_t next = run + 1;
        while (next < end && entries[next].prefix == entries[run].prefix) ++next;
        // Names that end within the chunk and agree in it are equal.
        const bool goesOn = (entries[run].prefix[1] & 0xFF) != 0;
        if (next - run > 1 && goesOn) sortNamesFrom(entries, run, next, offset + kChunkBytes);
        run = next;
    }
}

// Equal names sorted next to each other, which only the exchange sort orders as the standard reports do.
bool hasEqualNames(const std::vector<SortEntry>& sorted) {
    for (size_t i = 1; i < sorted.size(); ++i)
        if (compareNames(sorted[i - 1].name, sorted[i].name) == 0) return true;
    return false;
}

}  // namespace

void sortByKey(EngineState& state, int32_t m) {
    ItemList& list = state.itemList;
    if (m > kExchangeSortLimit) {
        std::vector<SortEntry> entries = sortEntries(list, m);
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key > b.key; });
        storeEntries(list, entries);
        return;
    }
    for (int32_t i = 0; i < m - 1; ++i)
        for (int32_t j = i + 1; j < m; ++j)
            if (list.keys[j] > list.keys[i]) exchange(list, i, j);
}

void sortByName(EngineState& state, int32_t m) {
    ItemList& list = state.itemList;
    std::vector<SortEntry> entries = sortEntries(list, m);
    sortNamesFrom(entries, 0, entries.size(), 0);
    // Without equal names there is one order by name, the exchange sort's too.
    if (m > kExchangeSortLimit || !hasEqualNames(entries)) {
        storeEntries(list, entries);
        return;
    }
    for (int32_t i = 0; i < m - 1; ++i)
        for (int32_t j = i + 1; j < m; ++j)
            if (compareNames(list.sortNames[j], list.sortNames[i]) < 0) exchange(list, i, j);
}

int compareNames(const char* a, const char* b) {
    const auto* p = reinterpret_cast<const unsigned char*>(a);
    const auto* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q) {
        const int x = foldUpper(*p);
        const int y = foldUpper(*q);
        if (x != y || x == 0) return x - y;
    }
}

int columnWidth(const EngineState& state, int32_t n) {
    int width = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t s = state.itemList.symbols[i];
        const Symbol& symbol = symbolAt(state, s);
        const int itemWidth = static_cast<int>(std::min<size_t>(std::strlen(symbol.name), kLineBufferSize)) +
                              extraWidth(symbol, s);
        width = std::max(width, itemWidth);
        // No item can widen the column beyond the setting.
        if (width >= state.widthSetting) break;
    }
    width = std::min<int>(width, state.widthSetting);
    return state.variableWidth ? std::max(width, 10) : state.widthSetting;
}

int64_t largestCount(const EngineState& state, int32_t n) {
    int64_t largest = 0;
    for (int32_t i = 0; i < n; ++i) largest = std::max(largest, state.itemList.keys[i]);
    return largest == 0 ? 1 : largest;
}

void showSummary(EngineState& state, int32_t kind, bool ranked, SummaryLayout layout, SortMode sortMode,
                 const char* subKind, const SummaryCounts* counts) {
    const int32_t n = ranked ? collectRanked(state, kind, subKind, sortMode, counts) : collectAll(state, kind);
    const int width = columnWidth(state, n);
    const int64_t largest = largestCount(state, n);
    const bool bytes = !counts && state.countBytes;
    const int numberWidth = countColumnWidth(bytes ? kGroupedWidth : kHitsWidth, largest);
    // Days and hours are always listed in full.
    const int32_t limit = (kind == kDate || kind == kHour) ? 0 : state.topSetting;

    addLine(state, " ");
    int64_t total = 0;
    int32_t i = 0;
    const int32_t* symbols = state.itemList.symbols.get();
    const auto ahead = static_cast<int32_t>(kFetchAhead);
    for (; i < n && (limit == 0 || i < limit); ++i) {
        // The symbol twice the distance ahead, and the name of the one at the
        // distance, whose symbol has come by now. (Written out here: a function
        // of its own would do nothing the compiler must keep.)
        if (i + 2 * ahead < n) fetchAhead(&symbolAt(state, symbols[i + 2 * ahead]));
        if (i + ahead < n) fetchAhead(symbolAt(state, symbols[i + ahead]).name);
        const int32_t s = symbols[i];
        const int64_t c = shownCount(state, s, counts);
        total = saturatedSum(total, c);
        writeItemLine(state, s, formatCount(c, numberWidth), barLength(c, largest), width, layout);
        addSummaryItem(state, s, c);
        if (i == kRepaintIndex) state.sink->repaint();
    }
    writeRankedTotal(state, i, n, total, counts ? counts->unit : bytes ? "bytes" : "hits");
}

void fillFileTypes(EngineState& state) {
    state.sink->clearKinds();
    state.sink->addKind("*\t(all)");
    addGroupEntries(state, kFileType);
    state.lineBuffer[0] = 0;
}

void fillDomainGroups(EngineState& state) {
    state.sink->clearKinds();
    state.sink->addKind("*\t(all)");
    addGroupEntries(state, kDomType);
    addGroupEntries(state, kCountry);
    state.lineBuffer[0] = 0;
}

namespace {

// The entry of country symbol c in the first n items, which collectAll left in
// symbol order; -1 when it is not among them.
int32_t countryEntry(const ItemList& list, int32_t n, int32_t c) {
    const int32_t* begin = list.symbols.get();
    const int32_t* found = std::lower_bound(begin, begin + n, c);
    return (found != begin + n && *found == c) ? static_cast<int32_t>(found - begin) : -1;
}

}  // namespace

// The countries' own counters hold their domains, not their addresses: the
// addresses are counted here, by the rule the statistics pass counts them by,
// so each entry's number is what choosing it lists.
void fillAddressCountries(EngineState& state) {
    state.sink->clearKinds();
    state.sink->addKind("*\t(all)");
    const int32_t n = collectAll(state, kCountry);
    ItemList& list = state.itemList;
    for (int32_t i = 0; i < n; ++i) list.keys[i] = 0;
    for (int32_t s = kGrammarSymbols; s < state.symbols.symbolCount; ++s) {
        const Symbol& symbol = symbolAt(state, s);
        if (symbol.kind != kAddress || isPlaceholder(state, s) || symbol.count == 0) continue;
        if (state.filterOn && isMarked(symbol.count)) continue;
        const int32_t entry = countryEntry(list, n, symbol.link);
        if (entry >= 0) list.keys[entry] += 1;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (list.keys[i] == 0) continue;
        std::snprintf(state.smallBuffer, sizeof state.smallBuffer, "%s\t%lld", symbolAt(state, list.symbols[i]).name,
                      static_cast<long long>(list.keys[i]));
        state.sink->addKind(state.smallBuffer);
    }
    state.lineBuffer[0] = 0;
}

}  // namespace quarvex
