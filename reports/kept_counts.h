// The counts and visits of the first recount of a load restored whole from
// its snapshot, kept in a file beside the snapshot: a later load of the same
// snapshot under the same filter, settings and period takes them in place of
// walking the history again. They are keyed by a digest of everything the
// recount starts from, so any difference walks the history as always.
#pragma once

#include <cstdint>
#include <string>

#include "reports/engine_state.h"

namespace quarvex {

struct KeptCountsKey {
    uint64_t digest = 0;  // 0: the recount keeps nothing
    std::string file;
};

// Of the load's first recount, with the counts reset and before the walk:
// the key when the load holds a snapshot's tables and read nothing after
// them, else none. Only the first recount of a load asks.
KeptCountsKey keptCountsKey(EngineState& state);
// Puts the kept counts and visits of `key` in; false, nothing changed,
// when there are none or they are damaged or of other inputs.
bool restoreKeptCounts(EngineState& state, const KeptCountsKey& key);
// After the walk of a recount: keeps its counts and visits under `key`.
// A failure keeps nothing and changes no report.
void keepCounts(const EngineState& state, const KeptCountsKey& key);

}  // namespace quarvex
