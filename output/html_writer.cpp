#include "output/html_writer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "output/html_chart.h"
#include "output/html_format.h"
#include "output/html_tiles.h"

namespace quarvex {

namespace {

constexpr const char* kStyle = R"css(
:root { color-scheme: light dark; --fg: #1d232a; --bg: #ffffff; --muted: #5b6672; --rule: #d5dbe1;
        --bar: #2f6fb0; --bar2: #d9622b; --share-bar: #2f6fb033; --row: #f3f6f9; --link: #1f5fa0; }
@media (prefers-color-scheme: dark) {
  :root { --fg: #e3e8ee; --bg: #15191e; --muted: #9aa6b2; --rule: #333c46; --bar: #6aa7e6; --bar2: #f0955f;
          --share-bar: #6aa7e640; --row: #1d2329; --link: #8cc0f5; }
}
body { font: 15px/1.45 system-ui, sans-serif; color: var(--fg); background: var(--bg);
       margin: 0 auto; padding: 1.5rem; max-width: 72rem; }
/* Two columns of reports where the screen holds two 40rem tables; a calendar,
   the general figures and a history take the whole width. */
@media (min-width: 84rem) {
  body { max-width: 110rem; }
  main { display: grid; grid-template-columns: repeat(2, minmax(0, 1fr)); column-gap: 2rem; align-items: start; }
  main > section.wide { grid-column: 1 / -1; }
  main > section:not(.wide) div.table:not(.calendar) { max-height: 36rem; overflow-y: auto; }
  main > section:not(.wide) thead th { position: sticky; top: 0; background: var(--bg); }
}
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
tfoot td { border-bottom: 0; color: var(--muted); }
tfoot tr:first-child td { border-top: 2px solid var(--rule); }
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
svg.chart rect.s1 { fill: var(--bar2); }
p.legend { margin: -.5rem 0 .75rem; color: var(--muted); }
p.legend .key { margin: 0 .3rem 0 .25rem; color: var(--bar); }
p.legend .key.s1 { color: var(--bar2); }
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
  svg.chart rect.s1 { fill: #aaa; }
  p.legend .key { color: #555; }
  p.legend .key.s1 { color: #aaa; }
  main { display: block; }
  div.table { max-height: none; }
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

std::string sectionId(const ReportDocument& document, size_t index) {
    return document.report + "-" + std::to_string(index);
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

// The days, hours, a tracking and the visits per day and month list the
// calendar, which bounds them: their tables are never cut.
bool isCalendar(const ReportDocument& document) {
    for (const std::string_view report : {"days", "hours", "tracking", "visitdays", "months"})
        if (document.report == report) return true;
    return false;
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

// A row under `label` of one figure per number column (none where `figures` holds none): the
// sums of the rows a table leaves out, or the least, largest and average of a calendar's rows.
void writeFigureRow(const std::vector<TableColumn>& columns, const char* rowClass, const std::string& label,
                    const std::vector<std::optional<int64_t>>& figures, std::string& out) {
    out += std::string("<tr class=\"") + rowClass + "\">";
    for (size_t c = 0; c < columns.size(); ++c) {
        const TableColumn& column = columns[c];
        if (column.key == "name") {
            out += "<td>" + label + "</td>";
        } else if (column.number && figures[c]) {
            openNumberCell(out, column, *figures[c]);
            out += ">";
            appendNumber(out, column, *figures[c]);
            out += "</td>";
        } else {
            out += "<td></td>";
        }
        if (column.whole <= 0) continue;
        if (column.number && figures[c]) appendShare(out, *figures[c], column.whole);
        else out += "<td></td>";
    }
    out += "</tr>\n";
}

// The least, the largest and the average (rounded down, as the general
// report's rates are) of each number column over the rows; none for a share.
void writeCalendarSummary(const ReportDocument& document, const std::vector<TableColumn>& columns, std::string& out) {
    const size_t n = columns.size();
    std::vector<std::optional<int64_t>> least(n), largest(n), average(n);
    for (size_t c = 0; c < n; ++c) {
        if (!columns[c].number || columns[c].perMille) continue;
        // Wide enough for a sum of bytes near the 64-bit limit.
        __int128 sum = 0;
        int64_t rows = 0;
        for (const StoredItem& item : document.items) {
            const StoredField* f = item.field(columns[c].key);
            if (item.total || !f || f->type != ItemField::Type::Number) continue;
            least[c] = std::min(least[c].value_or(f->number), f->number);
            largest[c] = std::max(largest[c].value_or(f->number), f->number);
            sum += f->number;
            ++rows;
        }
        if (rows > 0) average[c] = static_cast<int64_t>(sum / rows);
    }
    if (std::none_of(least.begin(), least.end(), [](const auto& f) { return f.has_value(); })) return;
    out += "<tfoot>\n";
    writeFigureRow(columns, "summary", "least", least, out);
    writeFigureRow(columns, "summary", "largest", largest, out);
    writeFigureRow(columns, "summary", "average", average, out);
    out += "</tfoot>\n";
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
    out += isCalendar(document) ? "<div class=\"table calendar\"><table class=\"calendar\">\n<thead><tr>"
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
    std::vector<std::optional<int64_t>> restSums(columns.size(), int64_t{0});
    for (const StoredItem& item : document.items) {
        if (item.total) continue;
        if (shown == cap) {
            ++rest;
            for (size_t c = 0; c < columns.size(); ++c)
                if (const StoredField* f = item.field(columns[c].key); f && f->type == ItemField::Type::Number)
                    *restSums[c] += f->number;
            continue;
        }
        ++shown;
        out += "<tr>";
        for (const TableColumn& column : columns) writeCell(documents, item, column, largest, out);
        out += "</tr>\n";
    }
    if (rest > 0) {
        std::string label = groupedText(static_cast<int64_t>(rest));
        label += rest == 1 ? " more item" : " more items";
        writeFigureRow(columns, "rest", label, restSums, out);
    }
    out += "</tbody>\n";
    if (isCalendar(document)) writeCalendarSummary(document, columns, out);
    out += "</table></div>\n";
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

// What a report's chart shows: the numbers of `keys` of each row, counted
// in `units` (a second key on its own scale); with `shares`, each bar of the
// first carries its share (the row's per mille field).
struct ChartPlan {
    std::vector<std::string_view> keys;
    std::vector<std::string> units;
    bool shares = false;
};

// The reports drawn above their tables: those of the calendar, the days and
// months with their visitors beside, and the classes of visits, whose bars
// carry their share.
std::optional<ChartPlan> chartOf(const ReportDocument& document) {
    if (document.report == "visitdays") return ChartPlan{{"visits"}, {"visits"}};
    if (document.report == "months") return ChartPlan{{"hits", "visitors"}, {"hits", "visitors"}};
    if (document.report == "days") return ChartPlan{{"count", "visitors"}, {document.unit, "visitors"}};
    if (isCalendar(document)) return ChartPlan{{"count"}, {document.unit}};
    if (document.report == "visitlength" || document.report == "visitpages") return ChartPlan{{"visits"}, {"visits"}, true};
    return std::nullopt;
}

// The chart of the document's rows that have the first key; a further key
// is a series where some row has it.
Chart chartFor(const ReportDocument& document, const ChartPlan& plan) {
    Chart chart;
    chart.caption = headingOf(document);
    std::vector<const StoredItem*> bars;
    for (const StoredItem& item : document.items)
        if (!item.total && item.field(plan.keys[0])) bars.push_back(&item);
    for (const StoredItem* item : bars) {
        const StoredField* name = item->field("name");
        const StoredField* shown = shownName(*item);
        chart.names.push_back(name ? name->text : std::string());
        chart.hoverNames.push_back(shown ? shown->text : std::string());
    }
    for (size_t k = 0; k < plan.keys.size(); ++k) {
        ChartSeries series;
        series.unit = plan.units[k];
        bool any = false;
        for (const StoredItem* item : bars) {
            const StoredField* f = item->field(plan.keys[k]);
            any = any || f;
            series.values.push_back(f ? f->number : 0);
            const StoredField* share = item->field("per_mille");
            if (plan.shares) series.notes.push_back(share ? " (" + percentText(share->number) + ")" : std::string());
        }
        if (any) chart.series.push_back(std::move(series));
    }
    return chart;
}

// The days with the visitors of each beside, from the visits per day, whose
// rows name the same days.
ReportDocument daysWithVisitors(const ReportDocument& days, const ReportDocument& visitDays) {
    std::unordered_map<std::string_view, int64_t> visitors;
    for (const StoredItem& item : visitDays.items) {
        const StoredField* name = item.field("name");
        const StoredField* count = item.field("visitors");
        if (!item.total && name && count) visitors.emplace(name->text, count->number);
    }
    ReportDocument joined = days;
    for (StoredItem& item : joined.items) {
        const StoredField* name = item.field("name");
        if (item.total || !name) continue;
        const auto found = visitors.find(name->text);
        if (found != visitors.end()) item.fields.push_back({"visitors", ItemField::Type::Number, {}, found->second});
    }
    return joined;
}

// Sections of a calendar, the visitor activity (a table of many columns),
// the general figures and a history are as wide as the page; the ranked
// reports stand two abreast on a wide screen.
bool isWide(const ReportDocument& document) {
    for (const std::string_view report : {"days", "visitdays", "months", "activity", "general", "history", "tracking"})
        if (document.report == report) return true;
    return false;
}

void writeReport(const std::vector<ReportDocument>& documents, const ReportDocument& document, int rowCap,
                 std::string& out) {
    if (const std::optional<ChartPlan> plan = chartOf(document)) {
        Chart chart = chartFor(document, *plan);
        chart.narrow = !isWide(document);
        writeChart(chart, out);
    }
    // A report without items (the sites of a log that names none) has no table, only its total.
    if (!filledColumns(document).empty()) writeTable(documents, document, rowCap, out);
    writeTotal(document, out);
}

void writeSection(const std::vector<ReportDocument>& documents, size_t index, int rowCap, std::string& out) {
    const ReportDocument& document = documents[index];
    out += "<section id=\"" + sectionId(document, index) + "\" class=\"report-" + document.report +
           (isWide(document) ? " wide" : "") + "\">\n<h2>";
    appendHtmlText(out, headingOf(document));
    out += "</h2>\n";
    const ReportDocument* visitDays = document.report == "days" ? findDocument(documents, "visitdays") : nullptr;
    if (visitDays) writeReport(documents, daysWithVisitors(document, *visitDays), rowCap, out);
    else writeReport(documents, document, rowCap, out);
    out += "</section>\n";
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

// The page's name: its one report's heading or "Quarvex report", then the log's name.
void appendPageName(const std::vector<ReportDocument>& documents, const HtmlPage& page, std::string& out) {
    const bool named = documents.size() == 1 && !headingOf(documents.front()).empty();
    appendHtmlText(out, named ? headingOf(documents.front()) : "Quarvex report");
    if (page.logName.empty()) return;
    out += " \u2014 ";
    appendHtmlText(out, page.logName);
}

}  // namespace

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
