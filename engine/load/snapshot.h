// Snapshots of a load: the tables and the registers of a log read up to a
// line end, kept in a file of the user's cache, so that a later load of the
// same log restores them and reads only what follows. A snapshot holds the
// load as it is before its end (own site, final marks, agents entered),
// which every load then runs on the whole.
//
// A log of one plain file is read on from the snapshot's end when it grew.
// Any other log (several files, a compressed file, a line format read
// through the set) has a snapshot that covers it whole: it is restored when
// none of its files changed at all; when the plain file its reading ended
// with grew and every other is as it was, that file is read on from the
// snapshot's end (with the columns a W3C file had there); the log is read
// whole otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "engine/reading/input_buffer.h"

namespace quarvex {

struct LoadState;
struct LoadOptions;

// What the load did with snapshots, for the front ends.
struct SnapshotState {
    // The byte of the log its reading began at: 0, or the end of the
    // snapshot it went on from.
    int64_t resumedAt = 0;
    // The records the snapshot held (0 when none was restored).
    int32_t resumedLines = 0;
    // The snapshot covered the whole log, which was not read at all.
    bool coveredWhole = false;
    // Of a restored snapshot after which no byte was read: its checksum (the
    // tables the load holds are the snapshot's) and its file; 0 and empty
    // otherwise. What the reports work out of such a load may be kept beside it.
    uint64_t wholeSum = 0;
    std::string wholeFile;
    // The load's first recount took the counts kept beside the snapshot.
    bool countsTaken = false;
    // Of a load that keeps one: the end of the snapshot it wrote or found
    // right (0: none), or why it could not be written.
    int64_t keptAt = 0;
    std::string problem;
};

// What a load of the opened log may do with snapshots: none when the log
// is read from a stream, the options keep what no snapshot holds (record
// notes) or no snapshot folder is named.
struct SnapshotPlan {
    bool usable = false;
    // The log is not one plain file: its snapshot covers it whole.
    bool covers = false;
    std::string file;
    // Bytes of the file up to its last line end (0 without one).
    int64_t lineEnd = 0;
    // The symbols the load starts with and their checksum: a snapshot of
    // another filter list file or other predefined symbols does not fit.
    int32_t seedCount = 0;
    uint64_t seedSum = 0;
};

// The folder of the snapshots: $XDG_CACHE_HOME/quarvex/snapshots, else
// ~/.cache/quarvex/snapshots; empty without either.
std::string snapshotFolderPath(const char* cacheHome, const char* home);

// Right after the load's start, before its first record; `keeping` for
// the load that keeps one.
SnapshotPlan planSnapshots(LoadState& state, const LoadOptions& options, bool keeping);
// Restores the tables from the plan's snapshot when it was kept of this log
// as it is now (the same file, not changed up to the snapshot's end, the same
// line format, capacity, classifier data and starting symbols); the place to
// read on from, the start of the file when none fits. A snapshot that is
// damaged or of another version or byte order is ignored with a note.
ReadingPlace restoreSnapshot(LoadState& state, const LoadOptions& options, const SnapshotPlan& plan);
// Writes the snapshot of the tables as they are with the log read up to
// `at`, before the load's end; a failure is noted in `state.snapshot.problem`.
void writeSnapshot(LoadState& state, const LoadOptions& options, const SnapshotPlan& plan, const ReadingPlace& at);

}  // namespace quarvex
