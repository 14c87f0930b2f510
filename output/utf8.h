// Log fields are bytes, not text: the outputs that must be text pass valid
// UTF-8 through and take any other byte as the Latin-1 character of its value.
#pragma once

#include <cstddef>
#include <string_view>

namespace quarvex {

// The length of the well-formed UTF-8 sequence at text[i]: 1 for ASCII,
// 0 when the bytes there form none.
size_t utf8Length(std::string_view text, size_t i);

}  // namespace quarvex
