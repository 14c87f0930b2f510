// The filter list file "Quarvex.dat" in the folder of the log.
#pragma once

#include <string>

namespace quarvex {

struct LoadState;

struct FilterFileState {
    std::string path;   // the log's folder followed by "Quarvex.dat"
    bool read = false;  // this load got as far as reading the file
};

inline constexpr const char* kFilterFileName = "Quarvex.dat";

// The filter list file of a log: its folder (up to the last "/") and the file name.
std::string filterFilePath(const std::string& logPath);

// Marks every name of the file as filtered; names the log never mentions
// become symbols of their own. Never fails the load.
void readFilterFile(LoadState& state, const char* logPath);
// Writes every filtered name, one per CR LF line, through a temporary file
// renamed over the old one; leaves the file read-only. A failed write leaves
// the old file as it was. Lines of the old file that this load has no item
// for, and any text after a 0x1A, are kept; an unchanged list is not written;
// a folder, a device, a pipe or an unreadable file under the name is never
// replaced, nor is a file with more names than the table held.
void writeFilterFile(LoadState& state);

}  // namespace quarvex
