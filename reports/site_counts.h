// What the sites report shows beside each site's rank: the hits, bytes and
// visitors of its records among those the counts cover. A visitor is not
// tied to one site, so a site's visitors are the distinct (site, visitor)
// pairs of its records: each part of the walk keeps the pairs it met in a
// set of its own, and the join adds the other parts' pairs to the first
// part's. A union of sets, so the counts are the same for any thread count
// and any cut of the walk.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace quarvex {

struct EngineState;
struct WalkPoint;
struct WalkRecord;

struct SiteCount {
    int32_t item = 0;  // the site's item
    int64_t hits = 0, visitors = 0, bytes = 0;
};

struct SiteCounts {
    bool ready = false;
    std::vector<SiteCount> bySite;  // in ascending order of item
};

struct SitePart;

// The sites counted alongside a walk in parts (the recount's, or one of
// their own): startPart on each part's thread, addToSites at each record
// end, finish after the parts. A failed allocation leaves the counts
// unmade, never throws: the next ensureSiteCounts tries again.
class SiteWalk {
public:
    SiteWalk(EngineState& state, size_t parts);
    ~SiteWalk();
    SiteWalk(const SiteWalk&) = delete;
    SiteWalk& operator=(const SiteWalk&) = delete;
    // The part's counts, null when the log names no site or memory failed.
    SitePart* startPart(size_t k);
    // Joins the parts into the state's site counts; false when memory failed.
    bool finish();

private:
    EngineState& state_;
    bool failed_ = false;
    std::vector<std::unique_ptr<SitePart>> parts_;
};

// Counts a record for its site, as the recount counts it for the site's item:
// a hidden record only for a site the filter marks.
void addToSites(SitePart* part, const WalkRecord& record, uint8_t hidden, const WalkPoint& point);

// Makes the sites' counts of the records the counts cover, on the walk's
// threads, unless they are made already (the recount makes them in its walk).
// False, with none made, when the memory for them was not there.
bool ensureSiteCounts(EngineState& state);
void forgetSiteCounts(EngineState& state);
// The counts of site item `item`, null when it has none.
const SiteCount* countsOfSite(const SiteCounts& counts, int32_t item);
// What the sites report says in place of its rows when ensureSiteCounts failed.
inline constexpr const char* kNoSiteMemory = " Not enough memory available to count the sites' visitors. ";

}  // namespace quarvex
