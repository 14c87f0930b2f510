/*
 * Checks one UTF-8 sequence by decoding it and testing the resulting code point.
 */
#include "output/utf8.h"

#include <cstdint>

namespace quarvex {

size_t utf8Length(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t length = 0;
    uint32_t lowest = 0;
    // 0xC0 and 0xC1 could only begin overlong forms.
    if (c >= 0xC2 && c <= 0xDF) length = 2, lowest = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) length = 3, lowest = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) length = 4, lowest = 0x10000;
    else return 0;
    if (i + length > text.size()) return 0;
    // For length 3 the mask is 0x0F, the lead byte's payload bits.
    uint32_t point = c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (byte(i + k) & 0x3F);
    }
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    // E0 80 80 decodes to 0, below 0x800, and is refused.
    return point >= lowest && point <= 0x10FFFF && !surrogate ? length : 0;
}

}  // namespace quarvex
