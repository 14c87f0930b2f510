// The site (virtual host) of each record of a log whose line format names
// one (%v, %V, $host, $server_name): each distinct site text once, and the
// site of every good record in history order.
//
// Sites stay out of the symbol table and the history, so that the symbols,
// items and counts of a load are the same with and without them. The reading
// layer knows a line's site, the record actions its record: the sites of the
// lines delivered but not yet parsed wait in a queue, by line number.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quarvex {

struct SiteTable {
    // The load's format names a site.
    bool kept = false;
    std::deque<std::string> texts;  // text of distinct site n at n - 1
    std::unordered_map<std::string_view, int32_t> numbers;
    // The sites of the lines read ahead of the parser, from line `nextLine` at `head` on.
    std::vector<int32_t> lineSites;
    size_t head = 0;
    int32_t nextLine = 1;
    // The site of each good record, in history order.
    std::vector<int32_t> recordSites;
};

// Empties the table for a load; `kept` tells whether its format names a site.
void clearSites(SiteTable& sites, bool kept);
// The number of a site text, entered when new; 0 for an empty or "-" site
// and for a new one beyond kSiteLimit.
int32_t siteNumber(SiteTable& sites, std::string_view text);
// The reading layer delivers the next line, of site `site` (0 for none).
void siteOfNextLine(SiteTable& sites, int32_t site);

// Takes room for the sites of as many records as the history holds at first.
void startSiteRecords(SiteTable& sites, int32_t records);
void releaseSites(SiteTable& sites);
// The good record of line `line` ends: it keeps the site of its line.
void recordSite(SiteTable& sites, int32_t line);
// The site of good record `ordinal` (0-based); empty when it has none.
std::string_view siteOf(const SiteTable& sites, int32_t ordinal);

}  // namespace quarvex
