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
#include "reports/period.h"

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

// What the cut looks up, made before the walk and read by every part.
struct VisitTables {
    std::vector<uint8_t> pageType;   // by symbol: 1 for a file type that is a page's
    std::vector<int32_t> dateIndex;  // by date symbol: its index in the model's dates
    std::vector<int32_t> monthOf;    // by date index: its calendar month (logDateMonth)
};

// One visitor's accesses in one part of the walk: the part's first visit,
// which an earlier part's last visit of the visitor may go on into, and the
// visit still open; the visits between them are counted as they end. Kept
// small, one per visitor a part sees: the first visit is held apart once it
// has ended, and the sums of a part's visits of one visitor fit 32 bits
// (a part holds fewer than 2^31 records).
struct ClientRun {
    Visit open;
    int64_t bytes = 0;  // the visits counted in the part (neither the first nor `open`) added up
    int32_t visits = 0, pages = 0, hits = 0;
    int32_t client = 0;
    int32_t first = kNoVisit;   // the part's first visit in the part's `firsts` once it ended, else `open`
    int32_t firstNumber = 0;    // the part's numbers of those visits, with the visits of records
    int32_t openNumber = 0;
    bool joinsEarlier = false;  // the join found the first visit going on from an earlier part's visit
};

// Each part's on cache lines of its own: a part writes it at every record.
struct alignas(kPartResultAlignment) VisitPart {
    const EngineState* state = nullptr;
    const VisitTables* tables = nullptr;
    bool failed = false;
    bool ofRecords = false;
    int32_t firstRecord = 0;
    std::vector<int32_t> runOf;  // by client: its run's index, kNoVisit before the first
    std::vector<ClientRun> runs;
    std::vector<Visit> firsts;  // the runs' first visits that ended in the part
    VisitCounts counts;
    // With the visits of records: by the part's visit number, its pages.
    std::vector<VisitPages> pages;
    int32_t* visitOfRecord = nullptr;  // the part's records' entries in the model's
};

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

void markPageTypes(const EngineState& state, std::vector<uint8_t>& pageType) {
    pageType.assign(static_cast<size_t>(state.symbols.symbolCount), 0);
    for (int32_t s = kGrammarSymbols; s < state.symbols.symbolCount; ++s) {
        const Symbol& symbol = symbolAt(state, s);
        if (symbol.kind != kFileType) continue;
        forEachPageType(state.pageTypes, [&](std::string_view entry) {
            if (sameType(entry, symbol.name)) pageType[s] = 1;
        });
    }
}

// The model's dates in symbol order, each date symbol's index among them and its month.
void indexDates(const EngineState& state, std::vector<int32_t>& dates, VisitTables& tables) {
    dates.clear();
    tables.dateIndex.assign(static_cast<size_t>(state.symbols.symbolCount), 0);
    for (int32_t s = kGrammarSymbols; s < state.symbols.symbolCount; ++s) {
        const Symbol& symbol = symbolAt(state, s);
        if (symbol.kind != kDate) continue;
        tables.dateIndex[s] = static_cast<int32_t>(dates.size());
        dates.push_back(s);
        tables.monthOf.push_back(logDateMonth(symbol.name));
    }
}

void startCounts(const EngineState& state, VisitCounts& counts, size_t dates) {
    counts = VisitCounts{};
    counts.dates.assign(dates, DateVisits{});
    counts.entries.assign(static_cast<size_t>(state.symbols.symbolCount), 0);
    counts.exits.assign(static_cast<size_t>(state.symbols.symbolCount), 0);
}

template <size_t N>
size_t classOf(const VisitClass (&classes)[N], int64_t value) {
    size_t c = 0;
    while (value >= classes[c].below) ++c;
    return c;
}

// Counts an ended visit.
void countVisit(const VisitTables& tables, VisitCounts& counts, const Visit& visit) {
    counts.visits += 1;
    counts.pages += visit.pages;
    counts.seconds += visit.length;
    if (visit.pages <= 1) counts.onePage += 1;
    const int32_t date = visit.first.date;
    const int32_t index = tables.dateIndex[static_cast<size_t>(date)];
    DateVisits& day = counts.dates[static_cast<size_t>(index)];
    day.visits += 1;
    if (visit.previousDate != date) {
        day.visitors += 1;
        const int32_t previous = visit.previousDate;
        if (previous == 0 || tables.monthOf[static_cast<size_t>(tables.dateIndex[static_cast<size_t>(previous)])] !=
                                 tables.monthOf[static_cast<size_t>(index)])
            day.monthVisitors += 1;
    }
    day.pages += visit.pages;
    day.hits += visit.hits;
    day.bytes = saturatedSum(day.bytes, visit.bytes);
    if (visit.entry != 0) counts.entries[static_cast<size_t>(visit.entry)] += 1;
    if (visit.exit != 0) counts.exits[static_cast<size_t>(visit.exit)] += 1;
    counts.lengths[classOf(kLengthClasses, visit.length)] += 1;
    counts.pageCounts[classOf(kPageClasses, visit.pages)] += 1;
}

template <class Sums>
void addUp(Sums& sums, const Visit& visit) {
    sums.visits += 1;
    sums.pages += visit.pages;
    sums.hits += visit.hits;
    sums.bytes = saturatedSum(sums.bytes, visit.bytes);
}

// The record that ends at time item `index`: a part's walk leaves its time to that item.
VisitStep stepOf(const EngineState& state, const WalkRecord& record, int32_t index) {
    return {record.date, secondsOfDay(state, record.hour, state.history.items[index]), record.source, record.search};
}

Visit openVisit(const VisitStep& step, int32_t previousDate) {
    Visit visit;
    visit.first = visit.last = step;
    visit.previousDate = previousDate;
    return visit;
}

void addAccess(const EngineState& state, const uint8_t* pageType, Visit& visit, const WalkRecord& record) {
    visit.hits += 1;
    visit.bytes = saturatedSum(visit.bytes, sizeOf(state, record.size));
    if (!pageType[record.fileType]) return;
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

// A visit of the part's records ends or its pages are known: they are kept by its number.
void keepPages(VisitPart& part, int32_t number, const Visit& visit) {
    if (part.ofRecords) part.pages[static_cast<size_t>(number)] = {visit.entry, visit.exit};
}

// The run's open visit ended with the access `step`, which opens the next one.
void nextVisit(VisitPart& part, ClientRun& run, const VisitStep& step) {
    keepPages(part, run.openNumber, run.open);
    if (run.first != kNoVisit) {
        countVisit(*part.tables, part.counts, run.open);
        addUp(run, run.open);
    } else {
        run.first = static_cast<int32_t>(part.firsts.size());
        part.firsts.push_back(run.open);
    }
    run.open = openVisit(step, run.open.first.date);
    run.openNumber = static_cast<int32_t>(part.pages.size());
    if (part.ofRecords) part.pages.emplace_back();
}

void addRecord(VisitPart& part, const WalkRecord& record, const WalkPoint& point) {
    const EngineState& state = *part.state;
    const VisitStep step = stepOf(state, record, point.index);
    int32_t& slot = part.runOf[static_cast<size_t>(record.client)];
    if (slot == kNoVisit) {
        slot = static_cast<int32_t>(part.runs.size());
        ClientRun& run = part.runs.emplace_back();
        run.client = record.client;
        // Whose visit came before is the join's to say.
        run.open = openVisit(step, kNoVisit);
        run.openNumber = run.firstNumber = static_cast<int32_t>(part.pages.size());
        if (part.ofRecords) part.pages.emplace_back();
    } else {
        ClientRun& run = part.runs[static_cast<size_t>(slot)];
        if (opensVisit(state, run.open.last, step)) {
            nextVisit(part, run, step);
        } else {
            run.open.length += staySeconds(run.open.last.seconds, step.seconds);
            run.open.last = step;
        }
    }
    ClientRun& run = part.runs[static_cast<size_t>(slot)];
    addAccess(state, part.tables->pageType.data(), run.open, record);
    if (part.visitOfRecord != nullptr) part.visitOfRecord[point.number - part.firstRecord] = run.openNumber;
}

// The run's first visit in the part: held apart once it ended, else the open one.
Visit& firstVisit(VisitPart& part, ClientRun& run) {
    return run.first != kNoVisit ? part.firsts[static_cast<size_t>(run.first)] : run.open;
}

// Joins the parts in walk order. Per visitor it keeps the activity and the
// visit still open, which a later part may go on.
class PartJoin {
public:
    PartJoin(EngineState& state, const VisitTables& tables, bool ofRecords)
        : state_(state), model_(state.visits), tables_(tables), ofRecords_(ofRecords) {}

    void add(VisitPart& part) {
        if (started_) {
            for (ClientRun& run : part.runs)
                addRun(run, firstVisit(part, run), activityOf_[static_cast<size_t>(run.client)]);
            addCounts(part.counts);
        } else {
            startFrom(part);
        }
        if (ofRecords_) numberVisits(part);
    }

    // Counts the visits still open: each visitor's last.
    void end() {
        for (size_t a = 0; a < model_.activity.size(); ++a) {
            const Visit& open = open_[a];
            Activity& activity = model_.activity[a];
            countVisit(tables_, model_.counts, open);
            addUp(activity, open);
            activity.lastDate = open.last.date;
            activity.lastSeconds = open.last.seconds;
        }
        open_ = {};
    }

private:
    // The first part's runs are the first visitors in the order of their
    // first accesses, so a run's index is its visitor's activity index: the
    // part's runs by client and its counts are taken over, not made again.
    void startFrom(VisitPart& part) {
        started_ = true;
        activityOf_ = std::move(part.runOf);
        model_.counts = std::move(part.counts);
        for (ClientRun& run : part.runs) {
            int32_t fresh = kNoVisit;
            addRun(run, firstVisit(part, run), fresh);
        }
    }

    // The run's first visit goes on from the visitor's open one, or that ends.
    // `index` is the visitor's in the model's activity, kNoVisit before its first run.
    void addRun(ClientRun& run, Visit& first, int32_t& index) {
        if (index == kNoVisit) {
            index = static_cast<int32_t>(model_.activity.size());
            model_.activity.push_back({run.client, first.first.date, first.first.seconds, 0, 0, 0, 0, 0, 0});
            first.previousDate = 0;
            open_.push_back(first);
        } else {
            Visit& open = open_[static_cast<size_t>(index)];
            run.joinsEarlier = !opensVisit(state_, open.last, first.first);
            if (run.joinsEarlier) {
                joinVisit(open, first);
            } else {
                first.previousDate = open.first.date;
                endVisit(index, open);
                open = first;
            }
        }
        Activity& activity = model_.activity[static_cast<size_t>(index)];
        activity.visits += run.visits;
        activity.pages += run.pages;
        activity.hits += run.hits;
        activity.bytes = saturatedSum(activity.bytes, run.bytes);
        if (run.first != kNoVisit) {
            Visit& open = open_[static_cast<size_t>(index)];
            endVisit(index, open);
            open = run.open;
        }
    }

    void endVisit(int32_t index, const Visit& visit) {
        countVisit(tables_, model_.counts, visit);
        addUp(model_.activity[static_cast<size_t>(index)], visit);
    }

    void addCounts(const VisitCounts& part) {
        VisitCounts& all = model_.counts;
        all.visits += part.visits;
        all.pages += part.pages;
        all.seconds += part.seconds;
        all.onePage += part.onePage;
        for (size_t d = 0; d < all.dates.size(); ++d) {
            DateVisits& to = all.dates[d];
            const DateVisits& from = part.dates[d];
            to.visits += from.visits;
            to.visitors += from.visitors;
            to.monthVisitors += from.monthVisitors;
            to.pages += from.pages;
            to.hits += from.hits;
            to.bytes = saturatedSum(to.bytes, from.bytes);
        }
        for (size_t s = 0; s < all.entries.size(); ++s) {
            all.entries[s] += part.entries[s];
            all.exits[s] += part.exits[s];
        }
        for (size_t c = 0; c < kLengthClassCount; ++c) all.lengths[c] += part.lengths[c];
        for (size_t c = 0; c < kPageClassCount; ++c) all.pageCounts[c] += part.pageCounts[c];
    }

    // The part's visits numbered among all in the order of their first
    // accesses; a first visit that goes on from an earlier part's takes its
    // number. Then the part's records get those numbers.
    void numberVisits(VisitPart& part) {
        for (const ClientRun& run : part.runs) keepPages(part, run.openNumber, run.open);
        openNumber_.resize(model_.activity.size(), kNoVisit);
        std::vector<int32_t> number(part.pages.size(), kNoVisit);
        std::vector<VisitPages>& all = model_.pagesOfVisit;
        for (const ClientRun& run : part.runs) {
            if (!run.joinsEarlier) continue;
            const int32_t earlier = openNumber_[activityIndex(run)];
            number[static_cast<size_t>(run.firstNumber)] = earlier;
            VisitPages& pages = all[static_cast<size_t>(earlier)];
            const VisitPages& later = part.pages[static_cast<size_t>(run.firstNumber)];
            if (pages.entry == 0) pages.entry = later.entry;
            if (later.exit != 0) pages.exit = later.exit;
        }
        for (size_t v = 0; v < number.size(); ++v) {
            if (number[v] != kNoVisit) continue;
            number[v] = static_cast<int32_t>(all.size());
            all.push_back(part.pages[v]);
        }
        for (const ClientRun& run : part.runs)
            openNumber_[activityIndex(run)] = number[static_cast<size_t>(run.openNumber)];
        renumbered_.push_back(std::move(number));
    }

    size_t activityIndex(const ClientRun& run) const {
        return static_cast<size_t>(activityOf_[static_cast<size_t>(run.client)]);
    }

public:
    // The numbers among all of part k's visits, by the part's numbers.
    const std::vector<int32_t>& numbers(size_t k) const { return renumbered_[k]; }

private:
    std::vector<std::vector<int32_t>> renumbered_;
    EngineState& state_;
    VisitModel& model_;
    const VisitTables& tables_;
    bool ofRecords_;
    bool started_ = false;
    std::vector<int32_t> activityOf_;  // by client: its index in the model's activity, kNoVisit before
    std::vector<int32_t> openNumber_;  // by activity index: the number of the open visit, with the visits of records
    std::vector<Visit> open_;  // by activity index: the visitor's open visit
};

// The number of records that end in a part.
int32_t recordsOf(const EngineState& state, const WalkPart& part) {
    int32_t records = 0;
    const uint8_t* codes = state.walkTable.codes.data();
    for (int32_t i = part.begin; i < part.end; ++i)
        if (actionOfCode(codes[state.history.items[i]]) == kActTime) ++records;
    return records;
}

}  // namespace

void addToVisits(VisitPart* part, const WalkRecord& record, uint8_t hidden, const WalkPoint& point) {
    if (hidden != 0 || part == nullptr || part->failed) return;
    try {
        addRecord(*part, record, point);
    } catch (const std::bad_alloc&) {
        part->failed = true;
        part->runs = {};
        part->firsts = {};
    }
}

VisitWalk::VisitWalk(EngineState& state, const std::vector<WalkPart>& parts, bool ofRecords)
    : state_(state), walkParts_(parts), ofRecords_(ofRecords) {
    VisitModel& model = state.visits;
    model = VisitModel{};
    try {
        tables_ = std::make_unique<VisitTables>();
        markPageTypes(state, tables_->pageType);
        indexDates(state, model.dates, *tables_);
        parts_.resize(parts.size());
        if (ofRecords && !parts.empty())
            model.visitOfRecord.assign(static_cast<size_t>(parts.back().record + recordsOf(state, parts.back())),
                                       kNoVisit);
    } catch (const std::bad_alloc&) {
        failed_ = true;
        model = VisitModel{};
    }
}

VisitWalk::~VisitWalk() = default;

VisitPart* VisitWalk::startPart(size_t k) {
    if (failed_) return nullptr;
    VisitPart& part = parts_[k];
    part.state = &state_;
    part.tables = tables_.get();
    part.ofRecords = ofRecords_;
    part.firstRecord = walkParts_[k].record;
    try {
        part.runOf.assign(static_cast<size_t>(state_.symbols.symbolCount), kNoVisit);
        startCounts(state_, part.counts, state_.visits.dates.size());
        if (ofRecords_) part.visitOfRecord = state_.visits.visitOfRecord.data() + part.firstRecord;
    } catch (const std::bad_alloc&) {
        part.failed = true;
    }
    return &part;
}

bool VisitWalk::finish() {
    VisitModel& model = state_.visits;
    const bool made = !failed_ && std::none_of(parts_.begin(), parts_.end(), [](const VisitPart& p) { return p.failed; });
    try {
        if (made) {
            if (parts_.empty()) startCounts(state_, model.counts, model.dates.size());
            PartJoin join(state_, *tables_, ofRecords_);
            for (VisitPart& part : parts_) {
                join.add(part);
                part.runs = {};
                part.firsts = {};
                part.counts = {};
                part.runOf = {};
            }
            join.end();
            if (ofRecords_) {
                runParts(parts_.size(), [&](size_t k) {
                    const std::vector<int32_t>& number = join.numbers(k);
                    const int32_t first = walkParts_[k].record;
                    const int32_t last = k + 1 < parts_.size() ? walkParts_[k + 1].record
                                                               : static_cast<int32_t>(model.visitOfRecord.size());
                    for (int32_t r = first; r < last; ++r) {
                        int32_t& visit = model.visitOfRecord[static_cast<size_t>(r)];
                        if (visit != kNoVisit) visit = number[static_cast<size_t>(visit)];
                    }
                });
            }
            model.ready = true;
            model.recordsReady = ofRecords_;
            parts_.clear();
            return true;
        }
    } catch (const std::bad_alloc&) {
    }
    // What was made is given back, so that the reports without visits go on.
    parts_.clear();
    model = VisitModel{};
    return false;
}

namespace {

bool cutVisits(EngineState& state, bool ofRecords) {
    const std::vector<WalkPart> walkParts = partsOfHistory(state);
    VisitWalk visits(state, walkParts, ofRecords);
    runParts(walkParts.size(), [&](size_t k) {
        VisitPart* part = visits.startPart(k);
        walkPart(state, walkParts[k], [&](const WalkRecord& record, uint8_t hidden, const WalkPoint& point) {
            addToVisits(part, record, hidden, point);
        });
    });
    return visits.finish();
}

// A walk of their own, unless `made`; a failed allocation on this thread leaves none.
bool makeVisits(EngineState& state, bool made, bool ofRecords) {
    if (made || !walkable(state)) return true;
    try {
        return cutVisits(state, ofRecords);
    } catch (const std::bad_alloc&) {
        state.visits = VisitModel{};
        return false;
    }
}

}  // namespace

bool ensureVisits(EngineState& state) { return makeVisits(state, state.visits.ready, false); }

bool ensureRecordVisits(EngineState& state) { return makeVisits(state, state.visits.recordsReady, true); }

void forgetVisits(EngineState& state) { state.visits = VisitModel{}; }

void forgetRecordVisits(EngineState& state) {
    VisitModel& model = state.visits;
    model.recordsReady = false;
    model.visitOfRecord = {};
    model.pagesOfVisit = {};
}

bool validPageTypes(const std::string& list) {
    bool valid = !list.empty();
    forEachPageType(list, [&](std::string_view entry) { valid = valid && !entry.empty(); });
    return valid && !list.ends_with(',');
}

bool ensureVisitsOfCriteria(EngineState& state) {
    if (state.walk.criteria.entry != 0 || state.walk.criteria.exit != 0) return ensureRecordVisits(state);
    forgetRecordVisits(state);
    return true;
}

int32_t visitOfRecord(const EngineState& state, int32_t number) {
    const VisitModel& model = state.visits;
    if (!model.recordsReady || number < 0 || static_cast<size_t>(number) >= model.visitOfRecord.size()) return kNoVisit;
    return model.visitOfRecord[static_cast<size_t>(number)];
}

int32_t entryOfRecord(const EngineState& state, int32_t number) {
    const int32_t visit = visitOfRecord(state, number);
    return visit == kNoVisit ? 0 : state.visits.pagesOfVisit[static_cast<size_t>(visit)].entry;
}

int32_t exitOfRecord(const EngineState& state, int32_t number) {
    const int32_t visit = visitOfRecord(state, number);
    return visit == kNoVisit ? 0 : state.visits.pagesOfVisit[static_cast<size_t>(visit)].exit;
}

const DateVisits* visitsOfDate(const VisitModel& model, int32_t date) {
    const auto at = std::lower_bound(model.dates.begin(), model.dates.end(), date);
    if (at == model.dates.end() || *at != date) return nullptr;
    return &model.counts.dates[static_cast<size_t>(at - model.dates.begin())];
}

}  // namespace quarvex
