// The filter list file "Quarvex.dat" in the folder of the log.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarvex {

struct LoadTables;

// The steps of saving the filter list file at which the fault-injection
// hook is called: before taking the lock, after reading the file under it,
// after merging this load's changes, and before renaming the written
// temporary file over the old one.
enum class FilterFileStep : int8_t { Locking, Read, Merged, Rename };

// Names put into the filter and taken out of it whose save failed; they come
// back when a log of the same folder is loaded again.
struct UnsavedFilterChanges {
    std::string path;
    std::vector<std::string> added;
    std::vector<std::string> removed;
};

struct FilterFileState {
    // The file the front end names (--filter-file, the program's setting);
    // empty for the one in the log's folder.
    std::string chosenPath;
    // The log's folder followed by "Quarvex.dat", or the chosen file; empty
    // when the log has no folder of its own (standard input, /dev/fd/N).
    std::string path;
    bool read = false;   // this load got as far as reading the file
    bool isLog = false;  // the log is the file itself: neither read nor written
    // Symbols the file marked when it was read: what the load's own changes
    // are measured against.
    std::vector<int32_t> marked;
    // Why the last save failed; empty after a save that succeeded.
    std::string saveError;
    // Why the site's own entry, the load's only change, was kept in memory
    // instead of written; empty when it was written or there was none.
    std::string keptNote;
    // The marked symbols of the last save that failed or kept its change:
    // a save of the same marks again has the same outcome without trying
    // (and waiting for a lock) again.
    std::optional<std::vector<int32_t>> triedMarks;
    UnsavedFilterChanges unsaved;
    // Fault-injection seam of the save: a non-zero result is taken as the
    // errno of a failure at that step.
    std::function<int(FilterFileStep)> hook;
};

inline constexpr const char* kFilterFileName = "Quarvex.dat";

// The filter list file of a log: its folder (up to the last "/") and the
// file name; empty for standard input, /dev/fd/N and the like, which have no
// folder of logs.
std::string filterFilePath(const std::string& logPath);

// The length of the filter list file a load of `logPath` reads (0 when
// there is none or it is no regular file), for the size of the tables.
int64_t filterFileBytes(const FilterFileState& filter, const char* logPath);

// Marks every name of the file as filtered; names the log never mentions
// become symbols of their own. Changes whose save failed before come back
// for a log of the same folder. A log that is the file itself (the same
// inode) is loaded without a filter, with the reason in the report list; a
// file with more names than the tables take fails the load.
void readFilterFile(LoadTables& tables, FilterFileState& filter, const char* logPath,
                    const std::vector<std::string>& morePaths);

// A name of a file written before agent items had keys of their own, which
// no item of the log took, marks the agent items of that text instead.
void placeAgentNames(LoadTables& tables, const FilterFileState& filter);

// Why the load has no filter, for the general report and the front ends;
// nullptr when it has one.
const char* filterFileNotice(const FilterFileState& filter);

// Saves the names this load put into the filter and took out of it since the
// read into the file as it is now, under a lock of its folder, so that the
// changes of other programs meanwhile stay. Writes a temporary file beside
// the file (beside the target of a symbolic link that belongs to the user)
// and renames it over the old one; leaves it read-only. A load that changed
// nothing writes nothing; one whose only change is the site's own entry
// writes it only into a folder the user may write and a file of theirs, and
// else keeps it in memory with the reason in `filterFile.keptNote`.
// False when the changes could not be saved: the reason is in
// `filter.saveError`, the changes are kept in `filter.unsaved`, and the old
// file is as it was.
bool writeFilterFile(LoadTables& tables, FilterFileState& filter);

}  // namespace quarvex
