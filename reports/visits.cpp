#include "reports/visits.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "engine/base/saturating.h"
#include "engine/tables/filter_mark.h"
#include "reports/engine_state.h"
#include "reports/parallel_walk.h"
#include "reports/period.h"
#include "reports/summary_reports.h"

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

// What the cut looks up, made before the walk and read by every part. The
// parts keep their visitors and count their pages by dense indices, so that
// what a part holds grows with the log's visitors and files, not its symbols.
struct VisitTables {
    std::vector<uint8_t> pageType;  // by symbol: 1 for a file type that is a page's
    // By symbol: a date's index in the model's dates, a visitor's (client or
    // address) among the visitors and a file's in the model's files. Others
    // have 0, which for visitors and files is symbol 0's: the walk gives a
    // record's client and file only such symbols, or 0 before the first.
    std::vector<int32_t> indexOf;
    std::vector<int32_t> monthOf;  // by date index: its calendar month (logDateMonth)
    std::vector<int32_t> clients;  // by visitor index: its symbol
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
    int32_t client = 0;         // the visitor index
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
    std::vector<int32_t> runOf;  // by visitor index: its run's index, kNoVisit before the first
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

bool isPageType(const EngineState& state, const Symbol& symbol) {
    bool page = false;
    forEachPageType(state.pageTypes, [&](std::string_view entry) { page = page || sameType(entry, symbol.name); });
    return page;
}

// One pass over the symbols: the page types, and the dates, visitors and
// files in symbol order with their indices.
void makeTables(const EngineState& state, VisitModel& model, VisitTables& tables) {
    const auto symbols = static_cast<size_t>(state.symbols.symbolCount);
    tables.pageType.assign(symbols, 0);
    tables.indexOf.assign(symbols, 0);
    model.dates.clear();
    model.files.assign(1, 0);
    tables.clients.assign(1, 0);
    for (int32_t s = kGrammarSymbols; s < state.symbols.symbolCount; ++s) {
        const Symbol& symbol = symbolAt(state, s);
        int32_t& index = tables.indexOf[static_cast<size_t>(s)];
        switch (symbol.kind) {
            case kFileType: tables.pageType[static_cast<size_t>(s)] = isPageType(state, symbol) ? 1 : 0; break;
            case kDate:
                index = static_cast<int32_t>(model.dates.size());
                model.dates.push_back(s);
                tables.monthOf.push_back(logDateMonth(symbol.name));
                break;
            case kClient:
            case kAddress:
                index = static_cast<int32_t>(tables.clients.size());
                tables.clients.push_back(s);
                break;
            case kFile:
                index = static_cast<int32_t>(model.files.size());
                model.files.push_back(s);
                break;
            default: break;
        }
    }
}

void startCounts(const VisitModel& model, VisitCounts& counts) {
    counts = VisitCounts{};
    counts.dates.assign(model.dates.size(), DateVisits{});
    counts.entries.assign(model.files.size(), 0);
    counts.exits.assign(model.files.size(), 0);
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
    const int32_t index = tables.indexOf[static_cast<size_t>(date)];
    DateVisits& day = counts.dates[static_cast<size_t>(index)];
    day.visits += 1;
    if (visit.previousDate != date) {
        day.visitors += 1;
        const int32_t previous = visit.previousDate;
        if (previous == 0 || tables.monthOf[static_cast<size_t>(tables.indexOf[static_cast<size_t>(previous)])] !=
                                 tables.monthOf[static_cast<size_t>(index)])
            day.monthVisitors += 1;
    }
    day.pages += visit.pages;
    day.hits += visit.hits;
    day.bytes = saturatedSum(day.bytes, visit.bytes);
    // A visit without a page counts at file index 0, which no report shows.
    counts.entries[static_cast<size_t>(tables.indexOf[static_cast<size_t>(visit.entry)])] += 1;
    counts.exits[static_cast<size_t>(tables.indexOf[static_cast<size_t>(visit.exit)])] += 1;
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
    const int32_t client = part.tables->indexOf[static_cast<size_t>(record.client)];
    int32_t& slot = part.runOf[static_cast<size_t>(client)];
    if (slot == kNoVisit) {
        slot = static_cast<int32_t>(part.runs.size());
        ClientRun& run = part.runs.emplace_back();
        run.client = client;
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

// Piece k's range of [0, count) cut into `pieces` ranges of near-equal size.
struct Piece {
    size_t begin, end;
};
Piece pieceOf(size_t k, size_t pieces, size_t count) { return {count * k / pieces, count * (k + 1) / pieces}; }

// Joins the parts in walk order, on the walk's threads. A visitor's runs are
// joined part after part by that visitor alone, so the visitors are shared
// out in ranges, and each range counts the visits that end at its joins into
// a part's counts of its own; then the parts' counts are added up by ranges
// of files. Sums that stop at the largest value do not depend on the order,
// so the counts and the visitors' activity (in the order of their first
// accesses) are those of one walk.
class PartJoin {
public:
    PartJoin(EngineState& state, const VisitTables& tables, std::vector<VisitPart>& parts, bool ofRecords)
        : state_(state), model_(state.visits), tables_(tables), parts_(parts), ofRecords_(ofRecords) {}

    // Throws bad_alloc, on this thread or a part's.
    void join() {
        findFirstParts();
        orderVisitors();
        onPieces(tables_.clients.size(),
                 [&](size_t k, Piece visitors) { joinVisitors(visitors, parts_[k].counts); });
        addUpCounts();
        if (ofRecords_)
            for (VisitPart& part : parts_) numberVisits(part);
    }

    // The numbers among all of part k's visits, by the part's numbers.
    const std::vector<int32_t>& numbers(size_t k) const { return renumbered_[k]; }

private:
    // Runs work(k, piece) on each part's thread over piece k of [0, count).
    template <class Work>
    void onPieces(size_t count, Work&& work) {
        runParts(parts_.size(), [&](size_t k) { work(k, pieceOf(k, parts_.size(), count)); });
    }

    void findFirstParts() {
        firstPart_.assign(tables_.clients.size(), kNoVisit);
        onPieces(tables_.clients.size(), [&](size_t, Piece visitors) {
            for (size_t c = visitors.begin; c < visitors.end; ++c) {
                for (size_t k = 0; k < parts_.size(); ++k) {
                    if (parts_[k].runOf[c] == kNoVisit) continue;
                    firstPart_[c] = static_cast<int32_t>(k);
                    break;
                }
            }
        });
    }

    // The visitors whose first access is in part k come after those of the
    // parts before, in the order of the part's runs.
    void orderVisitors() {
        std::vector<int32_t> first(parts_.size(), 0);
        runParts(parts_.size(), [&](size_t k) {
            first[k] = static_cast<int32_t>(std::count_if(parts_[k].runs.begin(), parts_[k].runs.end(),
                                                          [&](const ClientRun& run) { return opensVisitor(k, run); }));
        });
        int32_t visitors = 0;
        for (int32_t& start : first) visitors += std::exchange(start, visitors);
        model_.activity.resize(static_cast<size_t>(visitors));
        activityOf_.assign(tables_.clients.size(), kNoVisit);
        runParts(parts_.size(), [&](size_t k) {
            int32_t next = first[k];
            for (const ClientRun& run : parts_[k].runs)
                if (opensVisitor(k, run)) activityOf_[static_cast<size_t>(run.client)] = next++;
        });
    }

    bool opensVisitor(size_t k, const ClientRun& run) const {
        return firstPart_[static_cast<size_t>(run.client)] == static_cast<int32_t>(k);
    }

    // Each visitor's runs in walk order: a run's first visit goes on from the
    // visitor's visit still open, or that one ends; the last open one ends too.
    void joinVisitors(Piece visitors, VisitCounts& counts) {
        for (size_t c = visitors.begin; c < visitors.end; ++c) {
            if (c + kVisitJoinFetchAhead < visitors.end) fetchRuns(c + kVisitJoinFetchAhead);
            const int32_t firstPart = firstPart_[c];
            if (firstPart == kNoVisit) continue;
            Activity& activity = model_.activity[static_cast<size_t>(activityOf_[c])];
            activity.client = tables_.clients[c];
            Visit open;
            for (auto k = static_cast<size_t>(firstPart); k < parts_.size(); ++k) {
                VisitPart& part = parts_[k];
                const int32_t slot = part.runOf[c];
                if (slot == kNoVisit) continue;
                ClientRun& run = part.runs[static_cast<size_t>(slot)];
                Visit first = firstVisit(part, run);
                if (k == static_cast<size_t>(firstPart)) {
                    activity.firstDate = first.first.date;
                    activity.firstSeconds = first.first.seconds;
                    first.previousDate = 0;
                    open = first;
                } else {
                    addRun(counts, activity, run, open, first);
                }
                activity.visits += run.visits;
                activity.pages += run.pages;
                activity.hits += run.hits;
                activity.bytes = saturatedSum(activity.bytes, run.bytes);
                if (run.first != kNoVisit) {
                    endVisit(counts, activity, open);
                    open = run.open;
                }
            }
            endVisit(counts, activity, open);
            activity.lastDate = open.last.date;
            activity.lastSeconds = open.last.seconds;
        }
    }

    void fetchRuns(size_t visitor) const {
        for (const VisitPart& part : parts_) {
            const int32_t slot = part.runOf[visitor];
            if (slot != kNoVisit) fetchAhead(&part.runs[static_cast<size_t>(slot)]);
        }
        const int32_t activity = activityOf_[visitor];
        if (activity != kNoVisit) fetchAhead(&model_.activity[static_cast<size_t>(activity)]);
    }

    // A later part's first visit of a visitor goes on from the visitor's open one, or that ends.
    void addRun(VisitCounts& counts, Activity& activity, ClientRun& run, Visit& open, Visit& first) const {
        const bool joins = !opensVisit(state_, open.last, first.first);
        if (ofRecords_) run.joinsEarlier = joins;
        if (joins) {
            joinVisit(open, first);
        } else {
            first.previousDate = open.first.date;
            endVisit(counts, activity, open);
            open = first;
        }
    }

    void endVisit(VisitCounts& counts, Activity& activity, const Visit& visit) const {
        countVisit(tables_, counts, visit);
        addUp(activity, visit);
    }

    // The parts' counts added into the first part's, which become the model's.
    void addUpCounts() {
        VisitCounts& all = parts_.front().counts;
        for (size_t k = 1; k < parts_.size(); ++k) addTotals(all, parts_[k].counts);
        onPieces(all.entries.size(), [&](size_t, Piece files) {
            for (size_t k = 1; k < parts_.size(); ++k) {
                const VisitCounts& part = parts_[k].counts;
                for (size_t f = files.begin; f < files.end; ++f) {
                    all.entries[f] += part.entries[f];
                    all.exits[f] += part.exits[f];
                }
            }
        });
        model_.counts = std::move(all);
    }

    // All but the pages'.
    static void addTotals(VisitCounts& all, const VisitCounts& part) {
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

    EngineState& state_;
    VisitModel& model_;
    const VisitTables& tables_;
    std::vector<VisitPart>& parts_;
    bool ofRecords_;
    std::vector<int32_t> firstPart_;   // by visitor index: the first part with a run of the visitor, kNoVisit for none
    std::vector<int32_t> activityOf_;  // by visitor index: its index in the model's activity
    std::vector<int32_t> openNumber_;  // by activity index: the number of the open visit, with the visits of records
    std::vector<std::vector<int32_t>> renumbered_;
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
        makeTables(state, model, *tables_);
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
        part.runOf.assign(tables_->clients.size(), kNoVisit);
        startCounts(state_.visits, part.counts);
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
            PartJoin join(state_, *tables_, parts_, ofRecords_);
            if (parts_.empty()) {
                startCounts(model, model.counts);
            } else {
                join.join();
            }
            parts_.clear();
            if (ofRecords_) {
                runParts(walkParts_.size(), [&](size_t k) {
                    const std::vector<int32_t>& number = join.numbers(k);
                    const int32_t first = walkParts_[k].record;
                    const int32_t last = k + 1 < walkParts_.size() ? walkParts_[k + 1].record
                                                                   : static_cast<int32_t>(model.visitOfRecord.size());
                    for (int32_t r = first; r < last; ++r) {
                        int32_t& visit = model.visitOfRecord[static_cast<size_t>(r)];
                        if (visit != kNoVisit) visit = number[static_cast<size_t>(visit)];
                    }
                });
            }
            model.ready = true;
            model.recordsReady = ofRecords_;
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
