// The sites report: each site (virtual host) ranked as the ranked reports
// rank their items, with its hits, visitors and bytes side by side.
#pragma once

#include "reports/summary_reports.h"

namespace quarvex {

struct EngineState;

// Writes the sites report; the caller has cleared the report list.
void showSites(EngineState& state, SummaryLayout layout, SortMode sortMode);

}  // namespace quarvex
