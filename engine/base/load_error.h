// What made a load fail, beside the message text the user reads.
#pragma once

#include <cstdint>

namespace quarvex {

enum class LoadError : int8_t {
    None,
    NoArguments,
    InvalidOption,
    FileMissing,
    FileEmpty,
    NotALogFile,     // a folder, a device or pipe, an archive or image, only zero bytes
    NoPermission,
    OpenFailed,
    ReadFailed,      // also a damaged compressed file
    BadFormat,       // a line format that cannot be used
    // Limits of the tables; under the standard capacity the large one lifts them.
    SymbolLimit,
    NameSpaceFull,
    HistoryFull,
    // Allocations.
    NoMemorySymbols,
    NoMemoryNames,
    NoMemoryHistory,
    NoMemoryInput,
    NoMemory,        // any other allocation of the load
    NoThread,        // a thread the load could not do without
};

// True for the failures that a table of the standard capacity causes.
constexpr bool isTableLimit(LoadError error) {
    return error == LoadError::SymbolLimit || error == LoadError::NameSpaceFull ||
           error == LoadError::HistoryFull;
}

}  // namespace quarvex
