#include "output/html_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "output/utf8.h"

namespace quarvex {

namespace {

constexpr const char* kStyle = R"css(
:root { color-scheme: light dark; --fg: #1d232a; --bg: #ffffff; --muted: #5b6672; --rule: #d5dbe1;
        --bar: #2f6fb0; --share-bar: #2f6fb033; --row: #f3f6f9; --link: #1f5fa0; }
@media (prefers-color-scheme: dark) {
  :root { --fg: #e3e8ee; --bg: #15191e; --muted: #9aa6b2; --rule: #333c46; --bar: #6aa7e6;
          --share-bar: #6aa7e640; --row: #1d2329; --link: #8cc0f5; }
}
body { font: 15px/1.45 system-ui, sans-serif; color: var(--fg); background: var(--bg);
       margin: 0 auto; padding: 1.5rem; max-width: 72rem; }
h1 { font-size: 1.6rem; margin: 0 0 .25rem; }
h2 { font-size: 1.2rem; margin: 2rem 0 .5rem; border-bottom: 1px solid var(--rule); padding-bottom: .25rem; }
p.period, .muted { color: var(--muted); }
nav a { margin-right: .75rem; white-space: nowrap; }
a { color: var(--link); }
table { border-collapse: collapse; width: 100%; font-variant-numeric: tabular-nums; }
th, td { text-align: left; padding: .2rem .5rem; border-bottom: 1px solid var(--rule);
         overflow-wrap: anywhere; vertical-align: top; }
td.n, th.n { text-align: right; white-space: nowrap; }
td[style] { background: linear-gradient(to left, var(--share-bar) var(--share), transparent 0); }
tbody tr:nth-child(even) { background: var(--row); }
th[data-sort] { cursor: pointer; }
th[aria-sort=ascending]::after { content: " \25B2"; }
th[aria-sort=descending]::after { content: " \25BC"; }
table.calendar td { overflow-wrap: normal; white-space: nowrap; }
.report-general table { width: auto; min-width: min(30rem, 100%); }
.report-general td + td { text-align: right; }
.tiles { display: grid; grid-template-columns: repeat(auto-fill, minmax(11.5rem, 1fr)); gap: .75rem; margin: 1rem 0;
         padding: 0; list-style: none; }
.tiles li { border: 1px solid var(--rule); border-radius: .4rem; padding: .5rem .9rem; }
.tiles b { display: block; font-size: 1.4rem; font-variant-numeric: tabular-nums; }
.tiles li.wide { grid-column: span 2; }
@media (max-width: 40rem) {
  body { padding: 1rem .75rem; }
  .tiles { grid-template-columns: repeat(2, 1fr); gap: .5rem; }
  .tiles b { font-size: 1.15rem; }
  th, td { padding: .2rem .3rem; }
}
div.chart { overflow-x: auto; margin: .5rem 0 1rem; }
div.table { overflow-x: auto; }
svg.chart { width: 100%; min-width: 40rem; height: auto; display: block; }
svg.chart rect { fill: var(--bar); }
svg.chart text { fill: var(--muted); font-size: 13px; }
svg.chart line { stroke: var(--rule); }
svg.chart line.base { stroke: var(--muted); }
@media print {
  body { max-width: none; padding: 0; font-size: 10pt; color: #000; background: #fff; }
  nav, script { display: none; }
  section { break-inside: avoid-page; }
  table { break-inside: auto; }
  tr { break-inside: avoid; }
  a { color: inherit; text-decoration: none; }
  svg.chart rect { fill: #555; }
}
)css";

// Sorts a table by a clicked header: numbers by value, the rest by text.
constexpr const char* kScript = R"js(
document.querySelectorAll('th[data-sort]').forEach(function (th) {
  th.addEventListener('click', function () {
    var table = th.closest('table'), body = table.tBodies[0];
    var column = Array.prototype.indexOf.call(th.parentNode.children, th);
    var numeric = th.dataset.sort === 'number';
    var down = th.getAttribute('aria-sort') !== 'descending';
    th.parentNode.querySelectorAll('th').forEach(function (h) { h.removeAttribute('aria-sort'); });
    th.setAttribute('aria-sort', down ? 'descending' : 'ascending');
    var rows = Array.prototype.slice.call(body.rows);
    rows.sort(function (a, b) {
      var x = a.cells[column], y = b.cells[column];
      var order = numeric ? Number(x.dataset.value || 0) - Number(y.dataset.value || 0)
                          : x.textContent.localeCompare(y.textContent);
      return down ? -order : order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
  });
});
)js";

// The chart in SVG units: the plot area, the scale's column at its left, a
// row above the bars for their values and two rows below for their labels.
constexpr int kChartWidth = 960;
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

void appendCharRef(std::string& out, unsigned value) {
    char ref[12];
    std::snprintf(ref, sizeof ref, "&#x%X;", value);
    out += ref;
}

std::string sectionId(const ReportDocument& document, size_t index) {
    return document.report + "-" + std::to_string(index);
}

// A number in groups of three digits, parted by narrow no-break spaces.
void appendGrouped(std::string& out, int64_t number) {
    const std::string digits = std::to_string(number);
    const size_t sign = number < 0 ? 1 : 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > sign && (digits.size() - i) % 3 == 0) out += "\u202F";
        out += digits[i];
    }
}

void appendField(std::string& out, const StoredField* f) {
    if (!f || f->type == ItemField::Type::Absent) return;
    if (f->type == ItemField::Type::Number) appendGrouped(out, f->number);
    else if (f->type == ItemField::Type::Flag) out += f->number ? "yes" : "no";
    else appendHtmlText(out, f->text);
}

// A figure's key as words: "bytes_per_day" reads "bytes per day".
void appendWords(std::string& out, std::string_view key) {
    std::string words(key);
    std::replace(words.begin(), words.end(), '_', ' ');
    appendHtmlText(out, words);
}

// The name as the report shows it: its display text where the two differ.
const StoredField* shownName(const StoredItem& item) {
    const StoredField* display = item.field("display");
    return display ? display : item.field("name");
}

// A figure's name as its report line words it, else its key as words.
void appendFigureName(std::string& out, const StoredItem& figure, std::string_view key) {
    if (figure.words.empty()) appendWords(out, key);
    else appendHtmlText(out, figure.words);
}

// The columns some row of the document fills: a table shows no empty column,
// nor one of numbers that are 0 in every row.
std::vector<std::string> filledColumns(const ReportDocument& document) {
    std::vector<std::string> filled;
    for (const std::string& column : itemColumns(document)) {
        // The report's text of a name is shown in the name's place.
        if (column == "display") continue;
        const bool any = std::any_of(document.items.begin(), document.items.end(), [&](const StoredItem& item) {
            const StoredField* f = item.field(column);
            return !item.total && f && f->type != ItemField::Type::Absent &&
                   (f->type != ItemField::Type::Number || f->number != 0);
        });
        if (any) filled.push_back(column);
    }
    return filled;
}

// The document's name in plain words.
const std::string& headingOf(const ReportDocument& document) {
    return document.heading.empty() ? document.title : document.heading;
}

// The largest number of `key` in the document's rows, at least 1.
int64_t largestOf(const ReportDocument& document, std::string_view key = "count") {
    int64_t largest = 1;
    for (const StoredItem& item : document.items)
        if (const StoredField* f = item.field(key); !item.total && f) largest = std::max(largest, f->number);
    return largest;
}

bool isNumberColumn(const ReportDocument& document, const std::string& key) {
    for (const StoredItem& item : document.items) {
        if (item.total) continue;
        if (const StoredField* f = item.field(key); f && f->type != ItemField::Type::Absent)
            return f->type == ItemField::Type::Number;
    }
    return false;
}

// The anchor of the history or tracking of the item `name`, "" when none was asked for.
std::string anchorOf(const std::vector<ReportDocument>& documents, const std::string& name) {
    for (size_t i = 0; i < documents.size(); ++i)
        if (!documents[i].anchor.empty() && documents[i].anchor == name) return sectionId(documents[i], i);
    return {};
}

// The step of a chart's scale: 1, 2 or 5 times a power of ten, so that about
// kScaleSteps steps reach `largest`.
int64_t scaleStep(int64_t largest) {
    const int64_t rough = std::max<int64_t>(1, largest / kScaleSteps);
    int64_t power = 1;
    while (power <= rough / 10) power *= 10;
    for (const int64_t factor : {1, 2, 5})
        if (factor * power >= rough) return factor * power;
    return 10 * power;
}

constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A day "2026-03-01" as a chart's label: "1 Mar", and its year below.
struct DayLabel {
    std::string day, year;
};
bool dayLabel(std::string_view name, DayLabel& label) {
    if (name.size() != 10 || name[4] != '-' || name[7] != '-') return false;
    const int month = (name[5] - '0') * 10 + (name[6] - '0');
    if (month < 1 || month > 12) return false;
    label.day = std::string(name.substr(name[8] == '0' ? 9 : 8, name[8] == '0' ? 1 : 2)) + " " +
                std::string(kMonths[month - 1]);
    label.year = std::string(name.substr(0, 4));
    return true;
}

void appendSvgText(std::string& out, double x, int y, const char* anchor, std::string_view text) {
    char head[96];
    std::snprintf(head, sizeof head, "<text x=\"%.1f\" y=\"%d\" text-anchor=\"%s\">", x, y, anchor);
    out += head;
    appendHtmlText(out, text);
    out += "</text>\n";
}

// The scale: a line and a grouped number at each step, the unit at its top.
int64_t writeScale(const std::string& unit, int64_t largest, std::string& out) {
    const int64_t step = scaleStep(largest);
    const int64_t top = (largest + step - 1) / step * step;
    char line[160];
    for (int64_t value = 0; value <= top; value += step) {
        const int y = kPlotTop + static_cast<int>(kPlotHeight - value * kPlotHeight / top);
        std::snprintf(line, sizeof line, "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"%s/>\n", kScaleWidth, y,
                      kChartWidth, y, value == 0 ? " class=\"base\"" : "");
        out += line;
        std::string number;
        appendGrouped(number, value);
        appendSvgText(out, kScaleWidth - 6, y + 4, "end", number);
    }
    appendSvgText(out, kScaleWidth - 6, kValueRow - 4, "end", unit);
    return top;
}

// The label of a bar that is no day: an hour "10:00" as "10", a class as it is.
std::string_view barLabelText(std::string_view name) { return name.substr(0, name.find(':')); }

// A bar's label below it: an hour's hour, a day's day and month, and the
// year under the first day and under each day that begins a year.
void writeBarLabel(std::string_view name, double x, std::string& previousYear, std::string& out) {
    const int y = kPlotTop + kPlotHeight + kLabelRow;
    DayLabel day;
    if (!dayLabel(name, day)) {
        appendSvgText(out, x, y, "middle", barLabelText(name));
        return;
    }
    appendSvgText(out, x, y, "middle", day.day);
    if (day.year != previousYear) appendSvgText(out, x, y + kLabelRow, "middle", day.year);
    previousYear = day.year;
}

// Bytes in the largest decimal unit below 1000 of it, with one decimal under
// 100: "6.7 GB", "147 MB"; fewer than 1000 bytes as they are.
std::string bytesText(int64_t bytes) {
    constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    double value = static_cast<double>(bytes);
    size_t unit = 0;
    // A value that would round to 1000 of its unit is 1.0 of the next.
    for (value /= 1000; value >= 999.5 && unit + 1 < std::size(kUnits); value /= 1000) ++unit;
    char text[32];
    std::snprintf(text, sizeof text, value < 99.95 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
    return text;
}

// A share in tenths of a per cent as the page writes it: "12.5%".
std::string percentText(int64_t tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

// What a report's chart shows: the number of `key` of each row, counted in
// `unit`; with `shares`, each bar's share too (the row's per mille field).
struct ChartSpec {
    std::string_view key;
    std::string unit;
    bool shares = false;
};

// The days, hours, a tracking and the visits per day and month list the
// calendar, which bounds them: their tables are never cut.
bool isCalendar(const ReportDocument& document) {
    for (const std::string_view report : {"days", "hours", "tracking", "visitdays", "months"})
        if (document.report == report) return true;
    return false;
}

// The reports drawn above their tables: those of the calendar, the visits
// per day, and the classes of visits, whose bars carry their share.
std::optional<ChartSpec> chartOf(const ReportDocument& document) {
    if (document.report == "visitdays") return ChartSpec{"visits", "visits"};
    if (document.report == "months") return std::nullopt;
    if (isCalendar(document)) return ChartSpec{"count", document.unit};
    if (document.report == "visitlength" || document.report == "visitpages") return ChartSpec{"visits", "visits", true};
    return std::nullopt;
}

// The characters `text` takes on the page (UTF-8 continuation bytes take none).
size_t shownLength(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A bar's share as written beside its value, " (12.5%)"; "" where the chart shows none.
std::string barShare(const StoredItem& item, const ChartSpec& chart) {
    const StoredField* share = item.field("per_mille");
    return chart.shares && share ? " (" + percentText(share->number) + ")" : std::string();
}

// The room the widest label below a bar takes, gap included.
double labelRoom(const std::vector<const StoredItem*>& bars) {
    size_t widest = 0;
    for (const StoredItem* item : bars)
        if (const StoredField* name = item->field("name")) {
            DayLabel day;
            const std::string_view text = dayLabel(name->text, day) ? std::string_view(day.day) : barLabelText(name->text);
            widest = std::max(widest, shownLength(text));
        }
    return static_cast<double>(widest) * kValueCharWidth + kLabelGap;
}

void writeChart(const ReportDocument& document, const ChartSpec& chart, std::string& out) {
    std::vector<const StoredItem*> bars;
    for (const StoredItem& item : document.items)
        if (!item.total && item.field(chart.key)) bars.push_back(&item);
    if (bars.empty()) return;
    const int64_t largest = largestOf(document, chart.key);
    const int n = static_cast<int>(bars.size());
    const double step = static_cast<double>(kChartWidth - kScaleWidth) / n;
    const int labelEvery = std::max(1, static_cast<int>(std::ceil(labelRoom(bars) / step)));
    char text[256];
    std::snprintf(text, sizeof text,
                  "<div class=\"chart\"><svg class=\"chart\" viewBox=\"0 0 %d %d\" role=\"img\" aria-label=\"",
                  kChartWidth + kLabelOverhang, kChartHeight);
    out += text;
    appendHtmlText(out, headingOf(document));
    out += "\">\n";
    const int64_t top = writeScale(chart.unit, largest, out);
    std::string previousYear;
    for (int i = 0; i < n; ++i) {
        const StoredItem& item = *bars[i];
        const int64_t count = item.field(chart.key)->number;
        const StoredField* name = item.field("name");
        const std::string_view nameText = name ? std::string_view(name->text) : std::string_view();
        const StoredField* shown = shownName(item);
        const double height = static_cast<double>(count) * kPlotHeight / top;
        const double x = kScaleWidth + i * step;
        std::snprintf(text, sizeof text, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"><title>",
                      x + step * 0.15, kPlotTop + kPlotHeight - height, step * 0.7, height);
        out += text;
        appendHtmlText(out, shown ? std::string_view(shown->text) : std::string_view());
        std::string value;
        appendGrouped(value, count);
        const std::string share = barShare(item, chart);
        out += ": " + value + " " + chart.unit + share + "</title></rect>\n";
        value += share;
        if (step >= static_cast<double>(shownLength(value)) * kValueCharWidth)
            appendSvgText(out, x + step / 2, static_cast<int>(kPlotTop + kPlotHeight - height) - 4, "middle", value);
        if (i % labelEvery == 0) writeBarLabel(nameText, x + step / 2, previousYear, out);
    }
    out += "</svg></div>\n";
}

// The count of the whole report, by which each row's share is reckoned; 0 when it has none.
int64_t wholeCount(const ReportDocument& document) {
    const StoredItem* total = documentTotal(document);
    const StoredField* count = total ? total->field("count") : nullptr;
    return count && count->type == ItemField::Type::Number && count->number > 0 ? count->number : 0;
}

// A row's share of the whole, in tenths of a per cent, rounded: "12.5%".
void appendShare(std::string& out, int64_t count, int64_t whole) {
    // Wide enough for a count of bytes near the 64-bit limit.
    const auto tenths = static_cast<int64_t>((static_cast<__int128>(count) * 2000 / whole + 1) / 2);
    out += "<td class=\"n\" data-value=\"" + std::to_string(tenths) + "\">" + percentText(tenths) + "</td>";
}

// A table's column as the page shows it: its key and heading, whether it
// holds numbers or a report's own shares (per mille, shown as per cent), and
// the whole its share column reckons with (0: no share column).
struct TableColumn {
    std::string key, heading;
    bool number = false, perMille = false, bytes = false;
    int64_t whole = 0;
    std::string shareHeading;
};

// The sum of the rows' numbers of `key`.
int64_t columnSum(const ReportDocument& document, std::string_view key) {
    int64_t sum = 0;
    for (const StoredItem& item : document.items)
        if (const StoredField* f = item.field(key); !item.total && f && f->type == ItemField::Type::Number) sum += f->number;
    return sum;
}

// A column's heading in words: a name by the kind of item it names ("day",
// "visit length"), a count by what it counts ("hits", "visits"), any other
// by its key.
std::string columnHeading(const ReportDocument& document, const std::string& key) {
    std::string heading = key;
    if (key == "count" && !document.unit.empty()) heading = document.unit;
    const auto row = std::find_if(document.items.begin(), document.items.end(), [](const StoredItem& item) { return !item.total; });
    if (key == "name" && row != document.items.end() && !row->kind.empty()) heading = row->kind;
    std::replace(heading.begin(), heading.end(), '_', ' ');
    return heading;
}

// The count's share is of the report's total; hits and bytes beside other
// figures (visits, pages) are shares of their column's sum.
std::vector<TableColumn> tableColumns(const ReportDocument& document) {
    std::vector<TableColumn> columns;
    for (const std::string& key : filledColumns(document)) {
        TableColumn& column = columns.emplace_back();
        column.key = key;
        column.heading = columnHeading(document, key);
        column.number = isNumberColumn(document, key);
        column.bytes = key == "bytes";
        if (key == "per_mille" && columns.size() > 1) {
            // The share of the column before it, as the report reckons it.
            column.perMille = true;
            column.heading = "% of " + columns[columns.size() - 2].heading;
        } else if (key == "count") {
            column.whole = wholeCount(document);
            column.shareHeading = "% of " + document.unit;
        } else if (column.number && (key == "hits" || key == "bytes")) {
            column.whole = columnSum(document, key);
            column.shareHeading = "% of " + key;
        }
    }
    return columns;
}

// A cell's number: a share as per cent, bytes from 1000 on in a unit (the
// exact figure on hover and in the cell's value), any other in groups.
void appendNumber(std::string& out, const TableColumn& column, int64_t number) {
    if (column.perMille) out += percentText(number);
    else if (column.bytes && number >= 1000) out += bytesText(number);
    else appendGrouped(out, number);
}

// A number cell's opening tag: its value to sort by, and the exact bytes on hover where the cell shows a unit.
void openNumberCell(std::string& out, const TableColumn& column, int64_t number) {
    out += "<td class=\"n\" data-value=\"" + std::to_string(number) + "\"";
    if (column.bytes && number >= 1000) {
        out += " title=\"";
        appendGrouped(out, number);
        out += " bytes\"";
    }
}

// The row that sums the `rest` rows a table leaves out: their number of items and their sums.
void writeRestRow(const std::vector<TableColumn>& columns, size_t rest, const std::vector<int64_t>& sums,
                  std::string& out) {
    out += "<tr class=\"rest\">";
    for (size_t c = 0; c < columns.size(); ++c) {
        const TableColumn& column = columns[c];
        if (column.key == "name") {
            out += "<td>";
            appendGrouped(out, static_cast<int64_t>(rest));
            out += rest == 1 ? " more item</td>" : " more items</td>";
        } else if (column.number) {
            openNumberCell(out, column, sums[c]);
            out += ">";
            appendNumber(out, column, sums[c]);
            out += "</td>";
            if (column.whole > 0) appendShare(out, sums[c], column.whole);
        } else {
            out += "<td></td>";
        }
    }
    out += "</tr>\n";
}

void writeCell(const std::vector<ReportDocument>& documents, const StoredItem& item, const TableColumn& column,
               int64_t largest, std::string& out) {
    const StoredField* f = column.key == "name" ? shownName(item) : item.field(column.key);
    const bool number = f && f->type == ItemField::Type::Number;
    if (number) {
        openNumberCell(out, column, f->number);
        // A count's cell carries its bar, as the text report's line does.
        if (column.key == "count") out += " style=\"--share:" + std::to_string(f->number * 100 / largest) + "%\"";
        out += ">";
    } else {
        out += "<td>";
    }
    const std::string anchor = column.key == "name" && f ? anchorOf(documents, f->text) : std::string();
    if (!anchor.empty()) out += "<a href=\"#" + anchor + "\">";
    if (item.kind == "figure" && column.key == "name" && f) appendFigureName(out, item, f->text);
    else if (number) appendNumber(out, column, f->number);
    else appendField(out, f);
    if (column.key == "value" && !item.unit.empty()) {
        out += " ";
        appendHtmlText(out, item.unit);
    }
    if (!anchor.empty()) out += "</a>";
    out += "</td>";
    if (column.whole <= 0) return;
    if (number) appendShare(out, f->number, column.whole);
    else out += "<td></td>";
}

void writeTable(const std::vector<ReportDocument>& documents, const ReportDocument& document, int rowCap,
                std::string& out) {
    const std::vector<TableColumn> columns = tableColumns(document);
    const int64_t largest = largestOf(document);
    // A table wider than a phone's screen scrolls in its box, not the page.
    out += isCalendar(document) ? "<div class=\"table\"><table class=\"calendar\">\n<thead><tr>"
                                : "<div class=\"table\"><table>\n<thead><tr>";
    for (const TableColumn& column : columns) {
        out += column.number ? "<th class=\"n\" data-sort=\"number\">" : "<th data-sort=\"text\">";
        appendHtmlText(out, column.heading);
        out += "</th>";
        if (column.whole > 0) out += "<th class=\"n\" data-sort=\"number\">" + column.shareHeading + "</th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    // The general figures are a fixed few: their table is never cut either.
    const bool uncut = isCalendar(document) || document.report == "general";
    const size_t cap = rowCap > 0 && !uncut ? static_cast<size_t>(rowCap) : SIZE_MAX;
    size_t shown = 0, rest = 0;
    std::vector<int64_t> restSums(columns.size(), 0);
    for (const StoredItem& item : document.items) {
        if (item.total) continue;
        if (shown == cap) {
            ++rest;
            for (size_t c = 0; c < columns.size(); ++c)
                if (const StoredField* f = item.field(columns[c].key); f && f->type == ItemField::Type::Number)
                    restSums[c] += f->number;
            continue;
        }
        ++shown;
        out += "<tr>";
        for (const TableColumn& column : columns) writeCell(documents, item, column, largest, out);
        out += "</tr>\n";
    }
    if (rest > 0) writeRestRow(columns, rest, restSums, out);
    out += "</tbody>\n</table></div>\n";
}

void writeTotal(const ReportDocument& document, std::string& out) {
    const StoredItem* total = documentTotal(document);
    if (!total) return;
    out += "<p class=\"muted\">";
    bool first = true;
    for (const StoredField& f : total->fields) {
        if (!first) out += ", ";
        first = false;
        appendWords(out, f.key);
        out += ": ";
        appendField(out, &f);
    }
    out += " (" + document.unit + (document.filterOn ? ", filter on" : ", filter off") + ")</p>\n";
}

void writeSection(const std::vector<ReportDocument>& documents, size_t index, int rowCap, std::string& out) {
    const ReportDocument& document = documents[index];
    out += "<section id=\"" + sectionId(document, index) + "\" class=\"report-" + document.report + "\">\n<h2>";
    appendHtmlText(out, headingOf(document));
    out += "</h2>\n";
    if (const std::optional<ChartSpec> chart = chartOf(document)) writeChart(document, *chart, out);
    // A report without items (the sites of a log that names none) has no table, only its total.
    if (!filledColumns(document).empty()) writeTable(documents, document, rowCap, out);
    writeTotal(document, out);
    out += "</section>\n";
}

}  // namespace

void appendHtmlText(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = utf8Length(text, i);
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else if (length == 0 || c < 0x20 || c == 0x7F) appendCharRef(out, c < 0x20 || c == 0x7F ? 0xFFFD : c);
        else out.append(text.substr(i, length));
        i += length == 0 ? 1 : length;
    }
}

namespace {

const ReportDocument* reportOf(const std::vector<ReportDocument>& documents, std::string_view report) {
    const auto found = std::find_if(documents.begin(), documents.end(),
                                    [&](const ReportDocument& d) { return d.report == report; });
    return found == documents.end() ? nullptr : &*found;
}

// The number of the general figure `key`; nullopt when the report has none.
std::optional<int64_t> figureNumber(const ReportDocument& general, std::string_view key) {
    for (const StoredItem& item : general.items)
        if (const StoredField* name = item.field("name"); item.kind == "figure" && name && name->text == key) {
            const StoredField* value = item.field("value");
            if (value && value->type == ItemField::Type::Number) return value->number;
        }
    return std::nullopt;
}

// A tile atop the page: its value, its words below, and the exact figure on hover ("" for none).
struct Tile {
    std::string value, words, hover;
    bool wide = false;
};

void addNumberTile(std::vector<Tile>& tiles, std::optional<int64_t> number, std::string_view words) {
    if (!number) return;
    Tile& tile = tiles.emplace_back();
    appendGrouped(tile.value, *number);
    tile.words = words;
}

void addBytesTile(std::vector<Tile>& tiles, std::optional<int64_t> bytes) {
    if (!bytes) return;
    Tile& tile = tiles.emplace_back();
    tile.value = bytesText(*bytes);
    tile.words = "transferred";
    appendGrouped(tile.hover, *bytes);
    tile.hover += " bytes";
}

// A day "2026-03-01" as "1 Mar 2026"; the name as it is when it is no ISO date.
std::string dayText(std::string_view name) {
    DayLabel day;
    return dayLabel(name, day) ? day.day + " " + day.year : std::string(name);
}

// The first and last of the days report's days: "1 Mar 2026 – 10 Mar 2026", one day once.
void addPeriodTile(std::vector<Tile>& tiles, const ReportDocument* days, std::optional<int64_t> dayCount) {
    if (!days) return;
    const StoredField *first = nullptr, *last = nullptr;
    for (const StoredItem& item : days->items)
        if (const StoredField* name = item.field("name"); !item.total && name) {
            if (!first) first = name;
            last = name;
        }
    if (!first) return;
    Tile& tile = tiles.emplace_back();
    tile.wide = true;
    tile.value = dayText(first->text);
    if (last->text != first->text) tile.value += " \u2013 " + dayText(last->text);
    tile.words = "period";
    if (dayCount) tile.words += ", " + std::to_string(*dayCount) + (*dayCount == 1 ? " day" : " days");
}

// The tiles: the log's records, visitors (named and numeric), visits, pages,
// files, bytes and bad records, and the period its days span.
std::vector<Tile> pageTiles(const std::vector<ReportDocument>& documents, const ReportDocument& general) {
    std::vector<Tile> tiles;
    addNumberTile(tiles, figureNumber(general, "records"), "records");
    const std::optional<int64_t> clients = figureNumber(general, "clients");
    const std::optional<int64_t> addresses = figureNumber(general, "addresses");
    if (clients || addresses) addNumberTile(tiles, clients.value_or(0) + addresses.value_or(0), "visitors");
    addNumberTile(tiles, figureNumber(general, "visits"), "visits");
    if (const ReportDocument* visitDays = reportOf(documents, "visitdays"))
        addNumberTile(tiles, columnSum(*visitDays, "pages"), "pages");
    addNumberTile(tiles, figureNumber(general, "files"), "files");
    addBytesTile(tiles, figureNumber(general, "bytes_transferred"));
    addNumberTile(tiles, figureNumber(general, "bad_records"), "bad records");
    addPeriodTile(tiles, reportOf(documents, "days"), figureNumber(general, "days"));
    return tiles;
}

void writeTiles(const std::vector<ReportDocument>& documents, std::string& out) {
    const ReportDocument* general = reportOf(documents, "general");
    if (!general) return;
    const std::vector<Tile> tiles = pageTiles(documents, *general);
    if (tiles.empty()) return;
    out += "<ul class=\"tiles\">";
    for (const Tile& tile : tiles) {
        out += tile.wide ? "<li class=\"wide\">" : "<li>";
        if (tile.hover.empty()) {
            out += "<b>";
        } else {
            out += "<b title=\"";
            appendHtmlText(out, tile.hover);
            out += "\">";
        }
        appendHtmlText(out, tile.value);
        out += "</b>";
        appendHtmlText(out, tile.words);
        out += "</li>";
    }
    out += "</ul>\n";
}

// The order of the page's sections: that of the documents, but the general
// figures, whose tiles head the page, come in full after the reports, so
// that the first screen shows the first chart; an item's history or
// tracking still ends the page.
std::vector<size_t> sectionOrder(const std::vector<ReportDocument>& documents) {
    std::vector<size_t> order(documents.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Reports first, then the general figures, then the history or tracking asked for.
    const auto place = [&](size_t i) {
        const std::string& report = documents[i].report;
        return report == "general" ? 1 : report == "history" || report == "tracking" ? 2 : 0;
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return place(a) < place(b); });
    return order;
}

}  // namespace

// The page's name: its one report's heading or "Quarvex report", then the log's name.
void appendPageName(const std::vector<ReportDocument>& documents, const HtmlPage& page, std::string& out) {
    const bool named = documents.size() == 1 && !headingOf(documents.front()).empty();
    appendHtmlText(out, named ? headingOf(documents.front()) : "Quarvex report");
    if (page.logName.empty()) return;
    out += " \u2014 ";
    appendHtmlText(out, page.logName);
}

void writeHtml(const std::vector<ReportDocument>& documents, const HtmlPage& page, std::string& out) {
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"Quarvex\">\n";
    if (page.refreshSeconds > 0)
        out += "<meta http-equiv=\"refresh\" content=\"" + std::to_string(page.refreshSeconds) + "\">\n";
    out += "<title>";
    appendPageName(documents, page, out);
    out += "</title>\n<style>";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n<header>\n<h1>";
    appendPageName(documents, page, out);
    out += "</h1>\n";
    if (!documents.empty() && !documents.front().from.empty()) {
        out += "<p class=\"period\">Period: ";
        appendHtmlText(out, documents.front().from);
        out += " to ";
        appendHtmlText(out, documents.front().to);
        out += "</p>\n";
    }
    writeTiles(documents, out);
    const std::vector<size_t> order = sectionOrder(documents);
    out += "<nav>";
    for (const size_t i : order) {
        out += "<a href=\"#" + sectionId(documents[i], i) + "\">";
        appendHtmlText(out, headingOf(documents[i]));
        out += "</a> ";
    }
    out += "</nav>\n</header>\n<main>\n";
    for (const size_t i : order) writeSection(documents, i, page.rowCap, out);
    out += "</main>\n<script>";
    out += kScript;
    out += "</script>\n</body>\n</html>\n";
}

}  // namespace quarvex
