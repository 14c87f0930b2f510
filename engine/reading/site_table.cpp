#include "engine/reading/site_table.h"

#include <new>

#include "engine/base/limits.h"

namespace quarvex {

void clearSites(SiteTable& sites, bool kept) {
    sites.kept = kept;
    sites.numbers.clear();
    sites.texts.clear();
    sites.lineSites.clear();
    sites.head = 0;
    sites.nextLine = 1;
    sites.recordSites.clear();
}

int32_t siteNumber(SiteTable& sites, std::string_view text) {
    if (text.empty() || text == "-") return 0;
    if (auto found = sites.numbers.find(text); found != sites.numbers.end()) return found->second;
    if (static_cast<int32_t>(sites.texts.size()) >= kSiteLimit) return 0;
    sites.texts.emplace_back(text);
    const auto number = static_cast<int32_t>(sites.texts.size());
    sites.numbers.emplace(sites.texts.back(), number);
    return number;
}

void siteOfNextLine(SiteTable& sites, int32_t site) {
    // The parsed lines leave the queue in runs, so that it does not grow with the log.
    if (sites.head >= kSiteQueueCompaction && sites.head * 2 >= sites.lineSites.size()) {
        sites.lineSites.erase(sites.lineSites.begin(), sites.lineSites.begin() + static_cast<std::ptrdiff_t>(sites.head));
        sites.head = 0;
    }
    sites.lineSites.push_back(site);
}

void startSiteRecords(SiteTable& sites, int32_t records) {
    sites.recordSites.clear();
    if (sites.kept) sites.recordSites.reserve(static_cast<size_t>(records));
}

void releaseSites(SiteTable& sites) {
    clearSites(sites, false);
    sites.numbers = {};
    sites.texts = {};
    sites.lineSites = {};
    sites.recordSites = {};
}

void recordSite(SiteTable& sites, int32_t line) {
    if (!sites.kept) return;
    // The lines before the record's own were bad records or empty.
    while (sites.head < sites.lineSites.size() && sites.nextLine < line) {
        ++sites.head;
        ++sites.nextLine;
    }
    int32_t site = 0;
    if (sites.head < sites.lineSites.size() && sites.nextLine == line) {
        site = sites.lineSites[sites.head++];
        ++sites.nextLine;
    }
    sites.recordSites.push_back(site);
}

std::string_view siteOf(const SiteTable& sites, int32_t ordinal) {
    if (ordinal < 0 || static_cast<size_t>(ordinal) >= sites.recordSites.size()) return {};
    const int32_t site = sites.recordSites[ordinal];
    return site > 0 ? std::string_view(sites.texts[static_cast<size_t>(site - 1)]) : std::string_view();
}

}  // namespace quarvex
