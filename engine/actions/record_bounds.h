// Where a record and the load end: the bad record's rollback, the good
// record's closing item, and the end of the load, which readies the tables
// for the reports.
#pragma once

#include <cstdint>

namespace quarvex {

struct ActionState;

// Discards the items of the record being parsed and its field registers.
void rollBackRecord(ActionState& state);
// End of a good record: its time item closes it. `lineCount` is the lines
// read so far: the record's origin in a set of files.
void recordEndAction(ActionState& state, int32_t lineCount);
// End of the load: walk handlers, finalised filter marks, the site's own domain.
void loadEndAction(ActionState& state);

}  // namespace quarvex
