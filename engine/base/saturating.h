// Sums and products of byte counts stop at the largest 64-bit value instead
// of wrapping round.
#pragma once

#include <cstdint>

namespace quarvex {

inline int64_t saturatedSum(int64_t a, int64_t b) {
    int64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? INT64_MAX : sum;
}

inline int64_t saturatedProduct(int64_t a, int64_t b) {
    int64_t product;
    return __builtin_mul_overflow(a, b, &product) ? INT64_MAX : product;
}

}  // namespace quarvex
