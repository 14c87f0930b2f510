/*
 * Converts a time in another notation to the fixed-width bracketed date, or to "[-]" when it
 * cannot be read. Both conversions fill a Stamp, one from a count of seconds by calendar
 * arithmetic, the other by walking text and pattern side by side, and both end in putStamp. A
 * pattern has to pass expandTimePattern before putPatternTime uses it, because readDirective
 * refuses the composite directives. Nothing is kept between calls: each writer returns the
 * position after its last byte, and the caller provides the room.
 */
#include "engine/reading/log_time.h"

#include <cstring>

#include "engine/base/civil_date.h"

namespace quarvex {

namespace {

// Three letters a month without separators, so month m starts at 3 * (m - 1): March is at 6.
const char kMonthNames[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
const char* const kFullMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// The month and day start at 0, which is out of range, so a pattern that never sets them fails the
// check in putPatternTime.
struct Stamp {
    int64_t year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int zoneMinutes = 0;
};

// Fills from the right with leading zeros, so 7 at width 2 gives "07". The value must not be
// negative, and digits beyond the width are dropped.
unsigned char* putDigits(unsigned char* out, int64_t value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = static_cast<unsigned char>('0' + value % 10);
    return out + width;
}

// Writes exactly 28 bytes. The month must be 1 to 12, since it indexes the packed names.
unsigned char* putStamp(unsigned char* out, const Stamp& t) {
    *out++ = '[';
    out = putDigits(out, t.day, 2);
    *out++ = '/';
    std::memcpy(out, kMonthNames + 3 * (t.month - 1), 3);
    out += 3;
    *out++ = '/';
    out = putDigits(out, t.year, 4);
    *out++ = ':';
    out = putDigits(out, t.hour, 2);
    *out++ = ':';
    out = putDigits(out, t.minute, 2);
    *out++ = ':';
    out = putDigits(out, t.second, 2);
    *out++ = ' ';
    // The sign is written apart, so the divisions below work on a positive number: -90 minutes
    // becomes "-0130".
    const int zone = t.zoneMinutes < 0 ? -t.zoneMinutes : t.zoneMinutes;
    *out++ = t.zoneMinutes < 0 ? '-' : '+';
    out = putDigits(out, zone / 60, 2);
    out = putDigits(out, zone % 60, 2);
    *out++ = ']';
    return out;
}

unsigned char* putUnknown(unsigned char* out) {
    std::memcpy(out, "[-]", 3);
    return out + 3;
}

Stamp stampOfEpoch(int64_t seconds) {
    // Division truncates toward zero, so negative seconds are shifted first to round down. For -1
    // the day is -1 and the rest 86399, which is 23:59:59 on the last day of 1969.
    const int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const int64_t rest = seconds - days * 86400;
    const CivilDate date = civilFromDays(days);
    return {date.year, date.month, date.day, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
            static_cast<int>(rest % 60), 0};
}

bool isDigit(unsigned char b) { return b >= '0' && b <= '9'; }

// Up to `most` digits (at least one) at p; false when there is none.
bool readNumber(const unsigned char*& p, const unsigned char* end, int most, int64_t& value) {
    value = 0;
    int n = 0;
    // Callers ask for 18 digits at most, which fits in 64 bits without overflow. Further digits
    // stay at p for the caller to meet.
    for (; p < end && n < most && isDigit(*p); ++p, ++n) value = value * 10 + (*p - '0');
    return n > 0;
}

// The match is case-sensitive, and p moves only on success. With short names "June" gives 6 and
// leaves the "e", which the rest of the pattern must then account for.
bool readMonthName(const unsigned char*& p, const unsigned char* end, bool full, int& month) {
    for (int m = 0; m < 12; ++m) {
        const char* name = full ? kFullMonths[m] : kMonthNames + 3 * m;
        const size_t length = full ? std::strlen(name) : 3;
        if (static_cast<size_t>(end - p) >= length && std::memcmp(p, name, length) == 0) {
            p += length;
            month = m + 1;
            return true;
        }
    }
    return false;
}

// "+0100", "-05:30" or "Z".
bool readZone(const unsigned char*& p, const unsigned char* end, int& minutes) {
    if (p < end && *p == 'Z') {
        ++p;
        minutes = 0;
        return true;
    }
    // The shortest offset is a sign and four digits; the colon is optional.
    if (end - p < 5 || (*p != '+' && *p != '-')) return false;
    const bool negative = *p++ == '-';
    int64_t hours = 0, mins = 0;
    const unsigned char* start = p;
    // readNumber also accepts a single digit, so the distance moved is checked to insist on two.
    if (!readNumber(p, end, 2, hours) || p - start != 2) return false;
    if (p < end && *p == ':') ++p;
    start = p;
    if (!readNumber(p, end, 2, mins) || p - start != 2) return false;
    // The sign covers hours and minutes together: "-05:30" gives -330.
    minutes = static_cast<int>((negative ? -1 : 1) * (hours * 60 + mins));
    return true;
}

// Reads one directive of the pattern into `t`; false when the text does not fit it.
bool readDirective(char directive, const unsigned char*& p, const unsigned char* end, Stamp& t, bool& epoch) {
    int64_t value = 0;
    switch (directive) {
        case 'e':
            // %e pads a one-digit day with a space, as in " 5"; after it the day reads like %d.
            if (p < end && *p == ' ') ++p;
            [[fallthrough]];
        case 'd': return readNumber(p, end, 2, value) && (t.day = static_cast<int>(value), true);
        case 'm': return readNumber(p, end, 2, value) && (t.month = static_cast<int>(value), true);
        case 'b':
        case 'h': return readMonthName(p, end, false, t.month);
        case 'B': return readMonthName(p, end, true, t.month);
        case 'Y': return readNumber(p, end, 4, value) && (t.year = value, true);
        // Two-digit years pivot at 69: 68 is 2068 and 69 is 1969.
        case 'y': return readNumber(p, end, 2, value) && (t.year = value < 69 ? 2000 + value : 1900 + value, true);
        case 'H': return readNumber(p, end, 2, value) && (t.hour = static_cast<int>(value), true);
        case 'M': return readNumber(p, end, 2, value) && (t.minute = static_cast<int>(value), true);
        case 'S': return readNumber(p, end, 2, value) && (t.second = static_cast<int>(value), true);
        case 'z': return readZone(p, end, t.zoneMinutes);
        case 's': {
            if (!readNumber(p, end, 18, value)) return false;
            const int zone = t.zoneMinutes;
            t = stampOfEpoch(value);
            t.zoneMinutes = zone;
            epoch = true;
            return true;
        }
        case 'a':
        case 'A':
        case 'Z': {
            // Names of the weekday and the zone: letters, not read.
            const unsigned char* start = p;
            while (p < end && ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'z')) ++p;
            return p > start;
        }
        case '%': return p < end && *p++ == '%';
        default: return false;
    }
}

// The directives a pattern may hold, and the composite ones spelled out.
constexpr char kReadDirectives[] = "edmbhBYyHMSzsaAZ%";
struct Composite {
    char directive;
    const char* parts;
};
// Each part is a two-character directive, with one separator between parts. expandTimePattern
// relies on this when it steps by three to visit the directive letters.
constexpr Composite kComposites[] = {{'T', "%H:%M:%S"}, {'F', "%Y-%m-%d"}, {'D', "%m/%d/%y"}, {'R', "%H:%M"}};

}  // namespace

unsigned char* putEpochTime(unsigned char* out, const unsigned char* p, const unsigned char* end, int64_t perSecond) {
    int64_t value = 0;
    if (!readNumber(p, end, 18, value)) return putUnknown(out);
    if (p < end && *p == '.') {
        ++p;
        int64_t fraction = 0;
        // The fraction is only stepped over, as the output has whole seconds.
        readNumber(p, end, 18, fraction);
    }
    // Leftover text refuses the whole value, including a number of more than 18 digits.
    if (p != end) return putUnknown(out);
    // The division drops what is below a second: 1500 at 1,000 per second is second 1.
    return putStamp(out, stampOfEpoch(value / perSecond));
}

unsigned char* putPatternTime(unsigned char* out, const std::string& pattern, const unsigned char* p,
                              const unsigned char* end) {
    Stamp t;
    bool epoch = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A "%" that ends the pattern stands for itself, here and in expandTimePattern alike.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            if (p >= end || *p != static_cast<unsigned char>(pattern[i])) return putUnknown(out);
            ++p;
            continue;
        }
        if (!readDirective(pattern[++i], p, end, t, epoch)) return putUnknown(out);
    }
    // Range checks wait until here because the directives accept any digits. The month check also
    // keeps putStamp inside the name table. Second 60 admits a leap second.
    const bool valid = p == end && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.year >= 0 &&
                       t.year <= 9999 && t.hour <= 23 && t.minute <= 59 && t.second <= 60;
    return valid ? putStamp(out, t) : putUnknown(out);
}

bool expandTimePattern(const std::string& pattern, std::string& expanded, std::string& problem) {
    expanded.clear();
    bool day = false, month = false, year = false, epoch = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            expanded += pattern[i];
            continue;
        }
        const char directive = pattern[++i];
        const char* parts = nullptr;
        for (const Composite& c : kComposites)
            if (c.directive == directive) parts = c.parts;
        if (!parts && !std::strchr(kReadDirectives, directive)) {
            problem = std::string("the time pattern's %") + directive + " is not read";
            return false;
        }
        const std::string spelled = parts ? parts : std::string("%") + directive;
        // Looks at the letters at 1, 4 and 7, so %F counts as year, month and day at once, while a
        // plain directive has only the letter at 1.
        for (size_t k = 1; k < spelled.size(); k += 3) {
            day = day || std::strchr("de", spelled[k]);
            month = month || std::strchr("mbhB", spelled[k]);
            year = year || std::strchr("Yy", spelled[k]);
            epoch = epoch || spelled[k] == 's';
        }
        expanded += spelled;
    }
    // %s suffices alone, since it fills the whole date.
    if (epoch || (day && month && year)) return true;
    problem = "the time pattern gives no date (a day, a month and a year, or %s)";
    return false;
}

}  // namespace quarvex
