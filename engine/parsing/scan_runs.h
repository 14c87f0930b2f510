// Skipping a run of bytes on which the scanner stays in one state, 16 or 32
// bytes at a time where the processor has the vector instructions.
#pragma once

#include <array>
#include <cstdint>

namespace quarvex {

// The bytes that end a run of a state, in the form the vector compare
// takes: every byte below `below`, and the few `bytes` above it.
inline constexpr int kRunExitBytes = 4;
struct RunExits {
    bool vector = false;  // false: the exits have no such form, the run is skipped byte by byte
    uint8_t below = 0;
    uint8_t bytes[kRunExitBytes] = {};
};

// The exits of the state whose staying bytes are `stays`, when they have the
// vector form.
constexpr RunExits makeRunExits(const std::array<bool, 256>& stays) {
    RunExits exits;
    int below = 0;
    while (below < 256 && !stays[below]) ++below;
    if (below == 0 || below == 256) return exits;
    int count = 0;
    for (int b = below; b < 256; ++b) {
        if (stays[b]) continue;
        if (count == kRunExitBytes) return exits;
        exits.bytes[count++] = static_cast<uint8_t>(b);
    }
    // Unused slots repeat a byte that ends the run anyway.
    for (int i = count; i < kRunExitBytes; ++i) exits.bytes[i] = static_cast<uint8_t>(below - 1);
    exits.below = static_cast<uint8_t>(below);
    exits.vector = true;
    return exits;
}

// How a run is skipped; the best one the processor has is chosen once.
enum class RunSkipper : int8_t { Bytes, Sse2, Avx2 };
bool runSkipperAvailable(RunSkipper skipper);

// The first byte at or after p that ends the run, at most `end`, where a
// byte that ends every run stands. The buffer holds kRunReadAhead readable
// bytes past `end`. `exits.vector` must hold.
const unsigned char* skipRun(const RunExits& exits, const unsigned char* p, const unsigned char* end);
const unsigned char* skipRunWith(RunSkipper skipper, const RunExits& exits, const unsigned char* p,
                                 const unsigned char* end);

}  // namespace quarvex
