#include "reports/walk_table.h"

#include <algorithm>

#include "reports/engine_state.h"
#include "reports/history_walk.h"
#include "reports/parallel_walk.h"
#include "reports/sites.h"

namespace quarvex {

namespace {

inline int32_t linkOf(const EngineState& state, int32_t symbol) {
    return symbol > 0 ? symbolAt(state, symbol).link : 0;
}

inline int kindOf(const EngineState& state, int32_t symbol) { return symbol > 0 ? symbolAt(state, symbol).kind : 0; }
inline bool isTopLevel(int kind) { return kind == kDomType || kind == kCountry; }

// A client's domain is a domain and its top level a domain type or country.
// A client directly under a top-level name has no domain of its own. A name
// whose domain text was first met as another kind (www.example.com after the
// visitor example.com) has no domain, but keeps the top level of that link.
ItemLinks clientLinks(const EngineState& state, int32_t symbol) {
    const int32_t link = linkOf(state, symbol);
    const int32_t top = isTopLevel(kindOf(state, link)) ? link : linkOf(state, link);
    return {kindOf(state, link) == kDomain ? link : 0, isTopLevel(kindOf(state, top)) ? top : 0};
}

// A numeric visitor has no domain; a country when the load placed it in one.
ItemLinks addressLinks(const EngineState& state, int32_t symbol) {
    const int32_t country = linkOf(state, symbol);
    return {0, kindOf(state, country) == kCountry ? country : 0};
}

// A file's type is a file type; a file whose type text was first met as a
// file itself (a request for ".b") has none. A source's group is a news group.
ItemLinks groupLink(const EngineState& state, int32_t symbol, int kind) {
    const int32_t group = linkOf(state, symbol);
    return {kindOf(state, group) == kind ? group : 0, 0};
}

ItemLinks linksOf(const EngineState& state, int32_t symbol, WalkAction action) {
    switch (action) {
        case kActClient: return clientLinks(state, symbol);
        case kActAddress: return addressLinks(state, symbol);
        case kActFile: return groupLink(state, symbol, kFileType);
        case kActSource: return groupLink(state, symbol, kNewsGroup);
        default: return {};
    }
}

// The bits of the site settings: a chosen site, a link from an own name.
uint8_t siteBits(const EngineState& state, int32_t symbol, WalkAction action) {
    if (action == kActSource) return isOwnName(state, symbolAt(state, symbol).name) ? kCodeOwnName : 0;
    if (kindOf(state, symbol) != kSite) return 0;
    return std::binary_search(state.chosenSites.begin(), state.chosenSites.end(), symbol) ? kCodeChosen : 0;
}

void fillSymbols(EngineState& state, int32_t begin, int32_t end) {
    WalkTable& table = state.walkTable;
    for (int32_t n = begin; n < end; ++n) {
        const WalkAction action = walkActionOf(state, n);
        const ItemLinks links = linksOf(state, n, action);
        const bool marked = isFiltered(state, n);
        // A source hides no record: its news group's mark is none of its own.
        const bool hides = marked || (action != kActSource && (isFiltered(state, links.group) ||
                                                               isFiltered(state, links.topLevel)));
        table.codes[n] = static_cast<uint8_t>(((action + 1) & kCodeAction) | (marked ? kCodeMarked : 0) |
                                              (hides ? kCodeHides : 0) | siteBits(state, n, action));
        table.links[n] = links;
    }
}

void fillAgents(EngineState& state) {
    const std::vector<AgentEntry>& entries = state.agents.entries;
    std::vector<uint8_t>& agents = state.walkTable.agents;
    agents.resize(entries.size());
    for (size_t e = 0; e < entries.size(); ++e) {
        const AgentEntry& entry = entries[e];
        const bool marked = isFiltered(state, entry.agent) || isFiltered(state, entry.browser) ||
                            isFiltered(state, entry.system) || isFiltered(state, entry.robot);
        const bool hidden = holdsClass(state.hideRobots, entry.robotClass);
        agents[e] = static_cast<uint8_t>((marked ? kAgentMarked : 0) | (hidden ? kAgentHidden : 0));
    }
}

}  // namespace

void buildWalkTable(EngineState& state) {
    const int32_t symbols = state.symbols.symbolCount;
    state.walkTable.codes.resize(static_cast<size_t>(symbols));
    state.walkTable.links.resize(static_cast<size_t>(symbols));
    runOverRange(state, symbols, [&](int32_t begin, int32_t end) { fillSymbols(state, begin, end); });
    fillAgents(state);
}

}  // namespace quarvex
