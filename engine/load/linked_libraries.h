// The --version text of both programs: the program's version and the
// run-time version of each library it is linked with.
#pragma once

#include <string>

#include "engine/base/library_version.h"

namespace quarvex {

// The C and C++ libraries and the engine's: PCRE2, libyaml, ISA-L, bzip2,
// liblzma, zstd, lz4, libmaxminddb and libGeoIP.
LibraryVersions engineLibraries();

// "PROGRAM VERSION", then one "NAME VERSION" line for each library of the
// engine and each of `more` (the program's own, such as Qt).
std::string versionText(const std::string& program, const LibraryVersions& more = {});

}  // namespace quarvex
