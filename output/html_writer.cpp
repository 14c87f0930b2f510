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
.report-general table { width: auto; min-width: 30rem; }
.tiles { display: flex; flex-wrap: wrap; gap: .75rem; margin: 1rem 0; padding: 0; list-style: none; }
.tiles li { border: 1px solid var(--rule); border-radius: .4rem; padding: .5rem .9rem; min-width: 8rem; }
.tiles b { display: block; font-size: 1.4rem; font-variant-numeric: tabular-nums; }
svg.chart { width: 100%; height: auto; display: block; margin: .5rem 0 1rem; }
svg.chart rect { fill: var(--bar); }
svg.chart text { fill: var(--muted); font-size: 10px; }
svg.chart line { stroke: var(--rule); }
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

// The chart's drawing area in SVG units.
constexpr int kChartWidth = 960;
constexpr int kChartHeight = 220;
constexpr int kChartMargin = 24;
// A day chart labels every n-th bar so that its labels do not overlap.
constexpr int kMostChartLabels = 31;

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

// The columns some row of the document fills: a table shows no empty column.
std::vector<std::string> filledColumns(const ReportDocument& document) {
    std::vector<std::string> filled;
    for (const std::string& column : itemColumns(document)) {
        const bool any = std::any_of(document.items.begin(), document.items.end(), [&](const StoredItem& item) {
            const StoredField* f = item.field(column);
            return !item.total && f && f->type != ItemField::Type::Absent;
        });
        if (any) filled.push_back(column);
    }
    return filled;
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

void writeChart(const ReportDocument& document, std::string& out) {
    std::vector<const StoredItem*> bars;
    for (const StoredItem& item : document.items)
        if (!item.total && item.field("count")) bars.push_back(&item);
    const int64_t largest = largestCount(document);
    if (bars.empty()) return;
    const int n = static_cast<int>(bars.size());
    const double step = static_cast<double>(kChartWidth) / n;
    const int labelEvery = (n + kMostChartLabels - 1) / kMostChartLabels;
    char text[256];
    std::snprintf(text, sizeof text,
                  "<svg class=\"chart\" viewBox=\"0 0 %d %d\" role=\"img\" aria-label=\"", kChartWidth,
                  kChartHeight + kChartMargin);
    out += text;
    appendHtmlText(out, document.title);
    out += "\">\n";
    std::snprintf(text, sizeof text, "<line x1=\"0\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>\n", kChartHeight, kChartWidth,
                  kChartHeight);
    out += text;
    for (int i = 0; i < n; ++i) {
        const StoredItem& item = *bars[i];
        const int64_t count = item.field("count")->number;
        const double height = static_cast<double>(count) * (kChartHeight - 4) / largest;
        std::snprintf(text, sizeof text, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"><title>",
                      i * step + step * 0.1, kChartHeight - height, step * 0.8, height);
        out += text;
        appendField(out, item.field("name"));
        out += ": " + std::to_string(count) + " " + document.unit + "</title></rect>\n";
        if (i % labelEvery != 0) continue;
        std::snprintf(text, sizeof text, "<text x=\"%.2f\" y=\"%d\" text-anchor=\"middle\">", i * step + step / 2,
                      kChartHeight + 14);
        out += text;
        // A day's label is its day of the month; an hour's its hour.
        const StoredField* name = item.field("name");
        appendHtmlText(out, name ? std::string_view(name->text).substr(0, 2) : "");
        out += "</text>\n";
    }
    out += "</svg>\n";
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

// The document's name in plain words.
const std::string& headingOf(const ReportDocument& document) {
    return document.heading.empty() ? document.title : document.heading;
}

// The days, hours and a tracking list the calendar, which bounds them: their tables are never cut.
bool isCalendar(const ReportDocument& document) {
    return document.report == "days" || document.report == "hours" || document.report == "tracking";
}

// The row that sums the `rest` rows a table leaves out and their counts.
void writeRestRow(const std::vector<std::string>& columns, size_t rest, int64_t restCount, int64_t whole,
                  std::string& out) {
    out += "<tr class=\"rest\">";
    for (const std::string& column : columns) {
        if (column == "count") {
            out += "<td class=\"n\" data-value=\"" + std::to_string(restCount) + "\">";
            appendGrouped(out, restCount);
            out += "</td>";
            if (whole > 0) appendShare(out, restCount, whole);
        } else if (column == "name") {
            out += "<td>";
            appendGrouped(out, static_cast<int64_t>(rest));
            out += rest == 1 ? " more item</td>" : " more items</td>";
        } else {
            out += "<td></td>";
        }
    }
    out += "</tr>\n";
}

void writeTable(const std::vector<ReportDocument>& documents, const ReportDocument& document, int rowCap,
                std::string& out) {
    const std::vector<std::string> columns = filledColumns(document);
    const int64_t largest = largestCount(document);
    const int64_t whole = wholeCount(document);
    out += "<table>\n<thead><tr>";
    for (const std::string& column : columns) {
        const bool number = isNumberColumn(document, column);
        out += number ? "<th class=\"n\" data-sort=\"number\">" : "<th data-sort=\"text\">";
        appendHtmlText(out, column);
        out += "</th>";
        if (column == "count" && whole > 0) out += "<th class=\"n\" data-sort=\"number\">% of " + document.unit + "</th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    const size_t cap = rowCap > 0 && !isCalendar(document) ? static_cast<size_t>(rowCap) : SIZE_MAX;
    size_t shown = 0, rest = 0;
    int64_t restCount = 0;
    for (const StoredItem& item : document.items) {
        if (item.total) continue;
        if (shown == cap) {
            ++rest;
            if (const StoredField* count = item.field("count"); count && count->type == ItemField::Type::Number)
                restCount += count->number;
            continue;
        }
        ++shown;
        out += "<tr>";
        for (const std::string& column : columns) {
            const StoredField* f = item.field(column);
            const bool number = f && f->type == ItemField::Type::Number;
            if (number) {
                out += "<td class=\"n\" data-value=\"" + std::to_string(f->number) + "\"";
                // A count's cell carries its bar, as the text report's line does.
                if (column == "count") out += " style=\"--share:" + std::to_string(f->number * 100 / largest) + "%\"";
                out += ">";
            } else {
                out += "<td>";
            }
            const std::string anchor = column == "name" && f ? anchorOf(documents, f->text) : std::string();
            if (!anchor.empty()) out += "<a href=\"#" + anchor + "\">";
            if (item.kind == "figure" && column == "name" && f) appendWords(out, f->text);
            else appendField(out, f);
            if (!anchor.empty()) out += "</a>";
            out += "</td>";
            if (column == "count" && whole > 0) {
                if (number) appendShare(out, f->number, whole);
                else out += "<td></td>";
            }
        }
        out += "</tr>\n";
    }
    if (rest > 0) writeRestRow(columns, rest, restCount, whole, out);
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
    appendHtmlText(out, documents.size() == 1 ? headingOf(documents.front()) : "Quarvex report");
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
