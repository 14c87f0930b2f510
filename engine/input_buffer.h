// The read buffer: one block of the log, refilled at line ends.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace quarvex {

// Opens the log, reads the first block and prepares the buffer.
void openInput(EngineState& state, const char* path);
void releaseInput(EngineState& state);

// Moves the bytes from `keepFrom` to the data end to the start of the buffer
// and fills the rest from the file; the scanner registers follow the move.
void refillFrom(EngineState& state, unsigned char* keepFrom);

// Drops the bytes from `cut` up to the first line end at or after `from` (or
// the end of the data), reading on as needed; the data continues at `cut`
// with that line end.
void dropLineFrom(EngineState& state, unsigned char* cut, unsigned char* from);

// How far the load is, 0..100, from the bytes of the files read so far.
int progressPercent(const EngineState& state);

// Delivered-data offset of a buffer position.
inline int64_t inputOffset(const EngineState& state, const unsigned char* p) {
    return state.input.bufferBase + (p - state.input.buffer);
}

}  // namespace quarvex
