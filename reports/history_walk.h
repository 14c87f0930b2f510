// Replay of the history store record by record, shared by the history,
// the tracking and the recount.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace quarvex {

// The twelve criteria of a history.
enum CriterionField : int8_t {
    kCritNone = -1,
    kCritDate, kCritFile, kCritFileType, kCritCode, kCritClient, kCritDomain,
    kCritDomType, kCritCountry, kCritUser, kCritSource, kCritNewsGroup, kCritSearch,
};
inline constexpr int kCriterionCount = 12;

// Selector of the history and tracking commands that names the item's kind by its name.
inline constexpr int kSelectByName = 16;

void clearCriteria(EngineState& state);
// `field` is one of the twelve criteria (not kCritNone).
int32_t& criterion(HistoryCriteria& criteria, CriterionField field);
// True when every criterion that is not 0 equals its field of the current record.
bool recordMatches(const EngineState& state);
// The criterion of a report number (history table), kCritNone when it has none.
CriterionField historyCriterion(int reportNumber);
// The report number of a symbol kind for by-name selection, -1 when none.
int reportNumberOfKind(int kind);
// The report number an item chosen by name stands for: its kind's report
// number, or -1 when the name is unknown or its kind has no report.
int reportNumberOfName(EngineState& state, const char* name);
// The symbol of `name` without adding it, or `fallback` when it is not there
// (a fallback outside the table counts as none).
int32_t symbolOfName(EngineState& state, const char* name, int32_t fallback);

// Filtered: the count carries the filter mark. Real: neither none nor the placeholder.
bool isFiltered(const EngineState& state, int32_t symbol);
bool isReal(const EngineState& state, int32_t symbol);

// A log is loaded: its symbols and history can be walked.
inline bool walkable(const EngineState& state) {
    return state.symbols.entries != nullptr && state.history.items != nullptr;
}

// Runs the history actions from resumeIndex (when not 0), else from `start`.
void walkHistory(EngineState& state, int32_t start);
// Runs the history action of item `index`.
void runWalkAction(EngineState& state, int32_t index);
// Ends a walk according to its mode.
void finishWalk(EngineState& state);

}  // namespace quarvex
