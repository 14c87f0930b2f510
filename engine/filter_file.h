// The filter list file "Quarvex.dat" in the folder of the log.
#pragma once

#include <string>

#include "engine/engine_state.h"

namespace quarvex {

inline constexpr const char* kFilterFileName = "Quarvex.dat";

// The filter list file of a log: its folder (up to the last "/") and the file name.
std::string filterFilePath(const std::string& logPath);

// Marks every name of the file as filtered; names the log never mentions
// become symbols of their own. Changes whose save failed before come back
// for a log of the same folder. A log that is the file itself (the same
// inode) is loaded without a filter, with the reason in the report list; a
// file with more names than the tables take fails the load.
void readFilterFile(EngineState& state, const char* logPath);

// Why the load has no filter, for the general report and the front ends;
// nullptr when it has one.
const char* filterFileNotice(const EngineState& state);

// Saves the names this load put into the filter and took out of it since the
// read into the file as it is now, under a lock of its folder, so that the
// changes of other programs meanwhile stay. Writes a temporary file beside
// the file (beside the target of a symbolic link) and renames it over the
// old one; leaves it read-only. A load that changed nothing writes nothing.
// False when the changes could not be saved: the reason is in
// `filterFile.saveError`, the changes are kept in `filterFile.unsaved`, and
// the old file is as it was.
bool writeFilterFile(EngineState& state);

}  // namespace quarvex
