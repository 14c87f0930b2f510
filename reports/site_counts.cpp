/*
 * Counts hits, bytes and distinct visitors for each site by walking the record history in parts,
 * and keeps the result in the state until it is forgotten. ensureSiteCounts starts a walk only
 * when no counts are ready; the walk hands its records to addToSites, which writes to its own part
 * alone, so the parts need no lock. SiteWalk::finish then joins the parts, turns site numbers into
 * items and sorts by item, the order countsOfSite searches in. A failed allocation reaches finish
 * as a flag or a null part, and the counts are then left empty, not partial.
 */
#include "reports/site_counts.h"

#include <algorithm>
#include <new>

#include "engine/base/limits.h"
#include "engine/base/saturating.h"
#include "reports/engine_state.h"
#include "reports/parallel_walk.h"

namespace quarvex {

namespace {

// A set of (site number, visitor) pairs, open-addressed: no allocation per
// pair, a doubling when half the slots are taken. 0 marks a free slot; a
// pair's site number is never 0.
class PairSet {
public:
    // True when the pair was not in the set yet.
    bool insert(uint64_t pair) {
        // Growing comes before the search, because find needs a table with at least one free slot
        // to stop at. An empty set grows on its first insert, as 1 * 2 > 0; a table of 8 slots
        // grows at the fifth pair, as 5 * 2 > 8.
        if ((used_ + 1) * 2 > slots_.size()) grow();
        uint64_t& slot = find(pair);
        if (slot == pair) return false;
        slot = pair;
        ++used_;
        return true;
    }
    template <class Visit>
    void forEach(Visit&& visit) const {
        for (const uint64_t pair : slots_)
            if (pair != 0) visit(pair);
    }

private:
    // The slot of `pair`, or the free slot where it goes.
    uint64_t& find(uint64_t pair) {
        // The mask stands in for a modulo, so the number of slots must be a power of two:
        // kSitePairSlots has to be one, and grow only doubles it.
        const size_t mask = slots_.size() - 1;
        // Fibonacci hashing spreads the pairs of one site over the table.
        size_t i = static_cast<size_t>((pair * 0x9E3779B97F4A7C15ULL) >> 20) & mask;
        while (slots_[i] != 0 && slots_[i] != pair) i = (i + 1) & mask;
        return slots_[i];
    }
    void grow() {
        std::vector<uint64_t> old(std::max(kSitePairSlots, 2 * slots_.size()), 0);
        old.swap(slots_);
        // find now searches the larger table, as the swap came first. used_ stays as it is, since
        // the same pairs go back in.
        for (const uint64_t pair : old)
            if (pair != 0) find(pair) = pair;
    }

    std::vector<uint64_t> slots_;
    size_t used_ = 0;
};

// Site 3 and client 7 give 0x0000000300000007. The cast of the client to 32 unsigned bits keeps a
// negative number from spreading its sign over the site's half.
uint64_t pairOf(int32_t site, int32_t client) {
    return uint64_t{static_cast<uint32_t>(site)} << 32 | static_cast<uint32_t>(client);
}
int32_t siteOfPair(uint64_t pair) { return static_cast<int32_t>(pair >> 32); }

}  // namespace

struct SitePart {
    const EngineState* state = nullptr;
    bool failed = false;
    std::vector<SiteCount> bySite;  // by site number
    PairSet pairs;
};

void addToSites(SitePart* part, const WalkRecord& record, uint8_t hidden, const WalkPoint& point) {
    if (part == nullptr || part->failed) return;
    const EngineState& state = *part->state;
    const int32_t site = siteNumberOf(state.sites, point.number);
    // Site number 0 must not get further: with client 0 it would make the pair 0, which marks a
    // free slot.
    if (site == 0) return;
    if (hidden != 0 && (state.walkTable.codes[record.site] & kCodeMarked) == 0) return;
    SiteCount& count = part->bySite[static_cast<size_t>(site)];
    count.hits += 1;
    count.bytes = saturatedSum(count.bytes, sizeOf(state, record.size));
    try {
        part->pairs.insert(pairOf(site, record.client));
    } catch (const std::bad_alloc&) {
        // The hits and bytes of this record are already added, but finish discards all parts when
        // one has failed. Dropping the pairs here gives their memory back while the other parts
        // still run.
        part->failed = true;
        part->pairs = PairSet{};
    }
}

SiteWalk::SiteWalk(EngineState& state, size_t parts) : state_(state) {
    state.siteCounts = SiteCounts{};
    // A log that names no site has none to count.
    failed_ = state.sites.items.empty();
    if (failed_) return;
    try {
        parts_.resize(parts);
    } catch (const std::bad_alloc&) {
        parts_.clear();
    }
    failed_ = parts_.size() != parts;
}

// Defined here, where SitePart is complete, because destroying the unique_ptrs needs its full
// type.
SiteWalk::~SiteWalk() = default;

SitePart* SiteWalk::startPart(size_t k) {
    if (failed_) return nullptr;
    try {
        parts_[k] = std::make_unique<SitePart>();
        SitePart& part = *parts_[k];
        part.state = &state_;
        // Site numbers start at 1, so the table has one entry more than there are sites and entry
        // 0 stays unused.
        part.bySite.resize(state_.sites.items.size() + 1);
        return &part;
    } catch (const std::bad_alloc&) {
        parts_[k].reset();
        return nullptr;
    }
}

bool SiteWalk::finish() {
    SiteCounts& counts = state_.siteCounts;
    const bool made = !failed_ && std::all_of(parts_.begin(), parts_.end(),
                                              [](const std::unique_ptr<SitePart>& p) { return p && !p->failed; });
    try {
        if (made && !parts_.empty()) {
            SitePart& first = *parts_.front();
            for (size_t k = 1; k < parts_.size(); ++k) {
                SitePart& part = *parts_[k];
                for (size_t site = 1; site < part.bySite.size(); ++site) {
                    first.bySite[site].hits += part.bySite[site].hits;
                    first.bySite[site].bytes = saturatedSum(first.bySite[site].bytes, part.bySite[site].bytes);
                }
                part.pairs.forEach([&](uint64_t pair) { first.pairs.insert(pair); });
                parts_[k].reset();
            }
            // Visitors are counted only after the union: a client met at site 2 in two parts left
            // the same pair in both sets, and counts once here.
            first.pairs.forEach([&](uint64_t pair) { first.bySite[static_cast<size_t>(siteOfPair(pair))].visitors += 1; });
            for (size_t site = 1; site < first.bySite.size(); ++site) {
                SiteCount& count = first.bySite[site];
                count.item = state_.sites.items[site - 1];
            }
            // Entry 0 is dropped, and the sort puts the entries in the order that the binary
            // search of countsOfSite relies on.
            counts.bySite.assign(first.bySite.begin() + 1, first.bySite.end());
            std::sort(counts.bySite.begin(), counts.bySite.end(),
                      [](const SiteCount& a, const SiteCount& b) { return a.item < b.item; });
            counts.ready = true;
            parts_.clear();
            return true;
        }
    } catch (const std::bad_alloc&) {
    }
    parts_.clear();
    counts = SiteCounts{};
    return false;
}

namespace {

bool countSites(EngineState& state) {
    const std::vector<WalkPart> walkParts = partsOfHistory(state);
    SiteWalk sites(state, walkParts.size());
    runParts(walkParts.size(), [&](size_t k) {
        SitePart* part = sites.startPart(k);
        walkPart(state, walkParts[k], [&](const WalkRecord& record, uint8_t hidden, const WalkPoint& point) {
            addToSites(part, record, hidden, point);
        });
    });
    return sites.finish();
}

}  // namespace

// True does not promise that counts exist: without sites or a walkable history nothing is made,
// and countsOfSite then returns null, which callers must handle.
bool ensureSiteCounts(EngineState& state) {
    if (state.siteCounts.ready || state.sites.items.empty() || !walkable(state)) return true;
    try {
        return countSites(state);
    } catch (const std::bad_alloc&) {
        state.siteCounts = SiteCounts{};
        return false;
    }
}

void forgetSiteCounts(EngineState& state) { state.siteCounts = SiteCounts{}; }

const SiteCount* countsOfSite(const SiteCounts& counts, int32_t item) {
    const auto found = std::lower_bound(counts.bySite.begin(), counts.bySite.end(), item,
                                        [](const SiteCount& count, int32_t wanted) { return count.item < wanted; });
    return found != counts.bySite.end() && found->item == item ? &*found : nullptr;
}

}  // namespace quarvex
