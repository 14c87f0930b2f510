// Replay of the history store record by record, shared by the history,
// the tracking and the recount.
#pragma once

#include <cstdint>

#include "engine/tables/history_store.h"
#include "engine/base/limits.h"
#include "engine/classifiers/agent_classifier.h"

namespace quarvex {

struct EngineState;

enum WalkMode : int16_t {
    kRecountHits = 0,
    kRecountBytes = 1,
    kHistoryMode = 3,
    kTrackingMode = 4,
};

struct WalkRecord {
    int32_t date = 0, hour = 0, time = 0, client = 0, domain = 0, topLevel = 0, user = 0,
            file = 0, fileType = 0, code = 0, size = 0, source = 0, newsGroup = 0, search = 0;
    // From the record's agent, which is no history item.
    int32_t agent = 0, browser = 0, system = 0, robot = 0;
    bool robotAgent = false;
    RobotClass robotClass = RobotClass::None;
    // The first and last page of the record's visit, while a history or tracking asks for them.
    int32_t entry = 0, exit = 0;
    // The item of the record's site (virtual host), 0 when it has none.
    int32_t site = 0;
};

struct HistoryCriteria {
    int32_t date = 0, file = 0, fileType = 0, code = 0, client = 0, domain = 0, domType = 0,
            country = 0, user = 0, source = 0, newsGroup = 0, search = 0;
    int32_t agent = 0, browser = 0, system = 0, robot = 0;
    int32_t entry = 0, exit = 0;
    int32_t site = 0;
};

struct DayEntry {
    int32_t date = 0;
    int64_t count = 0;
};

// What a walk's user does: the work at the end of each record, and at the end
// of the walk (none when null). The walk knows its users only through this.
struct WalkUser {
    void (*recordEnd)(EngineState& state, int32_t index);
    void (*walkEnd)(EngineState& state);
};

struct HistoryWalk {
    const WalkUser* user = nullptr;
    int16_t mode = kRecountHits;
    WalkRecord current;
    uint8_t hidden = 0;
    WalkRecord pending;
    bool hasPending = false;
    int32_t lastDate = 0, lastClient = 0, lastSource = 0, lastSearch = 0;
    // The phrase of the last search item; a record takes it unless its
    // referrer or visitor is filtered (see timeAction).
    int32_t phrase = 0;
    HistoryCriteria criteria;
    // Good records the walk has ended, the index of the next one's agent.
    int32_t record = 0;
    int32_t accessCount = 0;
    int32_t visits = 0;
    int64_t expectedCount = 0;
    int32_t linesWritten = 0;
    bool limitReached = false;
    int32_t resumeIndex = 0;
    char line[kHistoryLineSize] = {};
    // Tracking.
    DayEntry days[kTrackingDays];
    int16_t dayRows = 0;
    int32_t trackDate = 0;
    int64_t dayTotal = 0;
};

// The criteria of a history.
enum CriterionField : int8_t {
    kCritNone = -1,
    kCritDate, kCritFile, kCritFileType, kCritCode, kCritClient, kCritDomain,
    kCritDomType, kCritCountry, kCritUser, kCritSource, kCritNewsGroup, kCritSearch,
    kCritAgent, kCritBrowser, kCritSystem, kCritRobot, kCritEntry, kCritExit, kCritSite,
};
inline constexpr int kCriterionCount = 19;

// Selector of the history and tracking commands that names the item's kind by its name.
inline constexpr int kSelectByName = 16;

void clearCriteria(EngineState& state);
// `field` is one of the criteria (not kCritNone).
int32_t& criterion(HistoryCriteria& criteria, CriterionField field);
// True when every criterion that is not 0 equals its field of the current record.
bool recordMatches(const EngineState& state);
bool recordMatches(const HistoryCriteria& criteria, const WalkRecord& record);
// The criterion of a report number (history table), kCritNone when it has none.
CriterionField historyCriterion(int reportNumber);
// The report number of a symbol kind for by-name selection, -1 when none.
int reportNumberOfKind(int kind);
// The report number an item chosen by name stands for: its kind's report
// number, or -1 when the name is unknown or its kind has no report.
int reportNumberOfName(EngineState& state, const char* name);
// The item of `name` of `kind` without adding it, -1 when there is none. Of
// kind 0: an item of the log's own names first, then an agent or site item, by kind.
int32_t itemNamed(EngineState& state, const char* name, int kind);
// The symbol of `name` among the items of the criterion `field` (kCritNone:
// of any kind) without adding it, or `fallback` when it is not there (a
// fallback outside the table counts as none).
int32_t symbolOfName(EngineState& state, const char* name, int32_t fallback, CriterionField field = kCritNone);

// Filtered: the count carries the filter mark. Real: neither none nor the placeholder.
bool isFiltered(const EngineState& state, int32_t symbol);
bool isReal(const EngineState& state, int32_t symbol);

// A log is loaded: its symbols and history can be walked.
bool walkable(const EngineState& state);

// Runs the history actions from resumeIndex (when not 0), else from `start`,
// calling `user` at the end of each record. Builds the walk table first.
void walkHistory(EngineState& state, int32_t start, const WalkUser& user);
// Runs the history action of item `index`.
void runWalkAction(EngineState& state, int32_t index);
// The history action of a symbol stored as an item.
WalkAction walkActionOf(const EngineState& state, int32_t item);
// The same, from the walk table the walk has built.
WalkAction itemAction(const EngineState& state, int32_t item);
// Applies an item's action other than the record's end to a record, its
// hidden bits and the phrase of the last search item: what runWalkAction
// does to the walk's own.
void applyWalkItem(const EngineState& state, WalkRecord& record, uint8_t& hidden, int32_t& phrase, WalkAction action,
                   int32_t item);
// Completes record number `number` (from the walk's start) at its time item
// `index`: its agent, its site, its search and their hidden bits. True when
// the record lies inside the period and the chosen sites.
bool endRecord(const EngineState& state, WalkRecord& record, uint8_t& hidden, int32_t phrase, int32_t number,
               int32_t index);
// The length limit stopped the walk at item `index`: remember where, so that
// a continuation resumes there, and say so.
void stopAtLimit(EngineState& state, int32_t index);
// Ends a walk: the user's end of walk.
void finishWalk(EngineState& state);

}  // namespace quarvex
