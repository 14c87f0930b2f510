// The history store: every good record as a few delta-encoded items.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/growing_region.h"
#include "engine/base/limits.h"
#include "engine/base/symbols.h"

namespace quarvex {

struct LoadTables;

struct HistoryStore {
    int32_t* items = nullptr;
    GrowingRegion memory;
    // Items usable now; a growing store makes more usable up to the large limit.
    int32_t capacity = 0;
    bool grows = false;
    int32_t itemCount = 0;
    int32_t recordStart = 0;
    int32_t walkStart = 0;
};

// History actions, by slot number.
enum WalkAction : int8_t {
    kNoAction = -1,
    kActClient = 0,
    kActCode = 1,
    kActAddress = 2,
    kActDate = 3,
    kActFile = 4,
    kActSearch = 5,
    kActSize = 6,
    kActSource = 7,
    kActTime = 8,
    kActUser = 9,
    kActHour = 10,
};

// A store of `capacity` items; one that grows doubles from there.
// `reuses` keeps the memory of the store started before (see GrowingRegion::restart).
void initHistory(LoadTables& state, int32_t capacity = kHistoryLimit, bool grows = false, bool reuses = false);
void releaseHistory(LoadTables& state);

// Stores the symbol at itemCount and advances it; fails the load when the store is full.
void appendItem(LoadTables& state, int32_t symbol);
// Makes room for `more` items after the ones stored; false when a growing
// store cannot grow that far (the load failed) or a fixed one would fill.
bool roomForItems(LoadTables& state, int64_t more);

}  // namespace quarvex
