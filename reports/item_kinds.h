// The names the machine-readable outputs give to the kinds of items and to
// the weekdays: stable words for scripts, unlike the report texts.
#pragma once

#include <cstdint>

namespace quarvex {

// The item kind of a symbol kind ("file", "visitor", ...), from the table of
// reports; "item" for a kind no report lists.
const char* itemKindName(int kind);
// The full name of weekday 0..6 (Sunday first); "" outside that range.
const char* weekdayName(int32_t weekday);

}  // namespace quarvex
