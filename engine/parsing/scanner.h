// The scanning automaton of log text and its per-token actions.
#pragma once

#include <cstdint>

#include "engine/parsing/scan_classes.h"
#include "engine/reading/input_buffer.h"

namespace quarvex {

struct LoadStatus;

// The scanner reads the buffer of the reading phase and keeps its
// registers there (ScannerRegisters), so that a refill moves them.

// Scanner registers at the first byte of the data.
void startScanner(ReadingState& reading);
// Puts the scanner at the start of the data read, keeping the bytes scanned.
void placeScanner(ReadingState& reading);
// Returns the next token number; the previous look-ahead moves to prevStart/prevEnd.
// A refill that fails sets the status.
int nextToken(LoadStatus& status, ReadingState& reading);
// Per-token actions: <error> and <eol>. Both return the token unchanged.
int onErrorToken(ReadingState& reading, int token);
int onLineEnd(LoadStatus& status, ReadingState& reading, int token);
// True when byte b can start a token (has a transition from the start state).
bool canStartToken(unsigned char b);

namespace scanner {

// The states of the automaton, the rows of its transition table; a token ends
// where its state has no move on the next byte, and the accept table gives the
// token of that state. The tables are built from these names; if you change
// the order, grep kScanTransitions and kScanAccepts for code that reads the numbers.
enum State : int8_t {
    sStart,           // before the first byte of a token
    sControl,         // a control byte: <error>
    sLineEnd,         // a line feed: <eol>
    sEndOfData,       // the end marker: <eof>
    sBracketsClosed,  // "[", its text and "]": <brackets>
    sStringClosed,    // a quote, its text and the closing quote: <string>
    sBlank,           // a run of white space, skipped
    sWord,            // a name: <word>
    sNumber,          // digits, with dots between them: <numb>
    sQuery,           // "?", its text and a quote, and what follows up to white space: <query>
    sHyphen,          // a lone "-"
    sOpenBracket,     // "[" alone: <error>
    sQuestion,        // "?" alone: <error>
    sOpenQuote,       // a quote alone: <error>
    sNumberDot,       // a number and a dot: <word> unless a digit follows
    sInBrackets,      // "[" and text without "]": <brackets>, cut at the line's end
    sQueryText,       // "?" and text before its quote: <error>
    sInString,        // a quote and text without the closing quote: <string>, cut before a "?"
    sStringEscape,    // a string's backslash: the byte after it stands in the text
    sQueryEscape,     // the same in a query's text before its quote
    kStateCount,
};

}  // namespace scanner

// Automaton tables, for the tests.
inline constexpr int kScanStates = scanner::kStateCount;
inline constexpr int8_t kNoTransition = -1;
inline constexpr int8_t kSkipToken = -2;
extern const int8_t (&kScanTransitions)[kScanStates][kScanClasses];
extern const int8_t (&kScanAccepts)[kScanStates];

}  // namespace quarvex
