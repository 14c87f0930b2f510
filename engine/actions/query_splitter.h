// The search-query splitter: a second table-driven automaton, built like the
// log scanner (class table, transition table, accept table, longest match, no
// backtracking), that cuts a referrer query into words and the other pieces
// around them. Search parameters ("&q=", "&query=", ...) let their values
// through; any other parameter is swallowed whole with its value.
#pragma once

#include <array>
#include <cstdint>

namespace quarvex {

enum QueryToken : int8_t {
    kQueryInvalid = 0,
    kQueryWord = 1,
    kQueryOther = 2,
    kQueryEscape = 3,
    kQueryForeign = 4,
    kQuerySearchParam = 5,
    kQueryPath = 6,
    kQueryPunctuation = 7,
    kQueryEnd = 10,
};

// Finalises the splitter's tables (its no-token accept entries become token 0);
// called once per load start, idempotent.
void prepareQuerySplitter();

// Scans one token starting at pos (pos < end); sets tokenEnd; returns the token.
// Reaching `end` acts like an end byte: the token stops before it, and at
// pos == end the result is kQueryEnd.
QueryToken nextQueryToken(const unsigned char* pos, const unsigned char* end, const unsigned char** tokenEnd);

// Splits [begin, end): the caller has already replaced the query's leading '?'
// and its last byte by '&'. Calls onWord(ctx, start, stop) for each word token
// in order; stops at an end token or at `end`.
using QueryWordFn = void (*)(void* ctx, const unsigned char* start, const unsigned char* stop);
void splitQuery(const unsigned char* begin, const unsigned char* end, QueryWordFn onWord, void* ctx);

// Automaton tables, for the tests. The transition table holds
// kQueryNoTransition where a state has no move on a class; until
// prepareQuerySplitter has run, states without a token accept kQueryNoToken.
inline constexpr int kQueryClasses = 42;
inline constexpr int kQueryStates = 66;
inline constexpr int8_t kQueryNoTransition = -1;
inline constexpr int8_t kQueryNoToken = -1;
extern const std::array<uint8_t, 256> kQueryClassOf;
extern const std::array<std::array<int8_t, kQueryClasses>, kQueryStates> kQueryTransitions;
const std::array<int8_t, kQueryStates>& queryAccepts();

}  // namespace quarvex
