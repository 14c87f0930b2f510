// Numbers as the reports print them.
#pragma once

#include <cstdint>

namespace quarvex {

// The value right-aligned in 13 characters as d,ddd,ddd,ddd with leading zeros
// and their commas blanked. Values of 10,000,000,000 and more grow to the left.
// The result lives in one static buffer that each call overwrites.
const char* formatGrouped(int64_t value);

}  // namespace quarvex
