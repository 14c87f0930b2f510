#include "reports/recount.h"

#include <algorithm>
#include <vector>

#include "engine/tables/filter_mark.h"
#include "engine/tables/history_store.h"
#include "engine/base/saturating.h"
#include "engine/tables/symbol_table.h"
#include "reports/history_walk.h"
#include "reports/parallel_walk.h"
#include "reports/site_counts.h"
#include "reports/visits.h"
#include "reports/walk_table.h"

namespace quarvex {

namespace {

// The fields of a record whose symbols the walk counts.
constexpr int32_t WalkRecord::*kCountedFields[] = {
    &WalkRecord::date, &WalkRecord::hour,     &WalkRecord::file,   &WalkRecord::fileType,
    &WalkRecord::code, &WalkRecord::client,   &WalkRecord::domain, &WalkRecord::topLevel,
    &WalkRecord::user, &WalkRecord::source,   &WalkRecord::newsGroup, &WalkRecord::search,
    &WalkRecord::agent, &WalkRecord::browser, &WalkRecord::system,    &WalkRecord::robot,
    &WalkRecord::site,
};

// Sizes, times and keywords never occur as counted fields: their counts stay those of the load.
bool keepsLoadCount(int kind) { return kind == kSize || kind == kTime || kind == kKeyword; }
// Their link collects minus the number of counted files or domains under them.
bool isGroupKind(int kind) { return kind == kFileType || kind == kDomType || kind == kCountry; }

// Counts start again from 0; a filtered symbol keeps its mark as the negative zero.
void resetCounts(EngineState& state, int32_t begin, int32_t end) {
    for (int32_t n = std::max<int32_t>(begin, kGrammarSymbols); n < end; ++n) {
        Symbol& symbol = symbolAt(state, n);
        if (keepsLoadCount(symbol.kind)) continue;
        if (isGroupKind(symbol.kind)) symbol.link = 0;
        symbol.count = zeroKeepingMark(symbol.count);
    }
}

// Adds the parts' own counts to the symbols' (none when a single part
// counted into those), and turns the loading marks into plain ones.
template <class Sum>
void finishCounts(EngineState& state, const std::vector<PartSlot<std::vector<Sum>>>& sums, int32_t begin, int32_t end) {
    for (int32_t n = begin; n < end; ++n) {
        Symbol& symbol = symbolAt(state, n);
        for (const PartSlot<std::vector<Sum>>& sum : sums)
            if (sum.value[n] != 0) addToCount(symbol.count, sum.value[n]);
        if (n >= kGrammarSymbols && !keepsLoadCount(symbol.kind)) symbol.count = finalisedMark(symbol.count);
    }
}

// Adds a record's amount to its counted fields: hits or bytes. A hidden
// record counts only for its filtered symbols, so that those still show
// their own records.
template <class Add>
void countRecord(const EngineState& state, bool bytes, const WalkRecord& record, uint8_t hidden, Add&& add) {
    const int64_t amount = bytes ? sizeOf(state, record.size) : 1;
    const uint8_t* codes = state.walkTable.codes.data();
    for (int32_t WalkRecord::*field : kCountedFields) {
        const int32_t symbol = record.*field;
        if (hidden == 0 || (codes[symbol] & kCodeMarked) != 0) add(symbol, amount);
    }
}

// The walk over the whole history, in parts on several threads: each part
// adds to counts of its own, dense and so quicker to reach than the symbols'
// entries, which are added to the symbols' when all are done; a single part
// adds to the symbols' counts directly. Sums of
// amounts that stop at the largest value do not depend on the order, so the
// counts are those of one walk. A part's own counts are of type Sum: hits of
// a part fit 32 bits, bytes take 64. The bytes of the records inside the
// period are summed alike.
template <class Sum>
void countInParts(EngineState& state, bool bytes) {
    // The parts' own counts stay within half the history's bytes: a part
    // walks at least countingItemsPerSymbol items per symbol for 8-byte counts.
    const int64_t leastItems = int64_t{state.countingItemsPerSymbol} * state.symbols.symbolCount *
                               static_cast<int64_t>(sizeof(Sum)) / static_cast<int64_t>(sizeof(int64_t));
    const std::vector<WalkPart> parts = partsOfHistory(state, leastItems);
    // The visits are cut in the same walk, so that no report needs a walk of its own for them.
    VisitWalk visits(state, parts, false);
    SiteWalk sites(state, parts.size());
    const int32_t symbols = state.symbols.symbolCount;
    const bool direct = parts.size() < 2;
    std::vector<PartSlot<std::vector<Sum>>> sums(direct ? 0 : parts.size());
    std::vector<PartSlot<int64_t>> periodBytes(parts.size());
    runParts(parts.size(), [&](size_t k) {
        int64_t& partBytes = periodBytes[k].value;
        VisitPart* visitPart = visits.startPart(k);
        SitePart* sitePart = sites.startPart(k);
        const auto count = [&](auto&& add) {
            walkPart(state, parts[k], [&](const WalkRecord& record, uint8_t hidden, const WalkPoint& point) {
                partBytes = saturatedSum(partBytes, sizeOf(state, record.size));
                countRecord(state, bytes, record, hidden, add);
                addToVisits(visitPart, record, hidden, point);
                addToSites(sitePart, record, hidden, point);
            });
        };
        if (direct) {
            count([&](int32_t symbol, int64_t amount) { addToCount(symbolAt(state, symbol).count, amount); });
            return;
        }
        std::vector<Sum>& sum = sums[k].value;
        sum.assign(static_cast<size_t>(symbols), 0);
        count([&](int32_t symbol, int64_t amount) {
            sum[symbol] = static_cast<Sum>(saturatedSum(sum[symbol], amount));
        });
    });
    for (const PartSlot<int64_t>& partBytes : periodBytes)
        state.period.bytes = saturatedSum(state.period.bytes, partBytes.value);
    // Without the memory for them the visits and the sites' counts are left unmade: a report that needs them tries again.
    visits.finish();
    sites.finish();
    runOverRange(state, symbols, [&](int32_t begin, int32_t end) { finishCounts(state, sums, begin, end); });
}

void walkCounts(EngineState& state) {
    HistoryWalk& walk = state.walk;
    walk.mode = state.countBytes ? kRecountBytes : kRecountHits;
    walk.limitReached = false;
    walk.resumeIndex = 0;
    walk.hasPending = false;
    state.period.bytes = 0;
    if (walk.mode == kRecountBytes) {
        countInParts<int64_t>(state, true);
    } else {
        countInParts<int32_t>(state, false);
    }
}

void clearRegisters(EngineState& state) {
    state.statDays = 0;
    state.statHits = state.statBytes = 0;
    state.statFiles = state.statFileTypes = state.statCodes = state.statClients = 0;
    state.statDomains = state.statDomTypes = state.statCountries = state.statAddresses = 0;
    state.statUsers = state.statSources = state.statNewsGroups = state.statSearches = 0;
    state.statKeywords = 0;
    state.statAgents = state.statBrowsers = state.statSystems = state.statRobots = 0;
    state.statSites = 0;
}

// One more counted member of the group symbol `group`. Only file types,
// domain types and countries keep such a counter: a file or domain whose
// group text was first met as another kind (a file named ".b") counts in none,
// so that the links of other symbols never drift.
void countInGroup(EngineState& state, int32_t group) {
    if (group <= 0) return;
    Symbol& symbol = symbolAt(state, group);
    if (symbol.kind == kFileType || symbol.kind == kDomType || symbol.kind == kCountry) symbol.link -= 1;
}

// Adds a symbol that is counted under the filter to the registers of its kind.
void countSymbol(EngineState& state, const Symbol& symbol, int64_t count) {
    switch (symbol.kind) {
        case kDate: state.statHits = saturatedSum(state.statHits, count); break;
        case kFile:
            state.statFiles += 1;
            countInGroup(state, symbol.link);
            break;
        case kFileType: state.statFileTypes += 1; break;
        case kFileCode: state.statCodes += 1; break;
        case kClient: state.statClients += 1; break;
        case kDomain:
            state.statDomains += 1;
            countInGroup(state, symbol.link);
            break;
        case kDomType: state.statDomTypes += 1; break;
        case kCountry: state.statCountries += 1; break;
        case kAddress: state.statAddresses += 1; break;
        case kUserName: state.statUsers += 1; break;
        case kSource: state.statSources += 1; break;
        case kNewsGroup: state.statNewsGroups += 1; break;
        case kSearch: state.statSearches += 1; break;
        case kKeyword: state.statKeywords += 1; break;
        case kAgent: state.statAgents += 1; break;
        case kBrowser: state.statBrowsers += 1; break;
        case kSystem: state.statSystems += 1; break;
        case kRobot: state.statRobots += 1; break;
        case kSite: state.statSites += 1; break;
        default: break;
    }
}

}  // namespace

void statisticsPass(EngineState& state) {
    clearRegisters(state);
    Symbol& none = symbolAt(state, 0);
    none.count = 0;
    none.link = 0;
    for (int32_t n = kGrammarSymbols; n < state.symbols.symbolCount; ++n) {
        if (isPlaceholder(state, n)) continue;
        const Symbol& symbol = symbolAt(state, n);
        const int64_t count = magnitude(symbol.count);
        // Days and bytes describe the whole log or period, whatever the filter hides.
        if (symbol.kind == kDate && dayInPeriod(state, n)) state.statDays += 1;
        if (symbol.kind == kSize) state.statBytes = saturatedSum(state.statBytes, saturatedProduct(sizeOf(state, n), count));
        if (count == 0 || (state.filterOn && isMarked(symbol.count))) continue;
        countSymbol(state, symbol, count);
    }
    if (state.period.active || !state.chosenSites.empty()) state.statBytes = state.period.bytes;
}

void recount(EngineState& state) {
    if (!walkable(state)) return;
    forgetVisits(state);
    runOverRange(state, state.symbols.symbolCount,
                 [&](int32_t begin, int32_t end) { resetCounts(state, begin, end); });
    walkCounts(state);
    statisticsPass(state);
}

}  // namespace quarvex
