/*
 * Numbers the distinct sites and carries each line's origin from the reading side to the record
 * side. Origins are queued in line order by originOfNextLine and taken by recordOrigin, so records
 * have to ask in rising line order. The site found there goes to recordSite, from which siteOf
 * later answers by ordinal.
 */
#include "engine/reading/site_table.h"

#include <new>

#include "engine/base/limits.h"

namespace quarvex {

void clearSites(SiteTable& sites, bool kept, bool origins) {
    sites.kept = kept;
    sites.originsKept = origins;
    sites.numbers.clear();
    sites.texts.clear();
    sites.lineOrigins.clear();
    sites.head = 0;
    sites.nextLine = 1;
    sites.recordSites.clear();
    sites.items.clear();
}

int32_t siteNumber(SiteTable& sites, std::string_view text) {
    if (text.empty() || text == "-") return 0;
    if (auto found = sites.numbers.find(text); found != sites.numbers.end()) return found->second;
    // Sites already known were found above, so the limit turns away only new ones.
    if (static_cast<int32_t>(sites.texts.size()) >= kSiteLimit) return 0;
    sites.texts.emplace_back(text);
    const auto number = static_cast<int32_t>(sites.texts.size());
    // The key is a view into the stored text. A deque does not move its elements when it grows at
    // the end, so the view stays valid.
    sites.numbers.emplace(sites.texts.back(), number);
    return number;
}

void originOfNextLine(SiteTable& sites, const LineOrigin& origin) {
    // The parsed lines leave the queue in runs, so that it does not grow with the log.
    std::vector<LineOrigin>& queue = sites.lineOrigins;
    // Waiting until at least half the queue is consumed means an erase never moves more entries
    // than it removes.
    if (sites.head >= kSiteQueueCompaction && sites.head * 2 >= queue.size()) {
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(sites.head));
        sites.head = 0;
    }
    queue.push_back(origin);
}

void startSiteRecords(SiteTable& sites, int32_t records) {
    sites.recordSites.clear();
    if (sites.kept) sites.recordSites.reserve(static_cast<size_t>(records));
}

void releaseSites(SiteTable& sites) {
    clearSites(sites, false);
    sites.numbers = {};
    sites.texts = {};
    sites.lineOrigins = {};
    sites.recordSites = {};
    sites.items = {};
}

LineOrigin recordOrigin(SiteTable& sites, int32_t line) {
    if (!sites.kept && !sites.originsKept) return LineOrigin{0, line, 0};
    // The lines before the record's own were bad records or empty.
    while (sites.head < sites.lineOrigins.size() && sites.nextLine < line) {
        ++sites.head;
        ++sites.nextLine;
    }
    if (sites.head < sites.lineOrigins.size() && sites.nextLine == line) {
        ++sites.nextLine;
        return sites.lineOrigins[sites.head++];
    }
    return LineOrigin{0, line, 0};
}

// A record without a site still adds its 0, which keeps positions equal to ordinals.
void recordSite(SiteTable& sites, int32_t site) {
    if (sites.kept) sites.recordSites.push_back(site);
}

std::string_view siteOf(const SiteTable& sites, int32_t ordinal) {
    if (ordinal < 0 || static_cast<size_t>(ordinal) >= sites.recordSites.size()) return {};
    const int32_t site = sites.recordSites[ordinal];
    return site > 0 ? std::string_view(sites.texts[static_cast<size_t>(site - 1)]) : std::string_view();
}

}  // namespace quarvex
