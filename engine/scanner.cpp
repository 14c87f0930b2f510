#include "engine/scanner.h"

#include <array>
#include <cstring>

#include "engine/input_buffer.h"
#include "reports/report_sink.h"

namespace quarvex {

namespace {

// The character class of every byte value.
struct ClassTable {
    uint8_t of[256];
};

constexpr ClassTable makeClasses() {
    ClassTable c{};
    for (int b = 0; b < 256; ++b) {
        uint8_t& k = c.of[b];
        if (b == 0x00 || b == 0x09 || b == 0xFF) k = 12;
        else if (b == '\n') k = 2;
        else if (b == 0x1A) k = 1;
        else if (b < 0x20) k = 3;
        else if (b == ' ') k = 10;
        else if (b == '-') k = 0;
        else if (b == '.') k = 4;
        else if (b >= '0' && b <= '9') k = 5;
        else if (b == '?') k = 7;
        else if (b == '[') k = 8;
        else if (b == ']') k = 9;
        else if (b == '"') k = 11;
        else k = 6;
    }
    return c;
}
constexpr ClassTable kClasses = makeClasses();

constexpr int8_t X = kNoTransition;
// The state reached from the start by the end marker.
constexpr int kEndState = 3;

}  // namespace

const uint8_t (&kScanClassOf)[256] = kClasses.of;

namespace {
// Classes:        -  1A  LF ctl  .  dig oth  ?   [   ]  sp  "  ws
constexpr int8_t kScanTransitionsData[kScanStates][kScanClasses] = {
    /* 0 */ {10, 3, 2, 1, X, 8, 7, 12, 11, X, 6, 13, 6},
    /* 1 */ {X, X, X, X, X, X, X, X, X, X, X, X, X},
    /* 2 */ {X, X, X, X, X, X, X, X, X, X, X, X, X},
    /* 3 */ {X, X, X, X, X, X, X, X, X, X, X, X, X},
    /* 4 */ {X, X, X, X, X, X, X, X, X, X, X, X, X},
    /* 5 */ {X, X, X, X, X, X, X, X, X, X, X, X, X},
    /* 6 */ {X, X, X, X, X, X, X, X, X, X, 6, X, 6},
    /* 7 */ {7, X, X, X, 7, 7, 7, 7, X, X, X, X, X},
    /* 8 */ {7, X, X, X, 14, 8, 7, X, X, X, X, X, X},
    /* 9 */ {9, X, X, X, 9, 9, 9, 9, 9, 9, X, 9, X},
    /* 10 */ {X, X, X, X, X, X, X, X, X, X, X, X, X},
    /* 11 */ {15, X, X, X, 15, 15, 15, 15, X, X, 15, 15, X},
    /* 12 */ {16, X, X, X, 16, 16, 16, 16, 16, 16, 16, 9, X},
    /* 13 */ {17, X, X, X, 17, 17, 17, X, 17, 17, 17, X, X},
    /* 14 */ {7, X, X, X, 7, 8, 7, 7, X, X, X, X, X},
    /* 15 */ {15, X, X, X, 15, 15, 15, 15, X, 4, 15, 15, X},
    /* 16 */ {16, X, X, X, 16, 16, 16, 16, 16, 16, 16, 9, X},
    /* 17 */ {17, X, X, X, 17, 17, 17, X, 17, 17, 17, 5, X},
};
}  // namespace

const int8_t (&kScanTransitions)[kScanStates][kScanClasses] = kScanTransitionsData;

// Accepting states give their token; states without a token give <error>.
const int8_t kScanAccepts[kScanStates] = {
    kError, kError, kEol, kEof, kBrackets, kString, kSkipToken, kWord, kNumb,
    kQuery, kHyphen, kError, kError, kError, kWord, kBrackets, kError, kString,
};

namespace {

// For each state, the bytes after which the automaton stays in that state:
// derived from the two tables above, so that a run inside a word, a string
// or white space costs one look-up per byte.
constexpr std::array<std::array<bool, 256>, kScanStates> makeStays() {
    std::array<std::array<bool, 256>, kScanStates> stays{};
    for (int state = 0; state < kScanStates; ++state)
        for (int b = 0; b < 256; ++b) stays[state][b] = kScanTransitionsData[state][kClasses.of[b]] == state;
    return stays;
}
constexpr auto kStays = makeStays();

}  // namespace

bool canStartToken(unsigned char b) { return kScanTransitions[0][kScanClassOf[b]] != kNoTransition; }

void startScanner(EngineState& state) {
    ScannerRegisters& scan = state.scan;
    scan.tokenStart = scan.tokenEnd = scan.prevStart = scan.prevEnd = state.input.lineStart;
    scan.state = scan.lastState = 0;
    state.bytesScanned = 0;
}

namespace {

// The scan ran into the end of the data read so far. Returns true when the
// token is to be scanned again after a refill; false when the line was too
// long to keep and has been dropped (the token is then an <error>).
bool atBufferEnd(EngineState& state) {
    InputState& in = state.input;
    ScannerRegisters& scan = state.scan;
    unsigned char* keepFrom = in.lineStart < scan.prevStart ? in.lineStart : scan.prevStart;
    if (in.dataEnd - keepFrom <= kBlockSize / 2) {
        refillFrom(state, keepFrom);
        return true;
    }
    // The line is too long to keep: it becomes a bad record. The last token
    // shifted is kept aside, with the byte before it, for the actions still
    // due on it; a lone "?" before the line's end stands for the rest, an
    // <error> token of one byte.
    unsigned char* held = in.heldToken;
    int64_t length = scan.prevEnd - scan.prevStart;
    held[0] = scan.prevStart > in.buffer ? scan.prevStart[-1] : ' ';
    std::memcpy(held + 1, scan.prevStart, static_cast<size_t>(length));
    held[1 + length] = ' ';
    dropLineFrom(state, in.buffer + 1, scan.tokenStart);
    in.buffer[0] = '?';
    in.lineStart = in.buffer;
    scan.prevStart = held + 1;
    scan.prevEnd = held + 1 + length;
    scan.tokenStart = in.buffer;
    scan.tokenEnd = in.buffer + 1;
    return false;
}

}  // namespace

int nextToken(EngineState& state) {
    ScannerRegisters& scan = state.scan;
    InputState& in = state.input;
    scan.prevStart = scan.tokenStart;
    scan.prevEnd = scan.tokenEnd;
    unsigned char* p = scan.tokenEnd;
    int current;
    for (;;) {
        unsigned char* start = p;
        current = 0;
        for (;;) {
            int next = kScanTransitions[current][kScanClassOf[*p]];
            if (next == kNoTransition) break;
            ++p;
            if (next == current) {
                // A run that stays in its state needs no state register: the
                // look-ups of consecutive bytes no longer wait on each other.
                const bool* stays = kStays[current].data();
                while (stays[*p]) ++p;
                continue;
            }
            current = next;
        }
        if (in.moreToRead && p >= in.dataEnd) {
            // The token may go on in the part of the file not yet read.
            scan.tokenStart = start;
            if (!atBufferEnd(state)) {
                scan.lastState = 0;
                return kError;
            }
            if (failed(state)) {
                scan.tokenEnd = scan.tokenStart;
                return kEof;
            }
            p = scan.tokenStart;
            continue;
        }
        if (kScanAccepts[current] == kSkipToken) continue;
        scan.tokenStart = start;
        break;
    }
    scan.tokenEnd = p;
    scan.state = 0;
    scan.lastState = current;
    // Only the markers at the data end end the input; a 0x1A inside the data
    // is a malformed byte of its line.
    if (current == kEndState && scan.tokenStart < in.dataEnd) return kError;
    return kScanAccepts[current];
}

int onErrorToken(EngineState& state, int token) {
    ScannerRegisters& scan = state.scan;
    if (scan.tokenEnd == scan.tokenStart) {
        ++scan.tokenEnd;
        while (!canStartToken(*scan.tokenEnd)) ++scan.tokenEnd;
    }
    return token;
}

int onLineEnd(EngineState& state, int token) {
    InputState& in = state.input;
    ScannerRegisters& scan = state.scan;
    state.bytesScanned = inputOffset(state, scan.tokenEnd);
    state.lineCount += 1;
    if (state.lineCount % kProgressLines == 0 && state.fileSize > 0) {
        state.sink->setProgress(progressPercent(state));
    }
    if (in.moreToRead && scan.tokenEnd > in.dataLimit) refillFrom(state, in.lineStart);
    in.previousLineStart = in.lineStart;
    in.lineStart = scan.tokenEnd;
    return token;
}

}  // namespace quarvex
