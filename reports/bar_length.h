// The length of the bar beside a count in the summary and tracking reports.
#pragma once

#include <cstdint>

#include "engine/base/limits.h"

namespace quarvex {

// count * kBarLength / max rounded down, without overflow, for
// 0 <= count <= max (a larger count gives the whole bar); 0 when max is 0.
int barLength(int64_t count, int64_t max);

// The whole bar of the summary reports, printed with "%.*s" and a length.
inline constexpr char kSummaryBar[] = "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]";
static_assert(sizeof kSummaryBar - 1 == kBarLength);

}  // namespace quarvex
