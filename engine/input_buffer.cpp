#include "engine/input_buffer.h"

#include <cstring>
#include <new>

namespace quarvex {

namespace {

constexpr unsigned char kEndMarker = 0x1A;

void readError(EngineState& state) {
    addLine(state, " ");
    setMessage(state, "Read error on file \"%s\".", state.input.fileName.c_str());
    addLine(state, state.message);
}

// Marks the end of the valid data: a sentinel while more is to be read, the
// two end markers after the last read.
void markDataEnd(EngineState& state) {
    InputState& in = state.input;
    if (in.moreToRead) {
        in.dataLimit = in.dataEnd - kRefillMargin;
        in.dataEnd[0] = kEndMarker;
    } else {
        in.dataEnd[0] = kEndMarker;
        in.dataEnd[1] = kEndMarker;
        in.dataLimit = in.dataEnd + 2;
        in.file.close();
    }
}

// Reads up to n bytes to buffer + k; sets the data end.
void readBlock(EngineState& state, int64_t n, int64_t k) {
    InputState& in = state.input;
    if (n > in.remaining) n = in.remaining;
    int64_t consumed = 0;
    int64_t got = n > 0 ? in.file.read(in.buffer + k, n, &consumed) : 0;
    bool ended = in.file.endMarkerSeen();
    if (got < 0 || (got == 0 && !ended)) {
        in.dataEnd = in.buffer + k;
        in.moreToRead = false;
        readError(state);
        // Leave the buffer terminated so nothing reads past the data.
        in.dataEnd[0] = in.dataEnd[1] = kEndMarker;
        in.dataLimit = in.dataEnd + 2;
        in.file.close();
        return;
    }
    in.dataEnd = in.buffer + k + got;
    in.remaining -= consumed;
    if (ended || in.remaining < 0) in.remaining = 0;
    in.moreToRead = in.remaining > 0;
    markDataEnd(state);
}

void shiftRegisters(EngineState& state, int64_t delta) {
    ScannerRegisters& scan = state.scan;
    scan.prevStart -= delta;
    scan.prevEnd -= delta;
    scan.tokenStart -= delta;
    scan.tokenEnd -= delta;
    state.input.lineStart -= delta;
}

}  // namespace

void openInput(EngineState& state, const char* path) {
    InputState& in = state.input;
    in.fileName = path;
    if (!in.file.open(path)) {
        addLine(state, " ");
        setMessage(state, "File \"%s\" does not exist.", path);
        addLine(state, state.message);
        return;
    }
    state.fileSize = in.file.size();
    if (state.fileSize == 0) {
        in.file.close();
        addLine(state, " ");
        setMessage(state, "File is empty.");
        addLine(state, state.message);
        return;
    }
    in.remaining = state.fileSize;
    int64_t block = state.fileSize < kBlockSize ? state.fileSize : kBlockSize;
    in.bufferSize = static_cast<int32_t>(block + kBufferSlack);
    in.storage.reset(new (std::nothrow) unsigned char[in.bufferSize]);
    if (!in.storage) {
        in.file.close();
        setMessage(state, "Not enough memory available for symbol table.");
        addLine(state, state.message);
        return;
    }
    in.buffer = in.storage.get();
    in.buffer[0] = '\n';
    in.bufferBase = -1;  // buffer + 1 is offset 0 of the data
    readBlock(state, block, 1);
    in.lineStart = in.buffer + 1;
}

void refillFrom(EngineState& state, unsigned char* keepFrom) {
    InputState& in = state.input;
    int64_t keep = in.dataEnd - keepFrom;
    int64_t delta = keepFrom - in.buffer;
    std::memmove(in.buffer, keepFrom, static_cast<size_t>(keep));
    in.bufferBase += delta;
    shiftRegisters(state, delta);
    readBlock(state, kBlockSize - keep, keep);
}

void dropLineFrom(EngineState& state, unsigned char* cut, unsigned char* from) {
    InputState& in = state.input;
    for (;;) {
        auto* newline = static_cast<unsigned char*>(std::memchr(from, '\n', static_cast<size_t>(in.dataEnd - from)));
        if (newline || !in.moreToRead) {
            unsigned char* end = newline ? newline : in.dataEnd;
            // The dropped bytes still count as scanned: later offsets move up.
            int64_t dropped = end - cut;
            int64_t tail = in.dataEnd - end + (in.moreToRead ? 1 : 2);
            std::memmove(cut, end, static_cast<size_t>(tail));
            in.dataEnd -= dropped;
            in.bufferBase += dropped;
            in.dataLimit = in.moreToRead ? in.dataEnd - kRefillMargin : in.dataEnd + 2;
            return;
        }
        // No line end in the buffer yet: discard everything after the cut and read on.
        in.bufferBase += in.dataEnd - cut;
        in.dataEnd = cut;
        from = cut;
        readBlock(state, kBlockSize - (cut - in.buffer), cut - in.buffer);
        if (failed(state)) return;
    }
}

void releaseInput(EngineState& state) {
    InputState& in = state.input;
    in.file.close();
    in.storage.reset();
    in.buffer = in.dataEnd = in.dataLimit = in.lineStart = nullptr;
}

}  // namespace quarvex
