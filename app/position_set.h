// Saved list positions of the report browser, and the items it navigates by.
#pragma once

#include <cstdint>
#include <string>

#include "reports/report_commands.h"

namespace quarvex::app {

// A selected line and the first visible line; -1 = none.
struct ListPosition {
    int selection = -1;
    int top = -1;
};

struct PositionSet {
    int savedSelection[kReportCount];
    int savedTop[kReportCount];
    ListPosition historyPosition;
    ListPosition trackingPosition;
    ListPosition fileTypePosition;
    ListPosition domainPosition;
    std::string fileTypeRestriction = "*";
    std::string domainRestriction = "*";

    PositionSet() { reset(); }
    void reset() {
        for (int n = 0; n < kReportCount; ++n) savedSelection[n] = savedTop[n] = -1;
        historyPosition = trackingPosition = fileTypePosition = domainPosition = ListPosition();
        fileTypeRestriction = domainRestriction = "*";
    }
};

// An item of a report: its name, the report number that names its kind, and
// the symbol to fall back on when the name is not found.
struct NamedItem {
    std::string name;
    int32_t reportNumber = 0;
    int32_t symbol = 0;
};

}  // namespace quarvex::app
