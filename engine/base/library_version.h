// The name and run-time version of a library the programs are linked with,
// for their --version.
#pragma once

#include <string>
#include <vector>

namespace quarvex {

struct LibraryVersion {
    std::string name;
    std::string version;
};

using LibraryVersions = std::vector<LibraryVersion>;

// The first word of a library's own version text ("10.42 2022-12-11",
// "1.0.8, 13-Jul-2019"): the version without its date.
inline std::string versionWord(const char* text) {
    const std::string version = text ? text : "";
    return version.substr(0, version.find_first_of(" ,"));
}

}  // namespace quarvex
