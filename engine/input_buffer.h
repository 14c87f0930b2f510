// The read buffer: one block of the log, refilled at line ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/limits.h"
#include "engine/page_buffer.h"
#include "engine/text_file.h"

namespace quarvex {

struct LoadState;

// The read buffer and the file behind it.
struct InputState {
    PageBuffer storage;
    int32_t bufferSize = 0;
    unsigned char* buffer = nullptr;     // byte 0 is the artificial line feed
    unsigned char* dataEnd = nullptr;    // one past the valid data
    unsigned char* dataLimit = nullptr;  // refill mark, or two past the data after the last read
    unsigned char* lineStart = nullptr;
    int64_t remaining = 0;               // file bytes not yet requested
    int64_t bufferBase = 0;              // delivered bytes before buffer + 1
    bool moreToRead = false;
    // The last token shifted before a dropped line, with the byte before it.
    unsigned char heldToken[kBlockSize + kBufferSlack + 2] = {};
    std::string fileName;
    TextFile file;
};

// Opens the log, reads the first block and prepares the buffer.
void openInput(LoadState& state, const char* path);
void releaseInput(LoadState& state);

// Moves the bytes from `keepFrom` to the data end to the start of the buffer
// and fills the rest from the file; the scanner registers follow the move.
void refillFrom(LoadState& state, unsigned char* keepFrom);

// Drops the bytes from `cut` up to the first line end at or after `from` (or
// the end of the data), reading on as needed; the data continues at `cut`
// with that line end.
void dropLineFrom(LoadState& state, unsigned char* cut, unsigned char* from);

}  // namespace quarvex
