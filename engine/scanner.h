// The scanning automaton of log text and its per-token actions.
#pragma once

#include <cstdint>

namespace quarvex {

struct LoadState;

struct ScannerRegisters {
    unsigned char* tokenStart = nullptr;
    unsigned char* tokenEnd = nullptr;
    unsigned char* prevStart = nullptr;
    unsigned char* prevEnd = nullptr;
    int state = 0;
    int lastState = 0;
};

// Scanner registers at the first byte of the data.
void startScanner(LoadState& state);
// Returns the next token number; the previous look-ahead moves to prevStart/prevEnd.
int nextToken(LoadState& state);
// Per-token actions: <error> and <eol>. Both return the token unchanged.
int onErrorToken(LoadState& state, int token);
int onLineEnd(LoadState& state, int token);
// True when byte b can start a token (has a transition from the start state).
bool canStartToken(unsigned char b);

// Automaton tables, for the tests.
inline constexpr int kScanClasses = 13;
inline constexpr int kScanStates = 18;
inline constexpr int8_t kNoTransition = -1;
inline constexpr int8_t kSkipToken = -2;
extern const uint8_t (&kScanClassOf)[256];
extern const int8_t (&kScanTransitions)[kScanStates][kScanClasses];
extern const int8_t kScanAccepts[kScanStates];

}  // namespace quarvex
