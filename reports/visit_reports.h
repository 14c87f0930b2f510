// The reports made from the visits: visits per day and per month, entry and
// exit pages, visit length and pages per visit in classes, visitor activity.
#pragma once

#include <cstdint>

#include "reports/engine_state.h"
#include "reports/report_table.h"
#include "reports/summary_reports.h"

namespace quarvex {

// The order of the visitor activity: by the count (hits, or bytes while
// countBytes is set) or by one of its columns, the largest first (the
// latest first for the first and last access).
enum ActivityOrder : int16_t {
    kActivityByCount = 0,
    kActivityByVisits,
    kActivityByPages,
    kActivityByHits,
    kActivityByBytes,
    kActivityByFirst,
    kActivityByLast,
    kActivityByPagesPerHit,
};
// The command-line words of the orders, in ActivityOrder order.
inline constexpr const char* kActivityOrderWords[] = {"count", "visits", "pages", "hits",
                                                      "bytes", "first",  "last",  "ratio"};

// The sums the general report shows of the visits.
struct VisitTotals {
    int64_t visits = 0;
    int64_t pages = 0;
    int64_t seconds = 0;
    int64_t onePage = 0;  // visits of at most one page (bounces)
    bool made = true;     // false when the visits could not be made
};
VisitTotals visitTotals(EngineState& state);

// Writes report `report`; the caller has cleared the report list.
void showVisitReport(EngineState& state, VisitReport report, SortMode sortMode);

}  // namespace quarvex
