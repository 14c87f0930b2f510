#include "engine/parsing/scanner.h"

#include <array>
#include <cstring>

#include "engine/base/grammar.h"
#include "engine/base/load_status.h"
#include "engine/reading/input_buffer.h"
#include "engine/parsing/scan_runs.h"
#include "output/report_sink.h"

namespace quarvex {

using namespace scanner;

namespace {

// Sets of byte classes, as bit masks.
constexpr uint32_t bit(ByteClass c) { return uint32_t{1} << c; }
constexpr uint32_t kWhiteSpace = bit(cSpace) | bit(cBlank);
// The bytes of names, numbers and the texts inside delimiters.
constexpr uint32_t kNameBytes = bit(cHyphen) | bit(cDot) | bit(cDigit) | bit(cOther) | bit(cBackslash);
// Inside brackets: no bracket; a "[" ends the token, the "]" closes it.
constexpr uint32_t kBracketText = kNameBytes | bit(cQuestion) | bit(cSpace) | bit(cQuote);
// Inside a string: no "?" (it starts the query part of a request) and no
// quote; a backslash escapes the byte after it, as servers write a quote or
// a backslash of the field's text ("\"", "\\").
constexpr uint32_t kStringText = (kNameBytes & ~bit(cBackslash)) | bit(cOpenBracket) | bit(cCloseBracket) | bit(cSpace);
// The bytes a backslash escapes.
constexpr uint32_t kEscaped = kStringText | bit(cBackslash) | bit(cQuote);
// A query's text after its quote, up to white space; before the quote a space
// may stand in it too.
constexpr uint32_t kQueryText = kNameBytes | bit(cQuestion) | bit(cOpenBracket) | bit(cCloseBracket);
constexpr uint32_t kQueryQuotedText = (kQueryText & ~bit(cBackslash)) | bit(cSpace);

struct Move {
    State from;
    uint32_t on;
    State to;
};

// The automaton: the moves of each state on sets of classes. Line feeds, the
// end marker and other control bytes end every token but a lone one.
constexpr Move kMoves[] = {
    {sStart, bit(cHyphen), sHyphen},
    {sStart, bit(cEndMarker), sEndOfData},
    {sStart, bit(cLineFeed), sLineEnd},
    {sStart, bit(cControl), sControl},
    {sStart, bit(cDigit), sNumber},
    {sStart, bit(cOther) | bit(cBackslash), sWord},
    {sStart, bit(cQuestion), sQuestion},
    {sStart, bit(cOpenBracket), sOpenBracket},
    {sStart, bit(cQuote), sOpenQuote},
    {sStart, kWhiteSpace, sBlank},
    {sBlank, kWhiteSpace, sBlank},
    {sWord, kNameBytes | bit(cQuestion), sWord},
    // A number is digits with single dots between them; any other name byte makes it a word.
    {sNumber, bit(cDigit), sNumber},
    {sNumber, bit(cDot), sNumberDot},
    {sNumber, bit(cHyphen) | bit(cOther) | bit(cBackslash), sWord},
    {sNumberDot, bit(cDigit), sNumber},
    {sNumberDot, bit(cHyphen) | bit(cDot) | bit(cOther) | bit(cBackslash) | bit(cQuestion), sWord},
    {sOpenBracket, kBracketText, sInBrackets},
    {sInBrackets, kBracketText, sInBrackets},
    {sInBrackets, bit(cCloseBracket), sBracketsClosed},
    {sOpenQuote, kStringText, sInString},
    {sOpenQuote, bit(cBackslash), sStringEscape},
    // Two quotes: an empty field, as servers write an empty request.
    {sOpenQuote, bit(cQuote), sStringClosed},
    {sInString, kStringText, sInString},
    {sInString, bit(cBackslash), sStringEscape},
    {sInString, bit(cQuote), sStringClosed},
    {sStringEscape, kEscaped, sInString},
    {sQuestion, kQueryQuotedText, sQueryText},
    {sQuestion, bit(cBackslash), sQueryEscape},
    {sQueryText, kQueryQuotedText, sQueryText},
    {sQueryText, bit(cBackslash), sQueryEscape},
    {sQueryEscape, kEscaped | bit(cQuestion), sQueryText},
    {sQuestion, bit(cQuote), sQuery},
    {sQueryText, bit(cQuote), sQuery},
    {sQuery, kQueryText | bit(cQuote), sQuery},
};

struct TransitionTable {
    int8_t next[kScanStates][kScanClasses];
};

constexpr TransitionTable makeTransitions() {
    TransitionTable t{};
    for (auto& row : t.next)
        for (int8_t& to : row) to = kNoTransition;
    for (const Move& move : kMoves) {
        for (int c = 0; c < kScanClasses; ++c) {
            if ((move.on & (uint32_t{1} << c)) == 0) continue;
            if (t.next[move.from][c] != kNoTransition) throw "two moves of one state on one class";
            t.next[move.from][c] = move.to;
        }
    }
    return t;
}
constexpr TransitionTable kTransitions = makeTransitions();

// The token of each state; a state without one gives <error>.
struct AcceptTable {
    int8_t token[kScanStates];
};

constexpr AcceptTable makeAccepts() {
    AcceptTable a{};
    for (int8_t& token : a.token) token = kError;
    a.token[sLineEnd] = kEol;
    a.token[sEndOfData] = kEof;
    a.token[sBracketsClosed] = a.token[sInBrackets] = kBrackets;
    a.token[sStringClosed] = a.token[sInString] = a.token[sStringEscape] = kString;
    a.token[sBlank] = kSkipToken;
    a.token[sWord] = a.token[sNumberDot] = kWord;
    a.token[sNumber] = kNumb;
    a.token[sQuery] = kQuery;
    a.token[sHyphen] = kHyphen;
    return a;
}
constexpr AcceptTable kAccepts = makeAccepts();

}  // namespace

const int8_t (&kScanTransitions)[kScanStates][kScanClasses] = kTransitions.next;
const int8_t (&kScanAccepts)[kScanStates] = kAccepts.token;

namespace {

// For each state, the bytes after which the automaton stays in that state:
// derived from the two tables above, so that a run inside a word, a string
// or white space costs one look-up per byte.
constexpr std::array<std::array<bool, 256>, kScanStates> makeStays() {
    std::array<std::array<bool, 256>, kScanStates> stays{};
    for (int state = 0; state < kScanStates; ++state)
        for (int b = 0; b < 256; ++b) stays[state][b] = kTransitions.next[state][kScanClassOf[b]] == state;
    return stays;
}
constexpr auto kStays = makeStays();

// The same sets as vector compares, for the states whose runs are long:
// names, strings, brackets and queries.
constexpr std::array<RunExits, kScanStates> makeRunExitTable() {
    std::array<RunExits, kScanStates> table{};
    for (int state = 0; state < kScanStates; ++state) table[state] = makeRunExits(kStays[state]);
    return table;
}
constexpr auto kRunExits = makeRunExitTable();
static_assert(kRunExits[sWord].vector && kRunExits[sInString].vector && kRunExits[sInBrackets].vector,
              "the long runs are skipped by vector compares");

}  // namespace

bool canStartToken(unsigned char b) { return kScanTransitions[sStart][kScanClassOf[b]] != kNoTransition; }

void placeScanner(ReadingState& reading) {
    ScannerRegisters& scan = reading.scan;
    scan.tokenStart = scan.tokenEnd = scan.prevStart = scan.prevEnd = reading.input.lineStart;
}

void startScanner(ReadingState& reading) {
    placeScanner(reading);
    reading.bytesScanned = 0;
}

namespace {

// The scan ran into the end of the data read so far. Returns true when the
// token is to be scanned again after a refill; false when the line was too
// long to keep and has been dropped (the token is then an <error>).
bool atBufferEnd(LoadStatus& status, ReadingState& reading) {
    InputState& in = reading.input;
    ScannerRegisters& scan = reading.scan;
    unsigned char* keepFrom = in.lineStart < scan.prevStart ? in.lineStart : scan.prevStart;
    if (in.dataEnd - keepFrom <= kBlockSize / 2) {
        refillFrom(status, reading, keepFrom);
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
    dropLineFrom(status, reading, in.buffer + 1, scan.tokenStart);
    in.buffer[0] = '?';
    in.lineStart = in.buffer;
    scan.prevStart = held + 1;
    scan.prevEnd = held + 1 + length;
    scan.tokenStart = in.buffer;
    scan.tokenEnd = in.buffer + 1;
    return false;
}

}  // namespace

int nextToken(LoadStatus& status, ReadingState& reading) {
    ScannerRegisters& scan = reading.scan;
    InputState& in = reading.input;
    scan.prevStart = scan.tokenStart;
    scan.prevEnd = scan.tokenEnd;
    unsigned char* p = scan.tokenEnd;
    int current;
    for (;;) {
        unsigned char* start = p;
        current = sStart;
        for (;;) {
            int next = kScanTransitions[current][kScanClassOf[*p]];
            if (next == kNoTransition) break;
            ++p;
            if (next == current) {
                // A run that stays in its state needs no state register: it is
                // skipped by vector compares where the state has their form,
                // else by look-ups of consecutive bytes that do not wait on
                // each other. Both stop at the end marker at the data end.
                if (kRunExits[current].vector) p = const_cast<unsigned char*>(skipRun(kRunExits[current], p, in.dataEnd));
                const bool* stays = kStays[current].data();
                while (stays[*p]) ++p;
                continue;
            }
            current = next;
        }
        if (in.moreToRead && p >= in.dataEnd) {
            // The token may go on in the part of the file not yet read.
            scan.tokenStart = start;
            if (!atBufferEnd(status, reading)) return kError;
            if (failed(status)) {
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
    // Only the markers at the data end end the input; a 0x1A inside the data
    // is a malformed byte of its line.
    if (current == sEndOfData && scan.tokenStart < in.dataEnd) return kError;
    return kScanAccepts[current];
}

int onErrorToken(ReadingState& reading, int token) {
    ScannerRegisters& scan = reading.scan;
    if (scan.tokenEnd == scan.tokenStart) {
        ++scan.tokenEnd;
        while (!canStartToken(*scan.tokenEnd)) ++scan.tokenEnd;
    }
    return token;
}

int onLineEnd(LoadStatus& status, ReadingState& reading, int token) {
    InputState& in = reading.input;
    ScannerRegisters& scan = reading.scan;
    reading.bytesScanned = inputOffset(in, scan.tokenEnd);
    reading.lineCount += 1;
    if (in.moreToRead && scan.tokenEnd > in.dataLimit) refillFrom(status, reading, in.lineStart);
    in.previousLineStart = in.lineStart;
    in.lineStart = scan.tokenEnd;
    return token;
}

}  // namespace quarvex
