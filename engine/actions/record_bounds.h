// Where a record and the load end: the bad record's rollback, the good
// record's closing item, and the end of the load, which readies the tables
// for the reports.
#pragma once

namespace quarvex {

struct LoadState;

// Discards the items of the record being parsed and its field registers.
void rollBackRecord(LoadState& state);
// End of a good record: its time item closes it.
void recordEndAction(LoadState& state);
// End of the load: walk handlers, finalised filter marks, the site's own domain.
void loadEndAction(LoadState& state);

}  // namespace quarvex
