#include "engine/input_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quarvex {

namespace {

constexpr unsigned char kEndMarker = 0x1A;

void readError(EngineState& state) {
    InputState& in = state.input;
    addLine(state, " ");
    const std::string damage = in.file.damage();
    if (damage.empty()) {
        setMessage(state, "Read error on file \"%s\".", in.fileName.c_str());
    } else {
        setMessage(state, "File \"%s\" is damaged: %s (found at byte %lld of its compressed data).",
                   in.fileName.c_str(), damage.c_str(), static_cast<long long>(in.file.sourceBytes()));
    }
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
        // A pipe or a compressed file is as large as the data it held.
        if (!in.file.sized()) state.fileSize = in.file.bytesTaken();
        in.file.close();
    }
}

// Reads up to n bytes to buffer + k; sets the data end.
void readBlock(EngineState& state, int64_t n, int64_t k) {
    InputState& in = state.input;
    if (n > in.remaining) n = in.remaining;
    int64_t consumed = 0;
    int64_t got = n > 0 ? in.file.read(in.buffer + k, n, &consumed) : 0;
    bool ended = in.file.endMarkerSeen() || in.file.streamEnded();
    if (got < 0 || (got == 0 && !ended)) {
        in.dataEnd = in.buffer + k;
        in.moreToRead = false;
        readError(state);
        // Leave the buffer terminated so nothing reads past the data.
        markDataEnd(state);
        return;
    }
    in.dataEnd = in.buffer + k + got;
    in.remaining -= consumed;
    if (ended || in.remaining < 0) in.remaining = 0;
    in.moreToRead = in.remaining > 0;
    markDataEnd(state);
}

// Files a user opens by mistake, told by their first bytes. A log line starts
// with a host name or address; each signature holds a byte that none has
// (a control byte, one above 0x7E, "%", "!", "&"), GIF with its screen size.
struct Signature {
    const char* bytes;
    int length;
    const char* kind;
};

constexpr Signature kSignatures[] = {
    {"PK\x03\x04", 4, "a zip archive"},
    {"PK\x05\x06", 4, "a zip archive"},
    {"7z\xbc\xaf\x27\x1c", 6, "a 7-Zip archive"},
    {"Rar!\x1a\x07", 6, "a RAR archive"},
    {"\x89PNG\r\n\x1a\n", 8, "a PNG image"},
    {"\xff\xd8\xff", 3, "a JPEG image"},
    {"GIF87a", 6, "a GIF image"},
    {"GIF89a", 6, "a GIF image"},
    {"%PDF-", 5, "a PDF document"},
    {"\x7f" "ELF", 4, "a program"},
    {"\xff\xfe", 2, "UTF-16 text"},
    {"\xfe\xff", 2, "UTF-16 text"},
};
constexpr int kSignatureBytes = 16;

bool isTextByte(unsigned char b) { return b >= 0x20 && b <= 0x7E; }

// The signature made of letters alone needs the bytes that follow it.
bool signatureHolds(const Signature& s, const unsigned char* head, int64_t length) {
    if (s.bytes[0] == 'G') {
        // The screen size: four bytes, of which the high ones are small.
        return length >= 10 && !std::all_of(head + 6, head + 10, isTextByte);
    }
    return true;
}

// What kind of file the first bytes show, or nullptr when they may begin a log.
const char* binaryKind(const unsigned char* head, int64_t length) {
    for (const Signature& s : kSignatures) {
        if (length < s.length || std::memcmp(head, s.bytes, static_cast<size_t>(s.length)) != 0) continue;
        if (signatureHolds(s, head, length)) return s.kind;
    }
    return nullptr;
}

void setOpenFailureMessage(EngineState& state, const TextFile& file, const char* path) {
    switch (file.openFailure()) {
        case OpenFailure::Folder: setMessage(state, "\"%s\" is a folder, not a log file.", path); return;
        case OpenFailure::NotRegular: setMessage(state, "\"%s\" is a device or a pipe, not a log file.", path); return;
        case OpenFailure::NoPermission: setMessage(state, "File \"%s\" cannot be read: permission denied.", path); return;
        case OpenFailure::Other:
            setMessage(state, "File \"%s\" cannot be opened: %s.", path, std::strerror(file.openError()));
            return;
        case OpenFailure::Missing:
        case OpenFailure::None: break;
    }
    setMessage(state, "File \"%s\" does not exist.", path);
}

// A file that is not loaded: a blank line and the message on the report list.
void reportRefusal(EngineState& state) {
    addLine(state, " ");
    addLine(state, state.message);
}

// The data size the tables are made for before the data is read: a pipe or a
// compressed file tells its size only at its end.
int64_t sizeEstimate(const TextFile& file) {
    if (file.sized()) return file.size();
    return file.compressed() && file.size() > 0 ? file.size() * kCompressionRatioEstimate : kStreamSizeEstimate;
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
    if (!in.file.openLog(path, in.streamsAllowed)) {
        setOpenFailureMessage(state, in.file, path);
        reportRefusal(state);
        return;
    }
    state.fileSize = sizeEstimate(in.file);
    unsigned char head[kSignatureBytes] = {};
    const int64_t headLength = in.file.peek(head, kSignatureBytes);
    if (state.fileSize == 0 || headLength == 0) {
        in.file.close();
        addLine(state, " ");
        setMessage(state, "File is empty.");
        addLine(state, state.message);
        return;
    }
    if (headLength < 0) {
        readError(state);
        in.file.close();
        return;
    }
    if (const char* kind = binaryKind(head, headLength)) {
        in.file.close();
        setMessage(state, "File \"%s\" is %s, not a log file.", path, kind);
        reportRefusal(state);
        return;
    }
    if (std::all_of(head, head + headLength, [](unsigned char b) { return b == 0; }) && in.file.onlyZeroBytes()) {
        in.file.close();
        setMessage(state, "File \"%s\" holds nothing but zero bytes, not a log file.", path);
        reportRefusal(state);
        return;
    }
    in.remaining = in.file.sized() ? state.fileSize : INT64_MAX;
    int64_t block = in.file.sized() && state.fileSize < kBlockSize ? state.fileSize : kBlockSize;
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

int progressPercent(const EngineState& state) {
    const InputState& in = state.input;
    // 64-bit products: a byte count times 101 stays far inside the range for any file.
    if (in.file.sized()) return static_cast<int>(state.bytesScanned * 101 / state.fileSize);
    return in.file.size() > 0 ? static_cast<int>(in.file.sourceBytes() * 101 / in.file.size()) : 0;
}

void releaseInput(EngineState& state) {
    InputState& in = state.input;
    in.file.close();
    in.storage.reset();
    in.buffer = in.dataEnd = in.dataLimit = in.lineStart = nullptr;
}

}  // namespace quarvex
