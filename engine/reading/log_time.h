// Times of other line formats written as the bracketed date of the combined
// shape, "[10/Oct/2026:13:55:36 +0100]": seconds since 1970 (nginx $msec,
// Apache %{sec}t and its kin) and times in a strftime pattern (%{...}t).
#pragma once

#include <cstdint>
#include <string>

namespace quarvex {

// [p, end) is seconds since 1970 times `perSecond` (1, 1,000 or 1,000,000),
// with an optional fraction after a dot. "[-]" when it is no such number.
unsigned char* putEpochTime(unsigned char* out, const unsigned char* p, const unsigned char* end, int64_t perSecond);

// [p, end) is a time written in the expanded strftime `pattern`; "[-]" when
// it does not fit the pattern.
unsigned char* putPatternTime(unsigned char* out, const std::string& pattern, const unsigned char* p,
                              const unsigned char* end);

// The pattern with its composite directives (%T, %F, %D, %R) spelled out,
// as putPatternTime takes it; false with the reason in `problem` when the
// pattern has a directive that is not read or says too little.
bool expandTimePattern(const std::string& pattern, std::string& expanded, std::string& problem);

}  // namespace quarvex
