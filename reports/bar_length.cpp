#include "reports/bar_length.h"

#include <algorithm>

#include "engine/base/limits.h"

namespace quarvex {

int barLength(int64_t count, int64_t max) {
    if (max <= 0 || count <= 0) return 0;
    // A 128-bit product: byte counts reach far beyond 32 bits.
    const __int128 scaled = static_cast<__int128>(count) * kBarLength / max;
    return static_cast<int>(std::min<__int128>(scaled, kBarLength));
}

}  // namespace quarvex
