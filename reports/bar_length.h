// The length of the bar beside a count in the summary and tracking reports.
#pragma once

#include <cstdint>

namespace quarvex {

// count * kBarLength / max rounded down, without overflow, for
// 0 <= count <= max (a larger count gives the whole bar); 0 when max is 0.
int barLength(int64_t count, int64_t max);

}  // namespace quarvex
