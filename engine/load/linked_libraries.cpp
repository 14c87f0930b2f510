/*
 * Gathers library names and versions into one list and renders it, behind the program's own
 * version, as text with one library to a line.
 */
#include "engine/load/linked_libraries.h"

#include <gnu/libc-version.h>

#include "engine/classifiers/agent_classifier.h"
#include "engine/classifiers/agent_rules_file.h"
#include "engine/classifiers/geo_locator.h"
#include "engine/reading/compressed_input.h"
#include "engine/reading/json_line.h"

namespace quarvex {

LibraryVersions engineLibraries() {
    LibraryVersions libraries = {
        {"GNU C Library", gnu_get_libc_version()},
        // libstdc++ tells its version only to the compiler.
        {"GNU C++ Library", std::to_string(_GLIBCXX_RELEASE) + " (" + std::to_string(__GLIBCXX__) + ")"},
        patternLibrary(),
        rulesFileLibrary(),
        jsonLibrary(),
    };
    // These calls give lists, not single entries, so their contents are appended behind the five
    // above.
    for (const LibraryVersions& more : {decompressionLibraries(), geoLibraries()})
        libraries.insert(libraries.end(), more.begin(), more.end());
    return libraries;
}

std::string versionText(const std::string& program, const LibraryVersions& more) {
    // QUARVEX_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    std::string text = program + " " QUARVEX_VERSION "\n";
    for (const LibraryVersions& libraries : {engineLibraries(), more})
        for (const LibraryVersion& library : libraries) text += library.name + " " + library.version + "\n";
    return text;
}

}  // namespace quarvex
