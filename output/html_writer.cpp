#include "output/html_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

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
nav a { margin-right: .75rem; }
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
@media (max-width: 40rem) {
  body { padding: 1rem .75rem; }
  .tiles { grid-template-columns: repeat(2, 1fr); gap: .5rem; }
  .tiles b { font-size: 1.15rem; }
}
div.chart { overflow-x: auto; margin: .5rem 0 1rem; }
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
// The scale has about this many lines; a day chart labels every n-th bar so
// that its labels do not overlap.
constexpr int kScaleSteps = 5;
constexpr int kMostChartLabels = 31;
// A bar's value is written above it when its bar is this wide per character.
constexpr double kValueCharWidth = 7.5;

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

// The columns some row of the document fills: a table shows no empty column.
std::vector<std::string> filledColumns(const ReportDocument& document) {
    std::vector<std::string> filled;
    for (const std::string& column : itemColumns(document)) {
        // The report's text of a name is shown in the name's place.
        if (column == "display") continue;
        const bool any = std::any_of(document.items.begin(), document.items.end(), [&](const StoredItem& item) {
            const StoredField* f = item.field(column);
            return !item.total && f && f->type != ItemField::Type::Absent;
        });
        if (any) filled.push_back(column);
    }
    return filled;
}

// The document's name in plain words.
const std::string& headingOf(const ReportDocument& document) {
    return document.heading.empty() ? document.title : document.heading;
}

// The largest count of the document's rows, at least 1.
int64_t largestCount(const ReportDocument& document) {
    int64_t largest = 1;
    for (const StoredItem& item : document.items)
        if (const StoredField* count = item.field("count"); !item.total && count) largest = std::max(largest, count->number);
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
int64_t writeScale(const ReportDocument& document, int64_t largest, std::string& out) {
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
    appendSvgText(out, kScaleWidth - 6, kValueRow - 4, "end", document.unit);
    return top;
}

// A bar's label below it: an hour's hour, a day's day and month, and the
// year under the first day and under each day that begins a year.
void writeBarLabel(std::string_view name, double x, std::string& previousYear, std::string& out) {
    const int y = kPlotTop + kPlotHeight + kLabelRow;
    DayLabel day;
    if (!dayLabel(name, day)) {
        appendSvgText(out, x, y, "middle", name.substr(0, name.find(':')));
        return;
    }
    appendSvgText(out, x, y, "middle", day.day);
    if (day.year != previousYear) appendSvgText(out, x, y + kLabelRow, "middle", day.year);
    previousYear = day.year;
}

void writeChart(const ReportDocument& document, std::string& out) {
    std::vector<const StoredItem*> bars;
    for (const StoredItem& item : document.items)
        if (!item.total && item.field("count")) bars.push_back(&item);
    if (bars.empty()) return;
    const int64_t largest = largestCount(document);
    const int n = static_cast<int>(bars.size());
    const double step = static_cast<double>(kChartWidth - kScaleWidth) / n;
    const int labelEvery = (n + kMostChartLabels - 1) / kMostChartLabels;
    char text[256];
    std::snprintf(text, sizeof text,
                  "<div class=\"chart\"><svg class=\"chart\" viewBox=\"0 0 %d %d\" role=\"img\" aria-label=\"",
                  kChartWidth, kChartHeight);
    out += text;
    appendHtmlText(out, headingOf(document));
    out += "\">\n";
    const int64_t top = writeScale(document, largest, out);
    std::string previousYear;
    for (int i = 0; i < n; ++i) {
        const StoredItem& item = *bars[i];
        const int64_t count = item.field("count")->number;
        const StoredField* name = item.field("name");
        const std::string_view nameText = name ? std::string_view(name->text) : std::string_view();
        const StoredField* shown = shownName(item);
        const double height = static_cast<double>(count) * kPlotHeight / top;
        const double x = kScaleWidth + i * step;
        std::snprintf(text, sizeof text, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"><title>",
                      x + step * 0.15, kPlotTop + kPlotHeight - height, step * 0.7, height);
        out += text;
        appendHtmlText(out, shown ? std::string_view(shown->text) : std::string_view());
        out += ": ";
        appendGrouped(out, count);
        out += " " + document.unit + "</title></rect>\n";
        const size_t digits = std::to_string(count).size();
        if (step >= static_cast<double>(digits + (digits - 1) / 3) * kValueCharWidth) {
            std::string value;
            appendGrouped(value, count);
            appendSvgText(out, x + step / 2, static_cast<int>(kPlotTop + kPlotHeight - height) - 4, "middle", value);
        }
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
    out += "<td class=\"n\" data-value=\"" + std::to_string(tenths) + "\">" + std::to_string(tenths / 10) + "." +
           std::to_string(tenths % 10) + "%</td>";
}

// The days, hours and a tracking list the calendar, which bounds them: their tables are never cut.
bool isCalendar(const ReportDocument& document) {
    return document.report == "days" || document.report == "hours" || document.report == "tracking";
}

// A table's column as the page shows it: its key, whether it holds numbers,
// and the whole its share column reckons with (0: no share column).
struct TableColumn {
    std::string key;
    bool number = false;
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

// The count's share is of the report's total; hits and bytes beside other
// figures (visits, pages) are shares of their column's sum.
std::vector<TableColumn> tableColumns(const ReportDocument& document) {
    std::vector<TableColumn> columns;
    for (const std::string& key : filledColumns(document)) {
        TableColumn& column = columns.emplace_back();
        column.key = key;
        column.number = isNumberColumn(document, key);
        if (key == "count") {
            column.whole = wholeCount(document);
            column.shareHeading = "% of " + document.unit;
        } else if (column.number && (key == "hits" || key == "bytes")) {
            column.whole = columnSum(document, key);
            column.shareHeading = "% of " + key;
        }
    }
    return columns;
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
            out += "<td class=\"n\" data-value=\"" + std::to_string(sums[c]) + "\">";
            appendGrouped(out, sums[c]);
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
        out += "<td class=\"n\" data-value=\"" + std::to_string(f->number) + "\"";
        // A count's cell carries its bar, as the text report's line does.
        if (column.key == "count") out += " style=\"--share:" + std::to_string(f->number * 100 / largest) + "%\"";
        out += ">";
    } else {
        out += "<td>";
    }
    const std::string anchor = column.key == "name" && f ? anchorOf(documents, f->text) : std::string();
    if (!anchor.empty()) out += "<a href=\"#" + anchor + "\">";
    if (item.kind == "figure" && column.key == "name" && f) appendFigureName(out, item, f->text);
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
    const int64_t largest = largestCount(document);
    out += isCalendar(document) ? "<table class=\"calendar\">\n<thead><tr>" : "<table>\n<thead><tr>";
    for (const TableColumn& column : columns) {
        out += column.number ? "<th class=\"n\" data-sort=\"number\">" : "<th data-sort=\"text\">";
        appendHtmlText(out, column.key);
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
    out += "</tbody>\n</table>\n";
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
    if (isCalendar(document)) writeChart(document, out);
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

// The general report's figures shown as tiles atop the page, with their words.
constexpr std::pair<std::string_view, std::string_view> kTiles[] = {
    {"records", "records"},          {"clients", "visitors"},        {"files", "files"},
    {"bytes_transferred", "bytes"},  {"bad_records", "bad records"}, {"days", "days"},
};

const StoredField* figureValue(const ReportDocument& document, std::string_view key) {
    for (const StoredItem& item : document.items)
        if (const StoredField* name = item.field("name"); item.kind == "figure" && name && name->text == key)
            return item.field("value");
    return nullptr;
}

void writeTiles(const std::vector<ReportDocument>& documents, std::string& out) {
    const auto general = std::find_if(documents.begin(), documents.end(),
                                      [](const ReportDocument& d) { return d.report == "general"; });
    if (general == documents.end()) return;
    out += "<ul class=\"tiles\">";
    for (const auto& [key, words] : kTiles) {
        const StoredField* value = figureValue(*general, key);
        if (!value || value->type != ItemField::Type::Number) continue;
        out += "<li><b>";
        appendField(out, value);
        out += "</b>";
        appendHtmlText(out, words);
        out += "</li>";
    }
    out += "</ul>\n";
}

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
    out += "<nav>";
    for (size_t i = 0; i < documents.size(); ++i) {
        out += "<a href=\"#" + sectionId(documents[i], i) + "\">";
        appendHtmlText(out, headingOf(documents[i]));
        out += "</a> ";
    }
    out += "</nav>\n</header>\n<main>\n";
    for (size_t i = 0; i < documents.size(); ++i) writeSection(documents, i, page.rowCap, out);
    out += "</main>\n<script>";
    out += kScript;
    out += "</script>\n</body>\n</html>\n";
}

}  // namespace quarvex
