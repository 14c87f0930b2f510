// The filter list file "Quarvex.dat" in the folder of the log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quarvex {

struct LoadState;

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
    std::string path;    // the log's folder followed by "Quarvex.dat"
    bool read = false;   // this load got as far as reading the file
    bool isLog = false;  // the log is the file itself: neither read nor written
    // Symbols the file marked when it was read: what the load's own changes
    // are measured against.
    std::vector<int32_t> marked;
    // What the file's names took of the tables, and the file's length.
    int32_t namesEntered = 0;
    int64_t nameBytesEntered = 0;
    int64_t fileBytes = 0;
    // Why the last save failed; empty after a save that succeeded.
    std::string saveError;
    UnsavedFilterChanges unsaved;
    // Fault-injection seam of the save: a non-zero result is taken as the
    // errno of a failure at that step.
    std::function<int(FilterFileStep)> hook;
};

inline constexpr const char* kFilterFileName = "Quarvex.dat";

// The filter list file of a log: its folder (up to the last "/") and the file name.
std::string filterFilePath(const std::string& logPath);

// Marks every name of the file as filtered; names the log never mentions
// become symbols of their own. Changes whose save failed before come back
// for a log of the same folder. A log that is the file itself (the same
// inode) is loaded without a filter, with the reason in the report list; a
// file with more names than the tables take fails the load.
void readFilterFile(LoadState& state, const char* logPath);

// A name of a file written before agent items had keys of their own, which
// no item of the log took, marks the agent items of that text instead.
void placeAgentNames(LoadState& state);

// Why the load has no filter, for the general report and the front ends;
// nullptr when it has one.
const char* filterFileNotice(const LoadState& state);

// Saves the names this load put into the filter and took out of it since the
// read into the file as it is now, under a lock of its folder, so that the
// changes of other programs meanwhile stay. Writes a temporary file beside
// the file (beside the target of a symbolic link) and renames it over the
// old one; leaves it read-only. A load that changed nothing writes nothing.
// False when the changes could not be saved: the reason is in
// `filterFile.saveError`, the changes are kept in `filterFile.unsaved`, and
// the old file is as it was.
bool writeFilterFile(LoadState& state);

}  // namespace quarvex
