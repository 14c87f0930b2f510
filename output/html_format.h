// Numbers, bytes, shares and calendar names as the HTML page writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarvex {

// Appends `text` with the characters HTML gives a meaning escaped.
void appendHtmlText(std::string& out, std::string_view text);
// A number in groups of three digits, parted by narrow no-break spaces.
void appendGrouped(std::string& out, int64_t number);
std::string groupedText(int64_t number);
// Bytes in the largest decimal unit below 1000 of it, with one decimal under
// 100: "6.7 GB", "147 MB"; fewer than 1000 bytes as they are.
std::string bytesText(int64_t bytes);
// A share in tenths of a per cent: "12.5%".
std::string percentText(int64_t tenths);
// The characters `text` takes on the page (UTF-8 continuation bytes take none).
size_t shownLength(std::string_view text);

// A day "2026-03-01" as "1 Mar" and its year, a month "2026-03" as "Mar" and its year.
struct CalendarLabel {
    std::string name, year;
};
// False when `iso` is neither an ISO day nor an ISO month.
bool calendarLabel(std::string_view iso, CalendarLabel& label);
// A day "2026-03-01" as "1 Mar 2026"; `iso` as it is when it is no ISO day or month.
std::string calendarText(std::string_view iso);

}  // namespace quarvex
