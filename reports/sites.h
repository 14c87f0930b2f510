// The site settings of the reports: the sites (virtual hosts) they cover,
// chosen as a period is, without a reload, and the further names of the
// site's own, whose links are no referrals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarvex {

struct EngineState;

// The names of the log's sites, in the order the log first names them;
// empty for a log whose format names none.
std::vector<std::string> siteNames(const EngineState& state);
// Restricts the reports to the sites of `names` (all sites for none); the
// caller recounts. False, with the choice unchanged and `unknown` the first
// name the log has no site of, when one is not a site.
bool chooseSites(EngineState& state, const std::vector<std::string>& names, std::string& unknown);
// The names of the chosen sites; empty while the reports cover every site.
std::vector<std::string> chosenSiteNames(const EngineState& state);
// Takes `names` (host names, or referring-site names with their scheme) as
// further names of the site's own; the caller recounts.
void setOwnNames(EngineState& state, std::vector<std::string> names);
// Some items may count none of their records: a period or a choice of sites
// leaves records out, own names make referring sites count none.
bool countsNarrowed(const EngineState& state);
// True when the referring site `source` (scheme and host) is one of the own names.
bool isOwnName(const EngineState& state, std::string_view source);

}  // namespace quarvex
