// The escapes servers write inside a quoted field: Apache and nginx with
// escape=json write a quote or a backslash of the text as \" and \\, and
// both write other bytes as \xhh.
#pragma once

#include <cstring>

namespace quarvex {

inline bool hasEscape(const unsigned char* start, const unsigned char* end) {
    return std::memchr(start, '\\', static_cast<size_t>(end - start)) != nullptr;
}

namespace escapes {

inline int hexValue(unsigned char b) {
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    return -1;
}

// The byte of "\xhh" at p (p[0] the backslash), or -1. A control byte stays
// written as its escape, so that no field text breaks a report's line.
inline int escapedByte(const unsigned char* p, const unsigned char* end) {
    if (end - p < 4 || p[1] != 'x') return -1;
    const int high = hexValue(p[2]);
    const int low = hexValue(p[3]);
    if (high < 0 || low < 0) return -1;
    const int value = high * 16 + low;
    return value < 0x20 || value == 0x7F ? -1 : value;
}

}  // namespace escapes

// Writes the text of [start, end) with its escapes read to `out` (which may
// be `start`: the text only shrinks) and returns the end of what it wrote.
// A backslash before any other byte is kept as it is.
inline unsigned char* unescapeField(const unsigned char* start, const unsigned char* end, unsigned char* out) {
    const unsigned char* p = start;
    while (p < end) {
        if (*p != '\\' || end - p < 2) {
            *out++ = *p++;
            continue;
        }
        if (p[1] == '"' || p[1] == '\\') {
            *out++ = p[1];
            p += 2;
        } else if (const int byte = escapes::escapedByte(p, end); byte >= 0) {
            *out++ = static_cast<unsigned char>(byte);
            p += 4;
        } else {
            *out++ = *p++;
        }
    }
    return out;
}

}  // namespace quarvex
