#include "reports/item_kinds.h"

#include "reports/report_table.h"

namespace quarvex {

namespace {

constexpr const char* kWeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

}  // namespace

const char* itemKindName(int kind) {
    for (const ReportRow& row : kReports)
        if (row.kind != 0 && row.kind == kind) return row.itemKind;
    return "item";
}

const char* weekdayName(int32_t weekday) { return weekday >= 0 && weekday < 7 ? kWeekdayNames[weekday] : ""; }

}  // namespace quarvex
