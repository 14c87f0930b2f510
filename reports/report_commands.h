// The report commands: one entry per report number, and the other commands
// the front ends use. The one place where a report number meets its operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reports/engine_state.h"
#include "reports/report_table.h"

namespace quarvex {

// The report kinds list entry of report n ("General", "Days\t12", ..., "Filter (ON)").
void formatReportKind(const EngineState& state, int reportNumber, char* out, size_t size);
// The title of report n; reports 3, 6 and 7 are filled with their restriction.
void formatReportTitle(int reportNumber, const char* restriction, char* out, size_t size);
// The report's name as a page heads it: its kinds-list entry, with the chosen
// sub-kind when one is ("Web Files of type .html"); the title of a report of
// visits, whose entry is cut short to fit the list ("Visit Length").
std::string reportHeading(int reportNumber, const char* restriction);
// What the counts of the report named `report` ("history" and "tracking"
// too) count: "visits" for the reports of visits, else "bytes" or "hits".
const char* countUnit(const EngineState& state, std::string_view report);
// The headings of a history and a tracking of `item`.
std::string historyHeading(const std::string& base, const std::string* second);
std::string trackingHeading(const std::string& item);
// The titles of a history ("History for ... %s ", or with the subset's second
// item "History for ... %s ... and ... %s") and of a tracking.
std::string historyTitle(const std::string& base, const std::string* second = nullptr);
std::string trackingTitle(const std::string& item);
// Runs the report of number n with the view's sort state and restrictions.
// The caller has cleared the report list and run a pending recount.
void runReportCommand(EngineState& state, int reportNumber, const char* fileTypeRestriction,
                      const char* domainRestriction);

}  // namespace quarvex
