// The filter mark of a symbol: the sign of its count.
//
// A marked symbol that nothing counted holds the "negative zero", the sign bit
// alone. While a log loads, a marked symbol counts up from the negative zero
// (the loading mark); the end of the load turns that into the plain negative
// count. Every test and change of the mark goes through these helpers.
#pragma once

#include <cstdint>

#include "engine/base/saturating.h"

namespace quarvex {

inline constexpr int64_t kNegativeZero = INT64_MIN;

constexpr bool isMarked(int64_t count) { return count < 0; }

// The count without its mark.
constexpr int64_t magnitude(int64_t count) {
    return count == kNegativeZero ? 0 : (count < 0 ? -count : count);
}

// The count with the mark. A count of 0 has no sign to carry it and stays 0;
// a marked count stays as it is.
constexpr int64_t marked(int64_t count) { return count > 0 ? -count : count; }

// A count of zero that keeps the mark of `count`.
constexpr int64_t zeroKeepingMark(int64_t count) { return isMarked(count) ? kNegativeZero : 0; }

// A count with the loading mark (sign bit plus n) becomes -n; the negative zero stays.
constexpr int64_t finalisedMark(int64_t count) {
    return (count < 0 && count != kNegativeZero) ? -(count - kNegativeZero) : count;
}

// Adds to a count and keeps its filter mark: a marked count (during a count)
// is the negative zero plus its value. Either stops at the largest value it holds.
inline void addToCount(int64_t& count, int64_t amount) {
    if (count >= 0) count = saturatedSum(count, amount);
    else count = amount >= -1 - count ? -1 : count + amount;
}

}  // namespace quarvex
