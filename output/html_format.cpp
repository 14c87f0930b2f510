/*
 * Turns text, numbers, sizes, shares and ISO dates into the strings shown in HTML output. Only
 * appendHtmlText escapes; the other helpers return or append plain text. The date helpers share
 * one parser, and calendarText hands back its input unchanged when that parser rejects it, so such
 * a result still needs escaping.
 */
#include "output/html_format.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "output/utf8.h"

namespace quarvex {

namespace {

void appendCharRef(std::string& out, unsigned value) {
    char ref[12];
    std::snprintf(ref, sizeof ref, "&#x%X;", value);
    out += ref;
}

constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

void appendHtmlText(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = utf8Length(text, i);
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else if (length == 0 || c < 0x20 || c == 0x7F) appendCharRef(out, c < 0x20 || c == 0x7F ? 0xFFFD : c);
        else out.append(text.substr(i, length));
        // Length 0 still advances one byte, or the loop would never end.
        i += length == 0 ? 1 : length;
    }
}

void appendGrouped(std::string& out, int64_t number) {
    const std::string digits = std::to_string(number);
    const size_t sign = number < 0 ? 1 : 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so 1234567 is split before 2 and 5; the sign test keeps
        // -123 from getting a separator after its minus.
        if (i > sign && (digits.size() - i) % 3 == 0) out += "\u202F";
        out += digits[i];
    }
}

std::string groupedText(int64_t number) {
    std::string text;
    appendGrouped(text, number);
    return text;
}

std::string bytesText(int64_t bytes) {
    constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    double value = static_cast<double>(bytes);
    size_t unit = 0;
    // A value that would round to 1000 of its unit is 1.0 of the next.
    for (value /= 1000; value >= 999.5 && unit + 1 < std::size(kUnits); value /= 1000) ++unit;
    char text[32];
    // The decimal is dropped from 99.95 on, where it would round to 100.0: 1234 gives "1.2 kB",
    // 123456 gives "123 kB".
    std::snprintf(text, sizeof text, value < 99.95 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
    return text;
}

std::string percentText(int64_t tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

size_t shownLength(std::string_view text) {
    // Skips UTF-8 continuation bytes, so the three-byte group separator counts as one character.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool calendarLabel(std::string_view iso, CalendarLabel& label) {
    const bool day = iso.size() == 10 && iso[7] == '-';
    // The length check comes first, so the fixed indexes below stay in range.
    if ((!day && iso.size() != 7) || iso[4] != '-') return false;
    const int month = (iso[5] - '0') * 10 + (iso[6] - '0');
    if (month < 1 || month > 12) return false;
    label.name = std::string(kMonths[month - 1]);
    // Drops the day's leading zero: 2024-03-05 gives "5 Mar", 2024-03 just "Mar".
    if (day) label.name = std::string(iso.substr(iso[8] == '0' ? 9 : 8, iso[8] == '0' ? 1 : 2)) + " " + label.name;
    label.year = std::string(iso.substr(0, 4));
    return true;
}

std::string calendarText(std::string_view iso) {
    CalendarLabel label;
    return calendarLabel(iso, label) ? label.name + " " + label.year : std::string(iso);
}

}  // namespace quarvex
