#include "reports/history_walk.h"

#include <cstdio>
#include <string>

#include "engine/tables/filter_mark.h"
#include "reports/engine_state.h"
#include "reports/report_table.h"
#include "reports/visits.h"
#include "reports/walk_table.h"

namespace quarvex {

namespace {

// Hidden bits of the current record, one per kind of field that can hide it.
enum HiddenBit : uint8_t {
    kHiddenClient = 1 << 0,
    kHiddenUser = 1 << 1,
    kHiddenCode = 1 << 2,
    kHiddenFile = 1 << 3,
    kHiddenAgent = 1 << 4,
    kHiddenRobot = 1 << 5,
    kHiddenSite = 1 << 6,
};

struct CriterionColumn {
    int32_t HistoryCriteria::*criterion;
    int32_t WalkRecord::*field;
};

// In CriterionField order; both top-level criteria compare with topLevel.
constexpr CriterionColumn kCriterionColumns[kCriterionCount] = {
    {&HistoryCriteria::date, &WalkRecord::date},
    {&HistoryCriteria::file, &WalkRecord::file},
    {&HistoryCriteria::fileType, &WalkRecord::fileType},
    {&HistoryCriteria::code, &WalkRecord::code},
    {&HistoryCriteria::client, &WalkRecord::client},
    {&HistoryCriteria::domain, &WalkRecord::domain},
    {&HistoryCriteria::domType, &WalkRecord::topLevel},
    {&HistoryCriteria::country, &WalkRecord::topLevel},
    {&HistoryCriteria::user, &WalkRecord::user},
    {&HistoryCriteria::source, &WalkRecord::source},
    {&HistoryCriteria::newsGroup, &WalkRecord::newsGroup},
    {&HistoryCriteria::search, &WalkRecord::search},
    {&HistoryCriteria::agent, &WalkRecord::agent},
    {&HistoryCriteria::browser, &WalkRecord::browser},
    {&HistoryCriteria::system, &WalkRecord::system},
    {&HistoryCriteria::robot, &WalkRecord::robot},
    {&HistoryCriteria::entry, &WalkRecord::entry},
    {&HistoryCriteria::exit, &WalkRecord::exit},
    {&HistoryCriteria::site, &WalkRecord::site},
};

// Clears `bit`, then sets it when filtering is on and the rule holds.
inline void setHidden(const EngineState& state, uint8_t& hidden, uint8_t bit, bool rule) {
    hidden = static_cast<uint8_t>(hidden & ~bit);
    if (state.filterOn && rule) hidden = static_cast<uint8_t>(hidden | bit);
}

inline bool hides(const EngineState& state, int32_t item) { return (state.walkTable.codes[item] & kCodeHides) != 0; }
inline bool marked(const EngineState& state, int32_t symbol) {
    return (state.walkTable.codes[symbol] & kCodeMarked) != 0;
}

// The agent of record number `r`, which ends now: its items, and whether it
// hides the record (filtered, or a robot while robots are hidden whatever the filter).
void agentFields(const EngineState& state, WalkRecord& record, uint8_t& hidden, int32_t r) {
    static const AgentEntry kNoAgent;
    const AgentTable& agents = state.agents;
    const bool known = r >= 0 && r < agents.recordCount;
    const int32_t e = known ? agents.recordAgents[r] : 0;
    const AgentEntry& entry = known ? agents.entries[e] : kNoAgent;
    const uint8_t bits = known ? state.walkTable.agents[e] : 0;
    record.agent = entry.agent;
    record.browser = entry.browser;
    record.system = entry.system;
    record.robot = entry.robot;
    record.robotAgent = entry.isRobot;
    record.robotClass = entry.robotClass;
    setHidden(state, hidden, kHiddenAgent, (bits & kAgentMarked) != 0);
    hidden = static_cast<uint8_t>(hidden & ~kHiddenRobot);
    if ((bits & kAgentHidden) != 0) hidden = static_cast<uint8_t>(hidden | kHiddenRobot);
}

// The site of record number `r`, which ends now, and whether it hides the
// record (filtered); false when the record lies outside the chosen sites.
bool siteFields(const EngineState& state, WalkRecord& record, uint8_t& hidden, int32_t r) {
    record.site = siteItemOf(state.sites, r);
    const uint8_t code = state.walkTable.codes[record.site];
    setHidden(state, hidden, kHiddenSite, (code & kCodeMarked) != 0);
    return state.chosenSites.empty() || (code & kCodeChosen) != 0;
}

// A record whose referrer or visitor carries the filter mark has no phrase,
// as the loader records it when the mark came from the filter list file:
// a log then gives the same searches whether its filter was read or made.
bool searchMasked(const EngineState& state, const WalkRecord& record) {
    // A client's own mark bit says whether it, its domain or its top level carries the mark.
    return marked(state, record.source) || hides(state, record.client);
}

// End of a record: the work of the walk's user, for a record inside the
// period. A record that the length limit cut is ended again by the continuation.
void timeAction(EngineState& state, int32_t index) {
    HistoryWalk& walk = state.walk;
    const bool inPeriod = endRecord(state, walk.current, walk.hidden, walk.phrase, walk.record, index);
    if (inPeriod && walk.user) walk.user->recordEnd(state, index);
    if (!walk.limitReached) walk.record += 1;
}

}  // namespace

void stopAtLimit(EngineState& state, int32_t index) {
    state.walk.resumeIndex = index;
    std::snprintf(state.walk.line, sizeof state.walk.line,
                  "* Length limit reached at %d lines, double click here to see more ...",
                  static_cast<int>(state.lengthSetting));
    addLine(state, state.walk.line);
}

void clearCriteria(EngineState& state) { state.walk.criteria = HistoryCriteria{}; }

int32_t& criterion(HistoryCriteria& criteria, CriterionField field) {
    return criteria.*kCriterionColumns[field].criterion;
}

bool recordMatches(const EngineState& state) { return recordMatches(state.walk.criteria, state.walk.current); }

bool recordMatches(const HistoryCriteria& criteria, const WalkRecord& record) {
    for (const CriterionColumn& column : kCriterionColumns) {
        const int32_t wanted = criteria.*column.criterion;
        if (wanted != 0 && wanted != record.*column.field) return false;
    }
    return true;
}

CriterionField historyCriterion(int reportNumber) {
    return isReportNumber(reportNumber) ? kReports[reportNumber].criterion : kCritNone;
}

int reportNumberOfKind(int kind) {
    for (int n = 0; n < kReportCount; ++n)
        if (kReports[n].kind == kind && kReports[n].criterion != kCritNone) return n;
    return -1;
}

namespace {

// The kind of the items whose histories take criterion `field`, 0 for kCritNone.
int kindOfCriterion(CriterionField field) {
    for (const ReportRow& row : kReports)
        if (field != kCritNone && row.criterion == field) return row.kind;
    return 0;
}

int32_t keyedItemNamed(EngineState& state, const char* name, int kind) {
    std::string key{static_cast<char>(kAgentKeyMark), agentKeyLetter(kind)};
    key += name;
    const auto* start = reinterpret_cast<const unsigned char*>(key.data());
    const int32_t s = lookup(state, start, start + key.size());
    return s >= 0 && symbolAt(state, s).kind == kind ? s : -1;
}

}  // namespace

int32_t itemNamed(EngineState& state, const char* name, int kind) {
    if (name == nullptr || !state.symbols.entries) return -1;
    if (isKeyedKind(kind)) return keyedItemNamed(state, name, kind);
    const int32_t s = lookupText(state, name);
    if (kind != 0 || (s >= kGrammarSymbols && symbolAt(state, s).kind != 0)) return s;
    for (int keyedKind = kFirstKeyedKind; keyedKind <= kLastKeyedKind; ++keyedKind)
        if (const int32_t item = keyedItemNamed(state, name, keyedKind); item >= 0) return item;
    return s;
}

int32_t symbolOfName(EngineState& state, const char* name, int32_t fallback, CriterionField field) {
    const int32_t found = itemNamed(state, name, kindOfCriterion(field));
    if (found >= 0) return found;
    return (fallback > 0 && fallback < state.symbols.symbolCount) ? fallback : 0;
}

int reportNumberOfName(EngineState& state, const char* name) {
    const int32_t symbol = symbolOfName(state, name, 0);
    // The grammar symbols share names with no field value.
    if (symbol < kGrammarSymbols) return -1;
    return reportNumberOfKind(symbolAt(state, symbol).kind);
}

bool isFiltered(const EngineState& state, int32_t symbol) {
    return symbol > 0 && isMarked(symbolAt(state, symbol).count);
}

bool isReal(const EngineState& state, int32_t symbol) { return symbol > 0 && !isPlaceholder(state, symbol); }

WalkAction walkActionOf(const EngineState& state, int32_t item) {
    const int kind = symbolAt(state, item).kind;
    return kind < 0 || kind >= kGrammarSymbols ? kNoAction : state.walkHandler[kind];
}

WalkAction itemAction(const EngineState& state, int32_t item) { return actionOfCode(state.walkTable.codes[item]); }

void applyWalkItem(const EngineState& state, WalkRecord& record, uint8_t& hidden, int32_t& phrase, WalkAction action,
                   int32_t item) {
    const std::vector<ItemLinks>& links = state.walkTable.links;
    switch (action) {
        case kActClient:
        case kActAddress:
            record.client = item;
            record.domain = links[item].group;
            record.topLevel = links[item].topLevel;
            setHidden(state, hidden, kHiddenClient, hides(state, item));
            break;
        case kActUser:
            record.user = item;
            setHidden(state, hidden, kHiddenUser, hides(state, item));
            break;
        case kActDate: record.date = item; break;
        case kActHour: record.hour = item; break;
        case kActFile:
            record.file = item;
            record.fileType = links[item].group;
            setHidden(state, hidden, kHiddenFile, hides(state, item));
            break;
        case kActCode:
            record.code = item;
            setHidden(state, hidden, kHiddenCode, hides(state, item));
            break;
        case kActSize: record.size = item; break;
        case kActSource:
            // A link from one of the site's own names is no referral.
            if ((state.walkTable.codes[item] & kCodeOwnName) != 0) item = state.symbols.placeholders[kSource];
            record.source = item;
            record.newsGroup = links[item].group;
            break;
        case kActSearch: phrase = item; break;
        default: break;
    }
}

bool endRecord(const EngineState& state, WalkRecord& record, uint8_t& hidden, int32_t phrase, int32_t number,
               int32_t index) {
    agentFields(state, record, hidden, number);
    const bool siteChosen = siteFields(state, record, hidden, number);
    record.search = searchMasked(state, record) ? state.symbols.placeholders[kSearch] : phrase;
    // Only a walk by the visits' pages needs them (the visits are made before it).
    const HistoryCriteria& criteria = state.walk.criteria;
    if (criteria.entry != 0) record.entry = entryOfRecord(state, number);
    if (criteria.exit != 0) record.exit = exitOfRecord(state, number);
    return siteChosen && (!state.period.active || recordInPeriod(state, record, index));
}

void runWalkAction(EngineState& state, int32_t index) {
    const int32_t item = state.history.items[index];
    const WalkAction action = itemAction(state, item);
    if (action == kActTime) {
        timeAction(state, index);
        return;
    }
    applyWalkItem(state, state.walk.current, state.walk.hidden, state.walk.phrase, action, item);
}

void walkHistory(EngineState& state, int32_t start, const WalkUser& user) {
    HistoryWalk& walk = state.walk;
    walk.user = &user;
    buildWalkTable(state);
    const int32_t from = walk.resumeIndex != 0 ? walk.resumeIndex : start;
    if (from == state.history.walkStart) {
        walk.current = WalkRecord{};
        walk.hidden = 0;
        walk.record = 0;
        walk.phrase = 0;
    }
    bool stopped = false;
    // Item 0 is never used; itemCount is the next free one.
    for (int32_t i = from < 1 ? 1 : from; i < state.history.itemCount; ++i) {
        runWalkAction(state, i);
        if (walk.limitReached) {
            stopAtLimit(state, i);
            stopped = true;
            break;
        }
    }
    if (!stopped) walk.resumeIndex = 0;
}

void finishWalk(EngineState& state) {
    const WalkUser* user = state.walk.user;
    if (user && user->walkEnd) user->walkEnd(state);
}

bool walkable(const EngineState& state) {
    return state.symbols.entries != nullptr && state.history.items != nullptr;
}

}  // namespace quarvex
