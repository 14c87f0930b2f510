// The scanning automaton of log text and its per-token actions.
#pragma once

#include "engine/engine_state.h"

namespace quarvex {

// Scanner registers at the first byte of the data.
void startScanner(EngineState& state);
// Returns the next token number; the previous look-ahead moves to prevStart/prevEnd.
int nextToken(EngineState& state);
// Per-token actions: <error> and <eol>. Both return the token unchanged.
int onErrorToken(EngineState& state, int token);
int onLineEnd(EngineState& state, int token);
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
