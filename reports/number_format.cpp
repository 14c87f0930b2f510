#include "reports/number_format.h"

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

}  // namespace quarvex
