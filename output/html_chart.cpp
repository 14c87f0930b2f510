#include "output/html_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "output/html_format.h"

namespace quarvex {

namespace {

// The chart in SVG units: the plot area, the scale's column at its left (and
// at its right for a second series), a row above the bars for their values
// and two rows below for their labels.
constexpr int kChartWidth = 960;
// A chart in half the page's width is narrower in units, so that its text
// is shown at about the size of a whole-width chart's.
constexpr int kNarrowChartWidth = 700;
constexpr int kPlotHeight = 220;
constexpr int kScaleWidth = 84;
constexpr int kValueRow = 18;
constexpr int kLabelRow = 16;
constexpr int kPlotTop = kValueRow + kLabelRow;
constexpr int kChartHeight = kPlotTop + kPlotHeight + 2 * kLabelRow + 4;
// Room right of the plot for half the last bar's label.
constexpr int kLabelOverhang = 24;
// The scale has about this many lines.
constexpr int kScaleSteps = 5;
// A bar's value or label is written where its room is this wide per
// character; labels keep a gap between them, and a chart labels every n-th
// bar when they would not fit.
constexpr double kValueCharWidth = 7.5;
constexpr double kLabelGap = 10;
// The share of a bar's room its bars take, together.
constexpr double kBarsShare = 0.7;

// 1, 2 or 5 times a power of ten, the least such at least `least`.
int64_t roundStepFrom(int64_t least) {
    least = std::max<int64_t>(1, least);
    int64_t power = 1;
    while (power <= least / 10) power *= 10;
    for (const int64_t factor : {1, 2, 5})
        if (factor * power >= least) return factor * power;
    return 10 * power;
}

int64_t largestOf(const std::vector<int64_t>& values) {
    int64_t largest = 1;
    for (const int64_t value : values) largest = std::max(largest, value);
    return largest;
}

void appendSvgText(std::string& out, double x, int y, const char* anchor, std::string_view text) {
    char head[96];
    std::snprintf(head, sizeof head, "<text x=\"%.1f\" y=\"%d\" text-anchor=\"%s\">", x, y, anchor);
    out += head;
    appendHtmlText(out, text);
    out += "</text>\n";
}

// A scale: its step, and its top, a whole number of steps.
struct Scale {
    int64_t step = 1, top = 1;
};

// The first series' scale reaches its largest value in about kScaleSteps
// round steps; a second's has as many steps, so both share the lines.
std::vector<Scale> scalesOf(const Chart& chart) {
    std::vector<Scale> scales;
    const int64_t first = largestOf(chart.series[0].values);
    Scale& left = scales.emplace_back();
    left.step = roundStepFrom(first / kScaleSteps);
    left.top = (first + left.step - 1) / left.step * left.step;
    const int64_t lines = left.top / left.step;
    for (size_t s = 1; s < chart.series.size(); ++s) {
        const int64_t largest = largestOf(chart.series[s].values);
        Scale& right = scales.emplace_back();
        right.step = roundStepFrom((largest + lines - 1) / lines);
        right.top = right.step * lines;
    }
    return scales;
}

// The lines of the scales, a grouped number at each, the units at their tops.
void writeScales(const Chart& chart, const std::vector<Scale>& scales, int right, std::string& out) {
    const int64_t lines = scales[0].top / scales[0].step;
    char line[160];
    for (int64_t i = 0; i <= lines; ++i) {
        const int y = kPlotTop + static_cast<int>(kPlotHeight - i * kPlotHeight / lines);
        std::snprintf(line, sizeof line, "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"%s/>\n", kScaleWidth, y,
                      right, y, i == 0 ? " class=\"base\"" : "");
        out += line;
        appendSvgText(out, kScaleWidth - 6, y + 4, "end", groupedText(i * scales[0].step));
        if (scales.size() > 1) appendSvgText(out, right + 6, y + 4, "start", groupedText(i * scales[1].step));
    }
    appendSvgText(out, kScaleWidth - 6, kValueRow - 4, "end", chart.series[0].unit);
    if (scales.size() > 1) appendSvgText(out, right + 6, kValueRow - 4, "start", chart.series[1].unit);
}

// The label of a bar that is no date: an hour "10:00" as "10", a class as it is.
std::string_view plainLabel(std::string_view name) { return name.substr(0, name.find(':')); }

// A bar's label below it: an hour's hour, a date's day and month, and the
// year under the first date and under each date that begins a year.
void writeBarLabel(std::string_view name, double x, std::string& previousYear, std::string& out) {
    const int y = kPlotTop + kPlotHeight + kLabelRow;
    CalendarLabel date;
    if (!calendarLabel(name, date)) {
        appendSvgText(out, x, y, "middle", plainLabel(name));
        return;
    }
    appendSvgText(out, x, y, "middle", date.name);
    if (date.year != previousYear) appendSvgText(out, x, y + kLabelRow, "middle", date.year);
    previousYear = date.year;
}

// The room the widest label below a bar takes, gap included.
double labelRoom(const std::vector<std::string>& names) {
    size_t widest = 0;
    for (const std::string& name : names) {
        CalendarLabel date;
        widest = std::max(widest, shownLength(calendarLabel(name, date) ? std::string_view(date.name) : plainLabel(name)));
    }
    return static_cast<double>(widest) * kValueCharWidth + kLabelGap;
}

// Bar `i` of series `s`, `width` wide from `x`: its value on hover and above it where it fits.
void writeBar(const Chart& chart, size_t s, size_t i, const Scale& scale, double x, double width, std::string& out) {
    const ChartSeries& series = chart.series[s];
    const int64_t value = series.values[i];
    const double height = static_cast<double>(value) * kPlotHeight / scale.top;
    char text[192];
    std::snprintf(text, sizeof text, "<rect class=\"s%zu\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"><title>", s,
                  x, kPlotTop + kPlotHeight - height, width, height);
    out += text;
    appendHtmlText(out, chart.hoverNames[i]);
    const std::string note = series.notes.empty() ? std::string() : series.notes[i];
    const std::string shown = groupedText(value) + note;
    out += ": " + groupedText(value) + " ";
    appendHtmlText(out, series.unit);
    out += note + "</title></rect>\n";
    // A value may take its bar's width and its share of the gap between bars.
    const double room = width / kBarsShare;
    if (room >= static_cast<double>(shownLength(shown)) * kValueCharWidth)
        appendSvgText(out, x + width / 2, static_cast<int>(kPlotTop + kPlotHeight - height) - 4, "middle", shown);
}

void writeLegend(const Chart& chart, std::string& out) {
    if (chart.series.size() < 2) return;
    out += "<p class=\"legend\">";
    for (size_t s = 0; s < chart.series.size(); ++s) {
        out += "<span class=\"key s" + std::to_string(s) + "\">\u25A0</span>";
        appendHtmlText(out, chart.series[s].unit);
        out += s == 0 ? " (scale at the left) " : " (scale at the right)";
    }
    out += "</p>\n";
}

}  // namespace

void writeChart(const Chart& chart, std::string& out) {
    const size_t n = chart.names.size();
    if (n == 0 || chart.series.empty()) return;
    const std::vector<Scale> scales = scalesOf(chart);
    const int right = chart.narrow ? kNarrowChartWidth : kChartWidth;
    const double step = static_cast<double>(right - kScaleWidth) / static_cast<double>(n);
    const double barWidth = step * kBarsShare / static_cast<double>(chart.series.size());
    const size_t labelEvery = std::max<size_t>(1, static_cast<size_t>(std::ceil(labelRoom(chart.names) / step)));
    const int width = right + (chart.series.size() > 1 ? kScaleWidth : kLabelOverhang);
    char text[160];
    std::snprintf(text, sizeof text,
                  "<div class=\"chart\"><svg class=\"chart\" viewBox=\"0 0 %d %d\" role=\"img\" aria-label=\"", width,
                  kChartHeight);
    out += text;
    appendHtmlText(out, chart.caption);
    out += "\">\n";
    writeScales(chart, scales, right, out);
    std::string previousYear;
    for (size_t i = 0; i < n; ++i) {
        const double x = kScaleWidth + static_cast<double>(i) * step;
        const double first = x + step * (1 - kBarsShare) / 2;
        for (size_t s = 0; s < chart.series.size(); ++s)
            writeBar(chart, s, i, scales[s], first + static_cast<double>(s) * barWidth, barWidth, out);
        if (i % labelEvery == 0) writeBarLabel(chart.names[i], x + step / 2, previousYear, out);
    }
    out += "</svg></div>\n";
    writeLegend(chart, out);
}

}  // namespace quarvex
