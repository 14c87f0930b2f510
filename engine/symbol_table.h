// Interning of every text of a load in one open-addressed hash table.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace quarvex {

// Sizes of the tables of one load.
struct SymbolCapacity {
    int32_t symbols = kSymbolLimit;
    int64_t nameSpace = kNameSpaceSize;
    int32_t buckets = kHashBuckets;
};

// Allocates the tables and enters the 322 predefined symbols.
void startSymbols(EngineState& state, const SymbolCapacity& capacity = {});
// Enters the 25 placeholders, "/" and "/?".
void startPlaceholders(EngineState& state);
void releaseSymbols(EngineState& state);

// Keys are byte ranges [start, end); they are never read beyond `end`.
int32_t lookup(EngineState& state, const unsigned char* start, const unsigned char* end);
int32_t lookupFolded(EngineState& state, const unsigned char* start, const unsigned char* end);
int32_t intern(EngineState& state, const unsigned char* start, const unsigned char* end);
int32_t internFolded(EngineState& state, const unsigned char* start, const unsigned char* end);
// `intern` for a field that often repeats the previous record's value: the
// text is compared with that symbol's name before the table is searched.
int32_t internRepeated(EngineState& state, const unsigned char* start, const unsigned char* end, int32_t previous);

// The same for `internFolded`: the previous symbol is what the folded
// look-up of an equal folded text finds again.
int32_t internFoldedRepeated(EngineState& state, const unsigned char* start, const unsigned char* end, int32_t previous);

// Interns a range that is not the current field; leaves the key registers unchanged.
int32_t internRange(EngineState& state, const unsigned char* start, const unsigned char* end);

// Convenience for NUL-terminated texts.
int32_t lookupText(EngineState& state, const char* text);
int32_t internText(EngineState& state, const char* text);

inline Symbol& symbolAt(EngineState& state, int32_t number) {
    return state.symbols.entries[number];
}
inline const Symbol& symbolAt(const EngineState& state, int32_t number) {
    return state.symbols.entries[number];
}
// The bytes of a {Size} symbol: its link holds them, or for a size beyond
// the 32-bit range the negated place, from 1, of its entry in `wideSizes`.
inline int64_t sizeOf(const EngineState& state, int32_t symbol) {
    const int32_t link = symbolAt(state, symbol).link;
    return link >= 0 ? link : state.symbols.wideSizes[static_cast<size_t>(-static_cast<int64_t>(link) - 1)].bytes;
}
// Sums and products of byte counts stop at the largest 64-bit value.
inline int64_t saturatedSum(int64_t a, int64_t b) {
    int64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? INT64_MAX : sum;
}
inline int64_t saturatedProduct(int64_t a, int64_t b) {
    int64_t product;
    return __builtin_mul_overflow(a, b, &product) ? INT64_MAX : product;
}
inline int64_t magnitude(int64_t count) {
    return count == kNegativeZero ? 0 : (count < 0 ? -count : count);
}

}  // namespace quarvex
