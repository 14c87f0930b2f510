// One text for each IPv6 address, however a server wrote it: upper-case
// digits, leading zeros, the "::" left out or put elsewhere, a zone after
// "%" all name the same visitor.
#pragma once

#include <cstdint>

#include "engine/base/limits.h"

namespace quarvex {

// Writes the canonical text (RFC 5952) of the IPv6 address [start, end), its
// zone left off, to `out` and returns its length; 0 when the text is no IPv6
// address.
int canonicalIpv6(const unsigned char* start, const unsigned char* end, unsigned char* out);

}  // namespace quarvex
