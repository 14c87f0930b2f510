// The site (virtual host) of each record of a log whose line format names
// one (%v, %V, $host, $server_name): each distinct site text once, and the
// site of every good record in history order. Beside the site, the file and
// line each line came from, for a record export of several files.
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

// Where a line came from: its site (0 for none), file and line in that file.
struct LineOrigin {
    int32_t site = 0;
    int32_t line = 0;
    int32_t file = 0;
};

struct SiteTable {
    // The load's format names a site.
    bool kept = false;
    // The reading layer says each line's origin (a set of files read for an export).
    bool originsKept = false;
    std::deque<std::string> texts;  // text of distinct site n at n - 1
    std::unordered_map<std::string_view, int32_t> numbers;
    // The origins of the lines read ahead of the parser, from line `nextLine` at `head` on.
    std::vector<LineOrigin> lineOrigins;
    size_t head = 0;
    int32_t nextLine = 1;
    // The site of each good record, in history order.
    std::vector<int32_t> recordSites;
    // The item of site n at n - 1, entered when the load has ended (see
    // engine/tables/site_items.h); empty before.
    std::vector<int32_t> items;
};

// Empties the table for a load; `kept` tells whether its format names a
// site, `origins` whether the lines' origins are wanted.
void clearSites(SiteTable& sites, bool kept, bool origins = false);
// The number of a site text, entered when new; 0 for an empty or "-" site
// and for a new one beyond kSiteLimit.
int32_t siteNumber(SiteTable& sites, std::string_view text);
// The reading layer delivers the next line, from `origin`.
void originOfNextLine(SiteTable& sites, const LineOrigin& origin);

// Takes room for the sites of as many records as the history holds at first.
void startSiteRecords(SiteTable& sites, int32_t records);
void releaseSites(SiteTable& sites);
// The origin of line `line`, whose good record ends; a lone file's line
// when the reading layer says none.
LineOrigin recordOrigin(SiteTable& sites, int32_t line);
// A good record ends: it keeps the site of its line.
void recordSite(SiteTable& sites, int32_t site);
// The site of good record `ordinal` (0-based); empty when it has none.
std::string_view siteOf(const SiteTable& sites, int32_t ordinal);
// The number of the site of good record `ordinal` (its place in `items` plus
// one); 0 when it has none.
inline int32_t siteNumberOf(const SiteTable& sites, int32_t ordinal) {
    if (ordinal < 0 || static_cast<size_t>(ordinal) >= sites.recordSites.size()) return 0;
    const int32_t site = sites.recordSites[static_cast<size_t>(ordinal)];
    return site > 0 && static_cast<size_t>(site) <= sites.items.size() ? site : 0;
}

// The item of the site of good record `ordinal`; 0 when it has none.
inline int32_t siteItemOf(const SiteTable& sites, int32_t ordinal) {
    const int32_t site = siteNumberOf(sites, ordinal);
    return site > 0 ? sites.items[static_cast<size_t>(site - 1)] : 0;
}

}  // namespace quarvex
