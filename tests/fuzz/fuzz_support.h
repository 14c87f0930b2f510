// Shared by the fuzz targets: the scratch folder of the process, file helpers,
// the load with its own sink, and the checks that turn a broken rule into a
// crash that libFuzzer records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reports/engine_state.h"
#include "output/text_sink.h"

namespace quarvex::fuzz {

// A folder of this process below $TMPDIR, created on first use and removed at exit.
const std::string& scratchDir();

// Writes the bytes to path, replacing a file that is there (also a read-only one).
void writeBytes(const std::string& path, const void* data, size_t size);
void writeBytes(const std::string& path, const std::string& bytes);
// The file's bytes; `exists` tells a missing file from an empty one.
std::string readBytes(const std::string& path, bool* exists = nullptr);
void removeFile(const std::string& path);

// Stops the run with a message: libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const char* what, const std::string& detail = "");
inline void check(bool condition, const char* what, const std::string& detail = "") {
    if (!condition) fail(what, detail);
}

// A 64-bit FNV-1a hash of the input: the settings a run uses come from it, so
// that each input always runs the same way.
uint64_t hashOf(const uint8_t* data, size_t size);

// An engine on the heap with a text sink bound to it.
struct Engine {
    EngineState state;
    TextSink sink;
    Engine() { state.sink = &sink; }
    ~Engine();
    std::string load(const std::string& path);
};

// The names a filter list file holds, read the way the loader reads it: the
// data ends at the first 0x1A, a carriage return before a line feed is
// dropped, empty lines and lines holding a zero byte name nothing.
std::vector<std::string> filterFileNames(const std::string& bytes);

// The names of every filtered symbol of the loaded log.
std::vector<std::string> filteredNames(const EngineState& state);

// Every report, 0 to 16, with the given restriction; checks that each leaves
// the line buffer cleared.
void runAllReports(EngineState& state, TextSink& sink, const char* restriction = "*");

}  // namespace quarvex::fuzz
