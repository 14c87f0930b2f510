// What the report list of the view shows and where Back leads: the view's
// own mode flags, which no report and no load reads.
#pragma once

#include <cstdint>

namespace quarvex::app {

struct ViewModes {
    bool historyShown = false;
    bool trackingShown = false;
    // The history shown is a subset of the one before.
    bool subsetShown = false;
    bool backEnabled = false;
    // Back shows the report at its saved position rather than its top.
    bool restorePosition = false;
    // The report the lists were last filled for (-1: none since the lists were made).
    int32_t lastReportShown = 0;
};

}  // namespace quarvex::app
