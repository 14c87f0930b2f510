#include "reports/visits.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string_view>

#include "engine/base/saturating.h"
#include "engine/tables/filter_mark.h"
#include "reports/engine_state.h"
#include "reports/parallel_walk.h"

namespace quarvex {

bool shownSource(const EngineState& state, int32_t source) {
    return isReal(state, source) && source != state.ownSiteSource && !(state.filterOn && isFiltered(state, source));
}

bool shownSearch(const EngineState& state, int32_t search) {
    return isReal(state, search) && !(state.filterOn && isFiltered(state, search));
}

int32_t secondsOfDay(const EngineState& state, int32_t hour, int32_t time) {
    return symbolAt(state, hour).link * 3600 + symbolAt(state, time).link;
}

int32_t staySeconds(int32_t from, int32_t to) {
    const int32_t seconds = to - from;
    return seconds < 0 ? seconds + static_cast<int32_t>(kSecondsPerDay) : seconds;
}

bool backFromNewSite(const EngineState& state, const VisitStep& last, const VisitStep& next) {
    return next.source != last.source && shownSource(state, next.source) && next.search != last.search &&
           shownSearch(state, next.search);
}

bool opensVisit(const EngineState& state, const VisitStep& last, const VisitStep& next) {
    return next.date != last.date || staySeconds(last.seconds, next.seconds) >= kLongestStay ||
           backFromNewSite(state, last, next);
}

namespace {

// Entries of the page-types list, with or without their leading dot.
template <class Each>
void forEachPageType(std::string_view list, Each&& each) {
    while (!list.empty()) {
        const size_t comma = std::min(list.find(','), list.size());
        each(list.substr(0, comma));
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
}

bool sameType(std::string_view entry, const char* name) {
    const std::string_view type(name);
    const std::string_view bare = type.starts_with('.') ? type.substr(1) : type;
    const std::string_view wanted = entry.starts_with('.') ? entry.substr(1) : entry;
    if (bare.size() != wanted.size()) return false;
    for (size_t i = 0; i < bare.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(bare[i])) != std::tolower(static_cast<unsigned char>(wanted[i])))
            return false;
    return true;
}

void markPageTypes(EngineState& state) {
    std::vector<uint8_t>& pageType = state.visits.pageType;
    pageType.assign(static_cast<size_t>(state.symbols.symbolCount), 0);
    for (int32_t s = kGrammarSymbols; s < state.symbols.symbolCount; ++s) {
        const Symbol& symbol = symbolAt(state, s);
        if (symbol.kind != kFileType) continue;
        forEachPageType(state.pageTypes, [&](std::string_view entry) {
            if (sameType(entry, symbol.name)) pageType[s] = 1;
        });
    }
}

// The record that ends at time item `index`: a part's walk leaves its time to that item.
VisitStep stepOf(const EngineState& state, const WalkRecord& record, int32_t index) {
    return {record.date, secondsOfDay(state, record.hour, state.history.items[index]), record.source, record.search};
}

Visit openVisit(const WalkRecord& record, const VisitStep& step) {
    Visit visit;
    visit.client = record.client;
    visit.date = record.date;
    visit.first = visit.last = step;
    return visit;
}

void addAccess(const EngineState& state, Visit& visit, const WalkRecord& record) {
    visit.hits += 1;
    visit.bytes = saturatedSum(visit.bytes, sizeOf(state, record.size));
    if (!state.visits.pageType[record.fileType]) return;
    visit.pages += 1;
    if (visit.entry == 0) visit.entry = record.file;
    visit.exit = record.file;
}

// Visit `later` goes on from `into`: one visit of both.
void joinVisit(Visit& into, const Visit& later) {
    into.length += staySeconds(into.last.seconds, later.first.seconds) + later.length;
    into.pages += later.pages;
    into.hits += later.hits;
    into.bytes = saturatedSum(into.bytes, later.bytes);
    if (into.entry == 0) into.entry = later.entry;
    if (later.exit != 0) into.exit = later.exit;
    into.last = later.last;
}

// The visits a part of the walk makes on its own. The first visit of each
// visitor in the part may go on from a visit of an earlier part: the join
// decides. Each part's on cache lines of its own: a part writes it at every record.
struct alignas(kPartResultAlignment) PartVisits {
    std::vector<Visit> visits;
    std::vector<uint8_t> first;           // by visit: the first of its visitor in the part
    std::vector<int32_t> visitOfRecord;   // by record number from the part's first record
    std::vector<int32_t> joined;          // by visit: its number among all visits
    bool outOfMemory = false;
};

void visitPart(const EngineState& state, const WalkPart& part, PartVisits& out) {
    std::vector<int32_t> open(static_cast<size_t>(state.symbols.symbolCount), kNoVisit);
    walkPart(state, part, [&](const WalkRecord& record, uint8_t hidden, const WalkPoint& point) {
        if (hidden != 0) return;
        const VisitStep step = stepOf(state, record, point.index);
        int32_t& visit = open[record.client];
        if (visit == kNoVisit || opensVisit(state, out.visits[visit].last, step)) {
            out.first.push_back(visit == kNoVisit ? 1 : 0);
            visit = static_cast<int32_t>(out.visits.size());
            out.visits.push_back(openVisit(record, step));
        } else {
            Visit& going = out.visits[visit];
            going.length += staySeconds(going.last.seconds, step.seconds);
            going.last = step;
        }
        addAccess(state, out.visits[visit], record);
        const size_t offset = static_cast<size_t>(point.number - part.record);
        if (offset >= out.visitOfRecord.size()) out.visitOfRecord.resize(offset + 1, kNoVisit);
        out.visitOfRecord[offset] = visit;
    });
}

// Joins the parts' visits in walk order: a visitor's first visit of a part
// goes on from the visitor's last visit so far when the rule says so.
void joinParts(EngineState& state, std::vector<PartVisits>& parts) {
    std::vector<Visit>& visits = state.visits.visits;
    std::vector<int32_t> last(static_cast<size_t>(state.symbols.symbolCount), kNoVisit);
    for (PartVisits& part : parts) {
        part.joined.resize(part.visits.size());
        for (size_t v = 0; v < part.visits.size(); ++v) {
            const Visit& visit = part.visits[v];
            int32_t& before = last[visit.client];
            if (part.first[v] && before != kNoVisit && !opensVisit(state, visits[before].last, visit.first)) {
                joinVisit(visits[before], visit);
            } else {
                before = static_cast<int32_t>(visits.size());
                visits.push_back(visit);
            }
            part.joined[v] = before;
        }
    }
}

void numberRecords(EngineState& state, const std::vector<WalkPart>& walkParts, const std::vector<PartVisits>& parts) {
    std::vector<int32_t>& visitOf = state.visits.visitOfRecord;
    // Up to the last record a visit holds, however the parts fall.
    size_t records = 0;
    for (size_t k = 0; k < parts.size(); ++k)
        if (!parts[k].visitOfRecord.empty())
            records = static_cast<size_t>(walkParts[k].record) + parts[k].visitOfRecord.size();
    visitOf.assign(records, kNoVisit);
    runParts(parts.size(), [&](size_t k) {
        const PartVisits& part = parts[k];
        int32_t* out = visitOf.data() + walkParts[k].record;
        for (size_t r = 0; r < part.visitOfRecord.size(); ++r) {
            const int32_t local = part.visitOfRecord[r];
            if (local != kNoVisit) out[r] = part.joined[static_cast<size_t>(local)];
        }
    });
}

// A failed allocation on this thread is thrown to the caller; one on a
// part's thread is told to it and thrown here, never past the thread.
void makeVisits(EngineState& state) {
    VisitModel& model = state.visits;
    model.visits.clear();
    markPageTypes(state);
    const std::vector<WalkPart> walkParts = partsOfHistory(state);
    std::vector<PartVisits> parts(walkParts.size());
    runParts(walkParts.size(), [&](size_t k) {
        try {
            visitPart(state, walkParts[k], parts[k]);
        } catch (const std::bad_alloc&) {
            parts[k] = PartVisits{};
            parts[k].outOfMemory = true;
        }
    });
    if (std::any_of(parts.begin(), parts.end(), [](const PartVisits& part) { return part.outOfMemory; }))
        throw std::bad_alloc();
    joinParts(state, parts);
    numberRecords(state, walkParts, parts);
    model.ready = true;
}

}  // namespace

bool ensureVisits(EngineState& state) {
    VisitModel& model = state.visits;
    if (model.ready || !walkable(state)) return true;
    try {
        makeVisits(state);
        return true;
    } catch (const std::bad_alloc&) {
        // What was made is given back, so that the reports without visits go on.
        model.visits = {};
        model.visitOfRecord = {};
        return false;
    }
}

void forgetVisits(EngineState& state) { state.visits.ready = false; }

bool validPageTypes(const std::string& list) {
    bool valid = !list.empty();
    forEachPageType(list, [&](std::string_view entry) { valid = valid && !entry.empty(); });
    return valid && !list.ends_with(',');
}

bool ensureVisitsOfCriteria(EngineState& state) {
    return (state.walk.criteria.entry == 0 && state.walk.criteria.exit == 0) || ensureVisits(state);
}

int32_t visitOfRecord(const EngineState& state, int32_t number) {
    const VisitModel& model = state.visits;
    if (!model.ready || number < 0 || static_cast<size_t>(number) >= model.visitOfRecord.size()) return kNoVisit;
    return model.visitOfRecord[static_cast<size_t>(number)];
}

int32_t entryOfRecord(const EngineState& state, int32_t number) {
    const int32_t visit = visitOfRecord(state, number);
    return visit == kNoVisit ? 0 : state.visits.visits[static_cast<size_t>(visit)].entry;
}

int32_t exitOfRecord(const EngineState& state, int32_t number) {
    const int32_t visit = visitOfRecord(state, number);
    return visit == kNoVisit ? 0 : state.visits.visits[static_cast<size_t>(visit)].exit;
}

}  // namespace quarvex
