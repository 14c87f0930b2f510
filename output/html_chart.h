// A bar chart in inline SVG: one or two series on a labelled scale (the
// second with its own scale at the right), each value on hover and above its
// bar where there is room, calendar names as dates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarvex {

struct ChartSeries {
    std::string unit;               // what the values count: "hits", "visitors"
    std::vector<int64_t> values;    // one per bar
    std::vector<std::string> notes; // written after each value, " (12.5%)"; empty for none
};

struct Chart {
    std::string caption;
    // Each bar's name below it (an ISO day or month reads as a date) and on hover.
    std::vector<std::string> names, hoverNames;
    std::vector<ChartSeries> series;  // one or two
    // Drawn in half the page's width on a wide screen.
    bool narrow = false;
};

void writeChart(const Chart& chart, std::string& out);

}  // namespace quarvex
