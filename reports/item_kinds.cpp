/*
 * Turns a symbol's kind and name into words for machine-readable output. addSymbolItem ties the
 * parts together: machineName rewrites the name, going through undecoratedName for kinds other
 * than dates, and the sink gets the resulting fields in one item. Nothing here changes shared
 * state.
 */
#include "reports/item_kinds.h"

#include <cstdio>
#include <vector>

#include "engine/base/limits.h"
#include "engine/base/symbols.h"
#include "engine/tables/symbol_table.h"
#include "output/report_sink.h"
#include "reports/period.h"
#include "reports/report_table.h"

namespace quarvex {

namespace {

constexpr const char* kWeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

}  // namespace

const char* itemKindName(int kind) {
    // The first row of a kind decides; rows of kind 0 are skipped, so kind 0 gives "item".
    for (const ReportRow& row : kReports)
        if (row.kind != 0 && row.kind == kind) return row.itemKind;
    return "item";
}

// Must list the kinds machineName can rewrite, or addSymbolItem leaves out the report's text.
bool hasMachineName(int kind) {
    return kind == kDate || kind == kSearch || kind == kKeyword || kind == kUserName;
}

std::string machineName(int kind, std::string_view name) {
    if (kind == kDate) {
        const int32_t day = logDateDay(name);
        if (day == kNoDay) return std::string(name);
        char bound[kBoundTextSize];
        formatPeriodBound(int64_t{day} * kSecondsPerDay, bound, sizeof bound);
        return std::string(bound, kIsoDateLength);
    }
    return std::string(undecoratedName(kind, name));
}

std::string machineDateTime(std::string_view day, int32_t seconds) {
    const int32_t number = logDateDay(day);
    if (number != kNoDay) return periodBoundText(int64_t{number} * kSecondsPerDay + seconds);
    char time[kSmallBufferSize];
    // For example, 3725 seconds give " 01:02:05".
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return std::string(day) + time;
}

std::string_view undecoratedName(int kind, std::string_view name) {
    const char opening = kind == kSearch ? '[' : kind == kKeyword ? '\'' : kind == kUserName ? '"' : 0;
    const char closing = kind == kSearch ? ']' : opening;
    // A lone quote is both first and last character; without the size test it would come out
    // empty.
    if (opening == 0 || name.size() < 2 || name.front() != opening || name.back() != closing) return name;
    return name.substr(1, name.size() - 2);
}

void addSymbolItem(ReportSink& sink, const Symbol& symbol, std::initializer_list<ItemField> rest) {
    const std::string name = machineName(symbol.kind, symbol.name);
    std::vector<ItemField> fields{textField("name", name.c_str())};
    // Decided by kind, without comparing texts: an undecorated search name appears in both fields.
    if (hasMachineName(symbol.kind)) fields.push_back(textField("display", symbol.name));
    fields.insert(fields.end(), rest);
    // The sink receives a pointer into the local vector, valid only until this function returns.
    sink.addItem({itemKindName(symbol.kind), fields.data(), static_cast<int>(fields.size()), false});
}

const char* weekdayName(int32_t weekday) { return weekday >= 0 && weekday < 7 ? kWeekdayNames[weekday] : ""; }

}  // namespace quarvex
