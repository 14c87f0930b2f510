// Numbers as the reports print them.
#pragma once

#include <cstdint>

namespace quarvex {

// The value right-aligned in 13 characters as d,ddd,ddd,ddd with leading zeros
// and their commas blanked. Values of 10,000,000,000 and more grow to the left.
// The result lives in one static buffer that each call overwrites.
const char* formatGrouped(int64_t value);

// The width of a column of grouped counts whose largest value is `largest`:
// `base`, or more when that value needs more characters.
int countColumnWidth(int base, int64_t largest);
// The grouped value right-aligned in `width` characters (at least its own
// length); the result lives in one static buffer that each call overwrites.
const char* formatCount(int64_t value, int width);

}  // namespace quarvex
