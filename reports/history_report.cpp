#include "reports/history_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "engine/tables/symbol_table.h"
#include "output/report_sink.h"
#include "reports/item_kinds.h"
#include "reports/number_format.h"
#include "reports/parallel_walk.h"
#include "reports/visits.h"

namespace quarvex {

namespace {

constexpr int32_t kProgressAccesses = 50;
constexpr int32_t kRepaintLine = 101;

const char* nameOf(const EngineState& state, int32_t symbol) { return symbolAt(state, symbol).name; }
int32_t valueOf(const EngineState& state, int32_t symbol) { return symbolAt(state, symbol).link; }

// Formats into the walk's line buffer, cutting what does not fit, and adds the line with its tag.
#if defined(__GNUC__)
__attribute__((format(printf, 3, 4)))
#endif
void writeTaggedLine(EngineState& state, int32_t tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(state.walk.line, sizeof state.walk.line, format, args);
    va_end(args);
    state.sink->addTaggedLine(state.walk.line, tag);
}

// Every visit and access line counts towards the length limit; the first page is shown early.
void countLine(EngineState& state) {
    state.walk.linesWritten += 1;
    if (state.walk.linesWritten == kRepaintLine) state.sink->repaint();
}

// Same client and date, and not back from a new outside site with a new
// phrase: the rule of the visits (a stay too long to show has cleared lastClient).
bool visitGoesOn(const EngineState& state) {
    const HistoryWalk& walk = state.walk;
    const WalkRecord& access = walk.pending;
    if (access.client != walk.lastClient || access.date != walk.lastDate) return false;
    return !backFromNewSite(state, {walk.lastDate, 0, walk.lastSource, walk.lastSearch},
                            {access.date, 0, access.source, access.search});
}

// Writes the header lines of a new visit; false when the limit stopped the report first.
bool writeVisitHeader(EngineState& state, bool mayStop) {
    HistoryWalk& walk = state.walk;
    const WalkRecord& access = walk.pending;
    addLine(state, " ");
    countLine(state);
    if (mayStop && walk.linesWritten > state.lengthSetting) {
        walk.limitReached = true;
        return false;
    }
    writeTaggedLine(state, kHeaderTag, "%s  %s  %s", nameOf(state, access.date), nameOf(state, access.client),
                    access.robotAgent ? "robot  " : "");
    countLine(state);
    walk.visits += 1;
    if (!shownSource(state, access.source)) return true;
    writeTaggedLine(state, kHeaderTag, "             %s  ", nameOf(state, access.source));
    countLine(state);
    if (shownSearch(state, access.search)) {
        writeTaggedLine(state, kHeaderTag, "             %s  ", nameOf(state, access.search));
        countLine(state);
    }
    return true;
}

void noteAccess(EngineState& state) {
    HistoryWalk& walk = state.walk;
    walk.accessCount += 1;
    if (walk.accessCount % kProgressAccesses != 0 || walk.expectedCount == 0) return;
    const int64_t position = int64_t{walk.accessCount} * 101 / walk.expectedCount;
    state.sink->setProgress(position > INT32_MAX ? INT32_MAX : static_cast<int>(position));
}

// Room for any "%2d:%02d" the compiler can imagine; a shown stay has five characters.
constexpr size_t kStaySize = 24;

// Seconds from the pending access to the current one; kLongestStay when
// unknown (another visitor, another day, or no next access).
int32_t pendingStay(const EngineState& state) {
    const WalkRecord& from = state.walk.pending;
    const WalkRecord& to = state.walk.current;
    if (from.client != to.client || from.date != to.date || to.time == 0) return kLongestStay;
    return staySeconds(secondsOfDay(state, from.hour, from.time), secondsOfDay(state, to.hour, to.time));
}

// The stay of `seconds` into `stay`; false when it is too long to be a stay.
bool formatStay(int32_t seconds, char (&stay)[kStaySize]) {
    if (seconds >= kLongestStay) {
        std::snprintf(stay, sizeof stay, "?????");
        return false;
    }
    std::snprintf(stay, sizeof stay, "%2d:%02d", seconds / 60, seconds % 60);
    return true;
}

void rememberVisit(HistoryWalk& walk, bool stayKnown) {
    const WalkRecord& access = walk.pending;
    walk.lastDate = access.date;
    walk.lastClient = stayKnown ? access.client : 0;
    walk.lastSource = access.source;
    walk.lastSearch = access.search;
}

// The structured form of an access: every field of its record, the stay in
// seconds, the date, search phrase and user name as the other items name them.
void addAccessItem(EngineState& state, const char* user, int32_t seconds, bool stayKnown) {
    const WalkRecord& access = state.walk.pending;
    char time[kStaySize];
    std::snprintf(time, sizeof time, "%02d%s", valueOf(state, access.hour), nameOf(state, access.time));
    const std::string date = machineName(kDate, nameOf(state, access.date));
    const std::string search = shownSearch(state, access.search) ? machineName(kSearch, nameOf(state, access.search)) : "";
    const std::string userName = machineName(kUserName, user);
    const ItemField fields[] = {
        numberField("visit", state.walk.visits),
        textField("date", date.c_str()),
        textField("time", time),
        stayKnown ? numberField("stay", seconds) : absentField("stay"),
        textField("client", nameOf(state, access.client)),
        shownSource(state, access.source) ? textField("referrer", nameOf(state, access.source))
                                          : absentField("referrer"),
        shownSearch(state, access.search) ? textField("search", search.c_str()) : absentField("search"),
        textField("status", nameOf(state, access.code)),
        numberField("size", valueOf(state, access.size)),
        textField("file", nameOf(state, access.file)),
        user[0] ? textField("user", userName.c_str()) : absentField("user"),
    };
    state.sink->addItem({"access", fields, static_cast<int>(std::size(fields)), false});
}

void writeAccessLine(EngineState& state) {
    const WalkRecord& access = state.walk.pending;
    char stay[kStaySize];
    const int32_t seconds = pendingStay(state);
    const bool stayKnown = formatStay(seconds, stay);
    const char* user = isReal(state, access.user) ? nameOf(state, access.user) : "";
    writeTaggedLine(state, kAccessTag, "             %02d%s %s  %s%9s  %s  %s  ", valueOf(state, access.hour),
              nameOf(state, access.time), stay, nameOf(state, access.code), nameOf(state, access.size),
              nameOf(state, access.file), user);
    countLine(state);
    addAccessItem(state, user, seconds, stayKnown);
    rememberVisit(state.walk, stayKnown);
}

void writeOwnDomainMessage(EngineState& state) {
    addLine(state, " ");
    addLine(state, " Cannot show history for your domain name. ");
    addLine(state, " ");
}

// A continued run keeps resumeIndex, accessCount, current and pending as the cut run left them.
void startRun(EngineState& state) {
    HistoryWalk& walk = state.walk;
    walk.hidden = 0;
    walk.lastDate = walk.lastClient = walk.lastSource = walk.lastSearch = 0;
    walk.linesWritten = 0;
    walk.limitReached = false;
    walk.mode = kHistoryMode;
    if (state.continued) return;
    walk.visits = 0;
    walk.resumeIndex = 0;
    walk.accessCount = 0;
    walk.hasPending = false;
}

// The accesses and visits written; a history the length limit cut says so.
void addHistoryTotal(const EngineState& state) {
    const ItemField fields[] = {numberField("items", state.walk.accessCount), numberField("visits", state.walk.visits),
                                flagField("truncated", state.walk.limitReached)};
    state.sink->addItem({"total", fields, static_cast<int>(std::size(fields)), true});
}

// The first two lines; a fresh report's second line becomes its total at the end.
void writeOpening(EngineState& state) {
    addLine(state, " ");
    addLine(state, state.continued ? " Continued from previous history report ... " : " ");
}

void writeClosing(EngineState& state) {
    if (!state.continued) {
        std::snprintf(state.walk.line, sizeof state.walk.line, "Total number of %s = %s ", "hits",
                      formatGrouped(state.walk.accessCount));
        state.sink->replaceLine(1, state.walk.line);
    }
    addHistoryTotal(state);
    addLine(state, " ");
    addLine(state, "/*----------------- End of History Report -----------------*/ ");
    addLine(state, " ");
}

}  // namespace

void printPendingAccess(EngineState& state, bool mayStop) {
    if (!visitGoesOn(state) && !writeVisitHeader(state, mayStop)) return;
    noteAccess(state);
    writeAccessLine(state);
}

namespace {

void historyTime(EngineState& state, int32_t index) {
    HistoryWalk& walk = state.walk;
    if (walk.hidden != 0 || !recordMatches(state)) return;
    walk.current.time = state.history.items[index];
    if (walk.hasPending) {
        printPendingAccess(state, true);
        // The access stays pending: the continuation prints it first.
        if (walk.limitReached) return;
    }
    walk.pending = walk.current;
    walk.hasPending = true;
}

void finishHistoryWalk(EngineState& state) {
    HistoryWalk& walk = state.walk;
    if (!walk.hasPending || walk.limitReached) return;
    walk.current.time = 0;
    // The last access is written even past the limit: no later item could
    // resume it, so a cut here would lose it with no way to continue.
    printPendingAccess(state, false);
}

constexpr WalkUser kHistoryUser{historyTime, finishHistoryWalk};

// A record the history shows, as a part of the walk ended it.
struct HistoryMatch {
    WalkPoint point;
    WalkRecord record;
};

// The records of each part that the history shows, in order. A part keeps at
// most a length limit's worth of them, `full` when it had more: records
// enough to reach the limit, unless visits too long for a header line hold
// them. Each part's on cache lines of its own: a part writes it at every match.
struct alignas(kPartResultAlignment) PartMatches {
    std::vector<HistoryMatch> matches;
    bool full = false;
};

size_t matchesKept(const EngineState& state) {
    return static_cast<size_t>(std::clamp<int64_t>(int64_t{state.lengthSetting} + 2, 2, kMostHistoryMatches));
}

std::vector<PartMatches> findMatches(EngineState& state) {
    const std::vector<WalkPart> parts = partsOfHistory(state);
    std::vector<PartMatches> found(parts.size());
    const HistoryCriteria& criteria = state.walk.criteria;
    const size_t kept = matchesKept(state);
    runParts(parts.size(), [&](size_t k) {
        PartMatches& part = found[k];
        walkPart(state, parts[k], [&](const WalkRecord& record, uint8_t hidden, const WalkPoint& point) {
            if (hidden != 0 || part.full || !recordMatches(criteria, record)) return;
            if (part.matches.size() == kept) part.full = true;
            else part.matches.push_back({point, record});
        });
    });
    return found;
}

// Puts the walk where it is after the record of `match`, as a walk on one
// thread leaves it there: a shown record has no hidden bit.
void placeWalk(HistoryWalk& walk, const HistoryMatch& match) {
    walk.current = match.record;
    walk.hidden = 0;
    walk.phrase = match.point.phrase;
    walk.record = match.point.number;
}

// The history of a fresh run: the parts of the walk find the records on
// their threads, and they are written here in order. After a part that had
// more than it kept, the walk goes on on this thread from its last kept record.
void walkMatches(EngineState& state) {
    HistoryWalk& walk = state.walk;
    walk.user = &kHistoryUser;
    walk.resumeIndex = 0;
    for (const PartMatches& part : findMatches(state)) {
        for (const HistoryMatch& match : part.matches) {
            placeWalk(walk, match);
            historyTime(state, match.point.index);
            if (walk.limitReached) {
                stopAtLimit(state, match.point.index);
                return;
            }
        }
        if (part.full) {
            walk.record += 1;
            walk.resumeIndex = part.matches.back().point.index + 1;
            walkHistory(state, state.history.walkStart, kHistoryUser);
            return;
        }
    }
}

}  // namespace

void runHistory(EngineState& state, CriterionField field, const char* name, int32_t fallback,
                bool resetCriteria) {
    HistoryWalk& walk = state.walk;
    if (resetCriteria) clearCriteria(state);
    const int32_t item = symbolOfName(state, name, fallback, field);
    criterion(walk.criteria, field) = item;
    if (!ensureVisitsOfCriteria(state)) {
        addLine(state, kNoVisitMemory);
        return;
    }
    walk.expectedCount = magnitude(symbolAt(state, item).count);
    if (field == kCritSource && item != 0 && item == state.ownSiteSource) {
        writeOwnDomainMessage(state);
    } else {
        startRun(state);
        writeOpening(state);
        if (state.continued) walkHistory(state, state.history.walkStart, kHistoryUser);
        else walkMatches(state);
        finishWalk(state);
        if (!walk.limitReached) writeClosing(state);
        else addHistoryTotal(state);
    }
    state.lineBuffer[0] = 0;
}

bool showHistory(EngineState& state, int selector, const char* name, int32_t fallback,
                 bool resetCriteria) {
    if (!walkable(state)) return false;
    if (selector == kSelectByName) selector = reportNumberOfName(state, name);
    const CriterionField field = historyCriterion(selector);
    if (field == kCritNone) return false;
    runHistory(state, field, name, fallback, resetCriteria);
    return true;
}

}  // namespace quarvex
