#include "reports/number_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quarvex {

const char* formatGrouped(int64_t value) {
    // 13 characters for values below 10,000,000,000; up to 26 beyond that.
    static char result[32];
    if (value < 0) value = 0;
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    // Positions of the pattern d,ddd,ddd,ddd from the right: a comma after every third digit.
    int width = count <= 10 ? 13 : count + (count - 1) / 3;
    char* out = result + width;
    *out = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i % 3 == 0) {
            *--out = ',';
        }
        *--out = digits[i];
    }
    while (out > result) *--out = ' ';
    return result;
}

int countColumnWidth(int base, int64_t largest) {
    const char* grouped = formatGrouped(largest);
    while (*grouped == ' ') ++grouped;
    return std::max(base, static_cast<int>(std::strlen(grouped)));
}

const char* formatCount(int64_t value, int width) {
    static char result[48];
    const char* grouped = formatGrouped(value);
    const int length = static_cast<int>(std::strlen(grouped));
    // The grouped form is blanks before the digits: a narrower column drops blanks.
    if (length >= width) return grouped + (length - width);
    std::snprintf(result, sizeof result, "%*s", width, grouped);
    return result;
}

}  // namespace quarvex
