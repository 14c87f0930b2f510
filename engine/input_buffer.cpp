#include "engine/input_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/load_state.h"
#include "engine/text_file.h"

namespace quarvex {

namespace {

void readError(LoadState& state) {
    addLine(state, " ");
    setMessage(state, LoadError::ReadFailed, "Read error on file \"%s\".", state.input.fileName.c_str());
    addLine(state, state.message);
}

// Marks the end of the valid data: a sentinel while more is to be read, the
// two end markers after the last read.
void markDataEnd(LoadState& state) {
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
void readBlock(LoadState& state, int64_t n, int64_t k) {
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
    {"\x1f\x8b", 2, "a gzip archive"},
    {"BZh", 3, "a bzip2 archive"},
    {"\xfd" "7zXZ\x00", 6, "an xz archive"},
    {"\x28\xb5\x2f\xfd", 4, "a zstd archive"},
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

// The few signatures made of letters alone need the bytes that follow them.
bool signatureHolds(const Signature& s, const unsigned char* head, int64_t length) {
    if (s.bytes[0] == 'B') {
        // A block size digit, then the block magic 0x314159265359.
        return length >= 10 && head[3] >= '1' && head[3] <= '9' && std::memcmp(head + 4, "1AY&SY", 6) == 0;
    }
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

void setOpenFailureMessage(LoadState& state, const TextFile& file, const char* path) {
    switch (file.openFailure()) {
        case OpenFailure::Folder: setMessage(state, LoadError::NotALogFile, "\"%s\" is a folder, not a log file.", path); return;
        case OpenFailure::NotRegular: setMessage(state, LoadError::NotALogFile, "\"%s\" is a device or a pipe, not a log file.", path); return;
        case OpenFailure::NoPermission: setMessage(state, LoadError::NoPermission, "File \"%s\" cannot be read: permission denied.", path); return;
        case OpenFailure::Other:
            setMessage(state, LoadError::OpenFailed, "File \"%s\" cannot be opened: %s.", path, std::strerror(file.openError()));
            return;
        case OpenFailure::Missing:
        case OpenFailure::None: break;
    }
    setMessage(state, LoadError::FileMissing, "File \"%s\" does not exist.", path);
}

// A file that is not loaded: a blank line and the message on the report list.
void reportRefusal(LoadState& state) {
    addLine(state, " ");
    addLine(state, state.message);
}

void shiftRegisters(LoadState& state, int64_t delta) {
    ScannerRegisters& scan = state.scan;
    scan.prevStart -= delta;
    scan.prevEnd -= delta;
    scan.tokenStart -= delta;
    scan.tokenEnd -= delta;
    state.input.lineStart -= delta;
}

}  // namespace

void openInput(LoadState& state, const char* path) {
    InputState& in = state.input;
    in.fileName = path;
    if (!in.file.open(path)) {
        setOpenFailureMessage(state, in.file, path);
        reportRefusal(state);
        return;
    }
    state.fileSize = in.file.size();
    if (state.fileSize == 0) {
        in.file.close();
        addLine(state, " ");
        setMessage(state, LoadError::FileEmpty, "File is empty.");
        addLine(state, state.message);
        return;
    }
    unsigned char head[kSignatureBytes] = {};
    const int64_t headLength = in.file.peek(head, kSignatureBytes);
    if (headLength < 0) {
        readError(state);
        in.file.close();
        return;
    }
    if (const char* kind = binaryKind(head, headLength)) {
        in.file.close();
        setMessage(state, LoadError::NotALogFile, "File \"%s\" is %s, not a log file.", path, kind);
        reportRefusal(state);
        return;
    }
    if (std::all_of(head, head + headLength, [](unsigned char b) { return b == 0; }) && in.file.onlyZeroBytes()) {
        in.file.close();
        setMessage(state, LoadError::NotALogFile, "File \"%s\" holds nothing but zero bytes, not a log file.", path);
        reportRefusal(state);
        return;
    }
    in.remaining = state.fileSize;
    int64_t block = state.fileSize < kBlockSize ? state.fileSize : kBlockSize;
    in.bufferSize = static_cast<int32_t>(block + kBufferSlack);
    in.storage = allocatePageBuffer(static_cast<size_t>(in.bufferSize) + kRunReadAhead);
    if (!in.storage) {
        in.file.close();
        setMessage(state, LoadError::NoMemoryInput, "Not enough memory available for the input buffer.");
        addLine(state, state.message);
        return;
    }
    in.buffer = in.storage.get();
    in.buffer[0] = '\n';
    in.bufferBase = -1;  // buffer + 1 is offset 0 of the data
    readBlock(state, block, 1);
    in.lineStart = in.buffer + 1;
}

void refillFrom(LoadState& state, unsigned char* keepFrom) {
    InputState& in = state.input;
    int64_t keep = in.dataEnd - keepFrom;
    int64_t delta = keepFrom - in.buffer;
    std::memmove(in.buffer, keepFrom, static_cast<size_t>(keep));
    in.bufferBase += delta;
    shiftRegisters(state, delta);
    readBlock(state, kBlockSize - keep, keep);
}

void dropLineFrom(LoadState& state, unsigned char* cut, unsigned char* from) {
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

void releaseInput(LoadState& state) {
    InputState& in = state.input;
    in.file.close();
    in.storage.reset();
    in.buffer = in.dataEnd = in.dataLimit = in.lineStart = nullptr;
}

}  // namespace quarvex
