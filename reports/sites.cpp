/*
 * Keeps the choice of sites and the list of own names in the state, and answers questions about
 * them. Changing either setting drops the visits and the site counts and marks the counts stale,
 * but recounts nothing; that is left to the caller. Sites are stored as items, own names as the
 * text given.
 */
#include "reports/sites.h"

#include <algorithm>

#include "reports/engine_state.h"
#include "reports/history_walk.h"
#include "reports/site_counts.h"
#include "reports/visits.h"

namespace quarvex {

namespace {

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts are needed as tolower is undefined for negative char values.
bool sameFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The host of a referring-site name: what follows its scheme.
std::string_view hostOf(std::string_view source) {
    // A name without a scheme is returned whole, so an own name may be a bare host.
    const size_t scheme = source.find("://");
    return scheme == std::string_view::npos ? source : source.substr(scheme + 3);
}

// The counts and the visits no longer follow the settings.
void settingsChanged(EngineState& state) {
    forgetVisits(state);
    forgetSiteCounts(state);
    state.countsStale = 1;
}

}  // namespace

std::vector<std::string> siteNames(const EngineState& state) {
    return {state.sites.texts.begin(), state.sites.texts.end()};
}

bool chooseSites(EngineState& state, const std::vector<std::string>& names, std::string& unknown) {
    std::vector<int32_t> chosen;
    for (const std::string& name : names) {
        const auto found = state.sites.numbers.find(name);
        const int32_t site = found == state.sites.numbers.end() ? 0 : found->second;
        // Site number n has its item at index n - 1; 0 stands for a name that was not found.
        const int32_t item = site > 0 && static_cast<size_t>(site) <= state.sites.items.size()
                                 ? state.sites.items[static_cast<size_t>(site - 1)]
                                 : 0;
        if (item <= 0) {
            unknown = name;
            return false;
        }
        chosen.push_back(item);
    }
    // Sorting brings repeated names together for unique: items 40, 12, 40 become 12, 40.
    // chosenSiteNames therefore lists the names in item order, not in the order they were given.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    state.chosenSites = std::move(chosen);
    settingsChanged(state);
    return true;
}

std::vector<std::string> chosenSiteNames(const EngineState& state) {
    std::vector<std::string> names;
    for (const int32_t item : state.chosenSites) names.emplace_back(symbolAt(state, item).name);
    return names;
}

void setOwnNames(EngineState& state, std::vector<std::string> names) {
    state.ownNames = std::move(names);
    settingsChanged(state);
}

// collectRanked asks this to leave out items with a count of zero even while the filter is off.
bool countsNarrowed(const EngineState& state) {
    return state.period.active || !state.chosenSites.empty() || !state.ownNames.empty();
}

bool isOwnName(const EngineState& state, std::string_view source) {
    return std::any_of(state.ownNames.begin(), state.ownNames.end(), [&](const std::string& name) {
        return sameFolded(name, source) || sameFolded(hostOf(name), hostOf(source));
    });
}

}  // namespace quarvex
