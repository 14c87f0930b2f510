// The CSV, JSON and HTML writers: quoting, escaping of log bytes, columns.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "output/csv_writer.h"
#include "output/html_writer.h"
#include "output/item_sink.h"
#include "output/json_writer.h"

namespace quarvex {
namespace {

struct EscapeCase {
    std::string text;
    const char* csv;
    const char* json;
    const char* html;
};

const EscapeCase kEscapes[] = {
    {"/index.html", "/index.html", "\"/index.html\"", "/index.html"},
    {"a,b", "\"a,b\"", "\"a,b\"", "a,b"},
    {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\"", "say &quot;hi&quot;"},
    {"two\r\nlines", "\"two\r\nlines\"", "\"two\\u000d\\u000alines\"", "two&#xFFFD;&#xFFFD;lines"},
    {"back\\slash", "back\\slash", "\"back\\\\slash\"", "back\\slash"},
    {"<b>&amp;</b>", "<b>&amp;</b>", "\"<b>&amp;</b>\"", "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
    // Valid UTF-8 passes through; a lone byte is the Latin-1 character of its value.
    {"caf\xc3\xa9", "caf\xc3\xa9", "\"caf\xc3\xa9\"", "caf\xc3\xa9"},
    {"caf\xe9", "caf\xe9", "\"caf\\u00e9\"", "caf&#xE9;"},
    {"\xc3", "\xc3", "\"\\u00c3\"", "&#xC3;"},
    {"\xed\xa0\x80", "\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\"", "&#xED;&#xA0;&#x80;"},
    {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\"", "\xf0\x9f\x98\x80"},
    {std::string("nul\0byte", 8), std::string("nul\0byte", 8).c_str(), "\"nul\\u0000byte\"", "nul&#xFFFD;byte"},
};

TEST(OutputWriters, EscapeLogBytesForEachFormat) {
    for (const EscapeCase& c : kEscapes) {
        std::string csv, json, html;
        appendCsvField(csv, c.text);
        appendJsonString(json, c.text);
        appendHtmlText(html, c.text);
        if (c.text.find('\0') == std::string::npos) {
            EXPECT_EQ(csv, c.csv) << c.text;
        }
        EXPECT_EQ(json, c.json) << c.text;
        EXPECT_EQ(html, c.html) << c.text;
    }
}

// A document of `report` counting hits, of the items given to `sink`.
ReportDocument documentOf(const char* report, const ItemSink& sink) {
    ReportDocument document;
    document.report = report;
    document.unit = "hits";
    document.items = sink.items;
    return document;
}

// A document made the way the reports make it: through the sink.
ReportDocument sampleDocument() {
    ItemSink sink;
    const ItemField first[] = {textField("name", "/a,b.html"), absentField("label"), numberField("count", 12)};
    const ItemField second[] = {textField("name", "jp"), textField("label", "Japan"), numberField("count", 3)};
    const ItemField total[] = {numberField("items", 2), numberField("count", 15)};
    sink.addItem({"file", first, 3, false});
    sink.addItem({"country", second, 3, false});
    sink.addItem({"total", total, 2, true});
    ReportDocument document = documentOf("files", sink);
    document.title = "Files";
    return document;
}

TEST(OutputWriters, CsvHasAHeaderAndOneRowPerItemButNotTheTotal) {
    std::string out;
    writeCsv(sampleDocument(), out);
    EXPECT_EQ(out, "kind,name,label,count\r\nfile,\"/a,b.html\",,12\r\ncountry,jp,Japan,3\r\n");
}

// A text cell that a spreadsheet would run as a formula is shown as text,
// unless the cells are asked for raw; numbers, negative ones too, never change.
TEST(OutputWriters, CsvGuardsCellsThatWouldStartAFormula) {
    struct Case {
        const char* name;
        const char* guarded;
    };
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1+1", "'+1+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\r=1", "\"'\r=1\""},
        {"/a=b", "/a=b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        ItemSink sink;
        const ItemField fields[] = {textField("name", c.name), numberField("count", -3)};
        sink.addItem({"file", fields, 2, false});
        ReportDocument document;
        document.items = sink.items;
        std::string guarded, raw;
        writeCsv(document, guarded);
        writeCsv(document, raw, CsvCells::Raw);
        EXPECT_EQ(guarded, std::string("kind,name,count\r\nfile,") + c.guarded + ",-3\r\n") << c.name;
        std::string exact;
        appendCsvField(exact, c.name);
        EXPECT_EQ(raw, "kind,name,count\r\nfile," + exact + ",-3\r\n") << c.name;
    }
}

TEST(OutputWriters, JsonHoldsNumbersAsNumbersAndAbsentFieldsAsNull) {
    std::string out;
    writeJson(sampleDocument(), out);
    EXPECT_EQ(out,
              "{\"report\":\"files\",\"title\":\"Files\",\"unit\":\"hits\",\"filter\":true,\"period\":null,\n"
              "\"items\":[\n"
              "{\"kind\":\"file\",\"name\":\"/a,b.html\",\"label\":null,\"count\":12},\n"
              "{\"kind\":\"country\",\"name\":\"jp\",\"label\":\"Japan\",\"count\":3}],\n"
              "\"total\":{\"items\":2,\"count\":15}}\n");
}

// A footer of several totals (the robots' share after the summary's) is one
// total object; a flag is a JSON boolean.
TEST(OutputWriters, JsonJoinsEveryTotalOfTheFooter) {
    ReportDocument document = sampleDocument();
    ItemSink sink;
    const ItemField robots[] = {numberField("robot_records", 4), flagField("robots_hidden", true)};
    sink.addItem({"total", robots, 2, true});
    document.items.push_back(sink.items.back());
    std::string out;
    writeJson(document, out);
    EXPECT_NE(out.find("\"total\":{\"items\":2,\"count\":15,\"robot_records\":4,\"robots_hidden\":true}}"),
              std::string::npos)
        << out;
}

// Each row of a report with a whole count shows its share of it.
TEST(OutputWriters, HtmlShowsEachRowsShareOfTheWholeCount) {
    std::string out;
    writeHtml({sampleDocument()}, {}, out);
    EXPECT_NE(out.find("<th class=\"n\" data-sort=\"number\">% of hits</th>"), std::string::npos) << out;
    // 12 and 3 of 15.
    EXPECT_NE(out.find("<td class=\"n\" data-value=\"800\">80.0%</td>"), std::string::npos) << out;
    EXPECT_NE(out.find("<td class=\"n\" data-value=\"200\">20.0%</td>"), std::string::npos) << out;
}

TEST(OutputWriters, HtmlLinksAnItemToItsHistoryAndLeavesNothingOutside) {
    ReportDocument history;
    history.report = "history";
    history.title = "History for ... /a,b.html ";
    history.anchor = "/a,b.html";
    std::string out;
    writeHtml({sampleDocument(), history}, {}, out);
    EXPECT_NE(out.find("<a href=\"#history-1\">/a,b.html</a>"), std::string::npos);
    EXPECT_NE(out.find("<td class=\"n\" data-value=\"12\" style=\"--share:100%\">12</td>"), std::string::npos);
    EXPECT_EQ(out.find("src="), std::string::npos);
    EXPECT_EQ(out.find("url("), std::string::npos);
}

// A table shows at most the page's rows and sums the rest in one row; 0 shows all.
TEST(OutputWriters, HtmlCutsATableAtItsCapAndSumsTheRest) {
    struct Case {
        int rowCap;
        bool cut;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{0, false}}) {
        std::string out;
        writeHtml({sampleDocument()}, {"access.log", c.rowCap}, out);
        EXPECT_NE(out.find(">/a,b.html</td>"), std::string::npos) << c.rowCap;
        EXPECT_EQ(out.find(">jp</td>") == std::string::npos, c.cut) << c.rowCap;
        // The one left-out row: its count 3, 20% of 15.
        const std::string rest = "<tr class=\"rest\"><td>1 more item</td><td></td>"
                                 "<td class=\"n\" data-value=\"3\">3</td><td class=\"n\" data-value=\"200\">20.0%</td>";
        EXPECT_EQ(out.find(rest) != std::string::npos, c.cut) << c.rowCap << out;
    }
}

// The page and its sections are named in plain words, with the log's name.
TEST(OutputWriters, HtmlNamesThePageAfterItsReportAndLog) {
    struct Case {
        std::vector<ReportDocument> documents;
        std::string logName, title, heading;
    };
    ReportDocument files = sampleDocument();
    files.heading = "Web Files";
    ReportDocument untitled = sampleDocument();
    ReportDocument nameless = sampleDocument();
    nameless.title.clear();
    for (const Case& c :
         {Case{{files}, "access.log", "<title>Web Files \u2014 access.log</title>", "Web Files"},
          Case{{untitled}, "", "<title>Files</title>", "Files"},
          Case{{files, untitled}, "a.log", "<title>Quarvex report \u2014 a.log</title>", "Web Files"},
          Case{{nameless}, "a.log", "<title>Quarvex report \u2014 a.log</title>", ""}}) {
        std::string out;
        writeHtml(c.documents, {c.logName, 0}, out);
        EXPECT_NE(out.find(c.title), std::string::npos) << out;
        EXPECT_NE(out.find("<h2>" + c.heading + "</h2>"), std::string::npos) << out;
    }
}

// The general report's counts head the page as tiles, in words; its other figures do not.
TEST(OutputWriters, HtmlHeadsThePageWithTheGeneralFigures) {
    ItemSink sink;
    const ItemField records[] = {textField("name", "records"), numberField("value", 3000)};
    const ItemField bad[] = {textField("name", "bad_records"), numberField("value", 5)};
    const ItemField rate[] = {textField("name", "load_rate"), numberField("value", 7)};
    for (const auto* fields : {records, bad, rate}) sink.addItem({"figure", fields, 2, false});
    const ReportDocument general = documentOf("general", sink);
    std::string out;
    writeHtml({general, sampleDocument()}, {}, out);
    EXPECT_NE(out.find("<ul class=\"tiles\"><li><b>3\u202F000</b>records</li><li><b>5</b>bad records</li></ul>"),
              std::string::npos)
        << out;
    out.clear();
    writeHtml({sampleDocument()}, {}, out);
    EXPECT_EQ(out.find("class=\"tiles\""), std::string::npos);
}

// The figures a page opens with also come from its other reports: visitors
// named and numeric, the pages of the visits, bytes in a unit, and the period
// its days span.
TEST(OutputWriters, HtmlTilesAddVisitsPagesAndThePeriod) {
    ItemSink general;
    const std::pair<const char*, int64_t> figures[] = {{"clients", 104}, {"addresses", 31}, {"visits", 377},
                                                       {"bytes_transferred", 147099495}, {"days", 10}};
    for (const auto& [key, value] : figures) {
        const ItemField fields[] = {textField("name", key), numberField("value", value)};
        general.addItem({"figure", fields, 2, false});
    }
    ItemSink visitDays, days;
    for (const auto& [name, pages] : {std::pair{"2026-03-01", 188}, std::pair{"2026-03-10", 12}}) {
        const ItemField visitDay[] = {textField("name", name), numberField("visits", 4), numberField("pages", pages)};
        visitDays.addItem({"visit_day", visitDay, 3, false});
        const ItemField day[] = {textField("name", name), numberField("count", 9)};
        days.addItem({"day", day, 2, false});
    }
    std::string out;
    writeHtml({documentOf("general", general), documentOf("days", days), documentOf("visitdays", visitDays)}, {}, out);
    EXPECT_NE(out.find("<ul class=\"tiles\"><li><b>135</b>visitors</li><li><b>377</b>visits</li><li><b>200</b>pages</li>"
                       "<li><b title=\"147\u202F099\u202F495 bytes\">147 MB</b>transferred</li>"
                       "<li class=\"wide\"><b>1 Mar 2026 \u2013 10 Mar 2026</b>period, 10 days</li></ul>"),
              std::string::npos)
        << out;
}

// Under the tiles the first report comes first; the general figures follow the reports, and a history still ends the page.
TEST(OutputWriters, HtmlPutsTheGeneralFiguresAfterTheReports) {
    ItemSink sink;
    const ItemField records[] = {textField("name", "records"), numberField("value", 3000)};
    sink.addItem({"figure", records, 2, false});
    ReportDocument history;
    history.report = "history";
    std::string out;
    writeHtml({documentOf("general", sink), sampleDocument(), history}, {}, out);
    for (const char* page : {"<nav>", "<main>"}) {
        const size_t start = out.find(page);
        const size_t files = out.find("files-1", start), general = out.find("general-0", start),
                     item = out.find("history-2", start);
        EXPECT_LT(files, general) << page;
        EXPECT_LT(general, item) << page;
        EXPECT_NE(item, std::string::npos) << page;
    }
}

// Bytes read in the largest unit that keeps them at least 1: the exact count stays on hover and for sorting.
TEST(OutputWriters, HtmlShowsBytesInAUnit) {
    const std::pair<int64_t, const char*> cases[] = {
        {999, "999"},         {1000, "1.0 kB"},      {16431557, "16.4 MB"},     {147099495, "147 MB"},
        {999499999, "999 MB"}, {999500000, "1.0 GB"}, {6659165023, "6.7 GB"}, {INT64_MAX, "9.2 EB"},
    };
    for (const auto& [bytes, shown] : cases) {
        ItemSink sink;
        const ItemField fields[] = {textField("name", "a"), numberField("hits", 1), numberField("bytes", bytes)};
        sink.addItem({"visitor_activity", fields, 3, false});
        std::string out;
        writeHtml({documentOf("activity", sink)}, {}, out);
        const std::string value = "data-value=\"" + std::to_string(bytes) + "\"";
        EXPECT_NE(out.find(">" + std::string(shown) + "</td>"), std::string::npos) << bytes << out;
        EXPECT_NE(out.find(value), std::string::npos) << bytes;
        EXPECT_EQ(out.find(value + " title=") != std::string::npos, bytes >= 1000) << bytes;
    }
}

// A document of days with their counts, as the days report gives them: the
// ISO date as the name, the log's form of it as the display text.
struct Day {
    std::string name, display;
    int64_t count;
};
ReportDocument daysDocument(const std::vector<Day>& days) {
    ItemSink sink;
    for (const Day& day : days) {
        const ItemField fields[] = {textField("name", day.name.c_str()), textField("display", day.display.c_str()),
                                    textField("label", "Sunday"), numberField("count", day.count)};
        sink.addItem({"day", fields, 4, false});
    }
    return documentOf("days", sink);
}

// A chart can be read: a scale of round steps with the unit, each bar's value
// where it fits, days as day and month with the year under a year's first.
TEST(OutputWriters, HtmlChartHasAScaleValuesAndDates) {
    std::string out;
    writeHtml({daysDocument({{"2025-12-31", "31/Dec/2025", 320}, {"2026-01-01", "01/Jan/2026", 413},
                             {"2026-01-02", "02/Jan/2026", 7}})},
              {}, out);
    for (const char* scale : {">0</text>", ">100</text>", ">500</text>", ">hits</text>"})
        EXPECT_NE(out.find(scale), std::string::npos) << scale;
    EXPECT_EQ(out.find(">600</text>"), std::string::npos) << "the scale ends at the step above the largest bar";
    for (const char* text : {">413</text>", ">7</text>", ">31 Dec</text>", ">2 Jan</text>", ">2025</text>", ">2026</text>"})
        EXPECT_NE(out.find(text), std::string::npos) << text;
    EXPECT_EQ(out.find(">2026</text>"), out.rfind(">2026</text>")) << "a year under its first day only";
    EXPECT_NE(out.find("<title>01/Jan/2026: 413 hits</title>"), std::string::npos);
    // The table shows the day as the report does; the display text is no column of its own.
    EXPECT_NE(out.find("<tr><td>01/Jan/2026</td><td>Sunday</td>"), std::string::npos) << out;
    EXPECT_EQ(out.find(">display</th>"), std::string::npos);
    // A year of days leaves no room for the values: they are on hover and in the table.
    std::vector<Day> year;
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 28; ++day) {
            char name[16];
            std::snprintf(name, sizeof name, "2026-%02d-%02d", month, day);
            year.push_back({name, name, 123456});
        }
    out.clear();
    writeHtml({daysDocument(year)}, {}, out);
    EXPECT_EQ(out.find(">123\u202F456</text>"), std::string::npos);
    EXPECT_NE(out.find("<title>2026-01-01: 123\u202F456 hits</title>"), std::string::npos);
}

// Day labels keep apart: on 46 days every third day is labelled, and the last label fits in the chart.
TEST(OutputWriters, HtmlChartLabelsDoNotOverlap) {
    std::vector<Day> days;
    for (int day = 1; day <= 46; ++day) {
        char name[16];
        std::snprintf(name, sizeof name, "2015-%02d-%02d", day <= 31 ? 5 : 6, day <= 31 ? day : day - 31);
        days.push_back({name, name, 3000});
    }
    std::string out;
    writeHtml({daysDocument(days)}, {}, out);
    for (const char* shown : {">1 May</text>", ">4 May</text>", ">31 May</text>", ">3 Jun</text>"})
        EXPECT_NE(out.find(shown), std::string::npos) << shown;
    for (const char* left : {">2 May</text>", ">3 May</text>", ">1 Jun</text>"})
        EXPECT_EQ(out.find(left), std::string::npos) << left;
}

// The visits per day and the classes of visits are charts with their scale
// in visits; a class's bar and table row give its share as the report does.
TEST(OutputWriters, HtmlChartsTheVisits) {
    ItemSink lengths;
    for (const auto& [name, visits, perMille] : {std::tuple{"under 30 s", 145, 384}, std::tuple{"over 1 h", 0, 0}}) {
        const ItemField fields[] = {textField("name", name), numberField("visits", visits), numberField("per_mille", perMille)};
        lengths.addItem({"visit_length", fields, 3, false});
    }
    // A class without a share of its own is a bar with its count alone.
    const ItemField unshared[] = {textField("name", "unknown"), numberField("visits", 3)};
    lengths.addItem({"visit_length", unshared, 2, false});
    ReportDocument length = documentOf("visitlength", lengths);
    std::string out;
    writeHtml({length}, {}, out);
    EXPECT_NE(out.find("<title>unknown: 3 visits</title>"), std::string::npos) << out;
    EXPECT_NE(out.find(">visits</text>"), std::string::npos) << out;
    EXPECT_NE(out.find("<title>under 30 s: 145 visits (38.4%)</title>"), std::string::npos) << out;
    EXPECT_NE(out.find(">145 (38.4%)</text>"), std::string::npos) << out;
    EXPECT_NE(out.find("<th data-sort=\"text\">visit length</th><th class=\"n\" data-sort=\"number\">visits</th>"
                       "<th class=\"n\" data-sort=\"number\">% of visits</th>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<td class=\"n\" data-value=\"384\">38.4%</td>"), std::string::npos) << out;
    EXPECT_EQ(out.find("per_mille"), std::string::npos) << out;

    // Visits per day: a chart of the visits with dates, a table the row cap does not cut,
    // and no column of numbers that are 0 on every day.
    std::vector<Day> days = {{"2026-03-01", "01/Mar/2026", 43}, {"2026-03-02", "02/Mar/2026", 42}};
    ItemSink sink;
    for (const Day& day : days) {
        const ItemField fields[] = {textField("name", day.name.c_str()), textField("display", day.display.c_str()),
                                    numberField("days", 0), numberField("visits", day.count)};
        sink.addItem({"visit_day", fields, 4, false});
    }
    out.clear();
    writeHtml({documentOf("visitdays", sink)}, {"", 1}, out);
    for (const char* text : {"<title>01/Mar/2026: 43 visits</title>", ">2 Mar</text>", ">02/Mar/2026</td>", ">visits</th>"})
        EXPECT_NE(out.find(text), std::string::npos) << text << out;
    EXPECT_EQ(out.find(">days</th>"), std::string::npos) << out;
    EXPECT_EQ(out.find("more item"), std::string::npos) << out;
}

// A document of visits per day or month: each row's visits, visitors and bytes.
struct Tally {
    const char* name;
    int64_t visits, visitors, bytes;
};
ReportDocument tallyDocument(const char* report, const std::vector<Tally>& rows) {
    ItemSink sink;
    for (const Tally& row : rows) {
        const ItemField fields[] = {textField("name", row.name), numberField("visits", row.visits),
                                    numberField("visitors", row.visitors), numberField("hits", row.visits * 10),
                                    numberField("bytes", row.bytes)};
        sink.addItem({"visit_day", fields, 5, false});
    }
    return documentOf(report, sink);
}

// The days chart has the visitors of each day (from the visits per day)
// beside its hits, on a scale at the right with as many lines as the hits';
// a legend says which is which, and the days table has them too.
TEST(OutputWriters, HtmlChartsTheVisitorsOfADayBesideItsHits) {
    const ReportDocument days = daysDocument({{"2026-03-01", "01/Mar/2026", 320}, {"2026-03-02", "02/Mar/2026", 413}});
    const ReportDocument visitDays = tallyDocument("visitdays", {{"2026-03-01", 43, 28, 1}, {"2026-03-02", 42, 9, 1}});
    std::string out;
    writeHtml({days, visitDays}, {}, out);
    const std::string chart = out.substr(out.find("<svg"), out.find("</svg>") - out.find("<svg"));
    for (const char* text : {"<title>01/Mar/2026: 320 hits</title>", "<title>01/Mar/2026: 28 visitors</title>",
                             "<title>02/Mar/2026: 9 visitors</title>", ">hits</text>", ">visitors</text>",
                             ">500</text>", ">50</text>", "class=\"s1\""})
        EXPECT_NE(chart.find(text), std::string::npos) << text << chart;
    EXPECT_EQ(chart.find(">60</text>"), std::string::npos) << "five lines on both scales";
    EXPECT_NE(out.find("<p class=\"legend\"><span class=\"key s0\">\u25A0</span>hits (scale at the left) "
                       "<span class=\"key s1\">\u25A0</span>visitors (scale at the right)</p>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<th class=\"n\" data-sort=\"number\">visitors</th>"), std::string::npos) << out;
    EXPECT_NE(out.find("<td class=\"n\" data-value=\"413\" style=\"--share:100%\">413</td>"
                       "<td class=\"n\" data-value=\"9\">9</td>"),
              std::string::npos)
        << out;
    // Without the visits per day the days chart has its hits alone.
    out.clear();
    writeHtml({days}, {}, out);
    EXPECT_EQ(out.find("visitors"), std::string::npos) << out;
    EXPECT_EQ(out.find("legend\">"), std::string::npos) << out;
}

// The months are a chart of hits and visitors, a month labelled by its name and its year under the year's first.
TEST(OutputWriters, HtmlChartsTheMonths) {
    std::string out;
    writeHtml({tallyDocument("months", {{"2025-12", 5, 4, 1}, {"2026-01", 7, 3, 1}})}, {}, out);
    for (const char* text : {"<title>2025-12: 50 hits</title>", "<title>2026-01: 3 visitors</title>", ">Dec</text>",
                             ">Jan</text>", ">2025</text>", ">2026</text>"})
        EXPECT_NE(out.find(text), std::string::npos) << text << out;
}

// Under a calendar table, the least, largest and average of each number
// column with their shares; the average is rounded down; a ranked table has none.
TEST(OutputWriters, HtmlSumsUpACalendarTable) {
    std::string out;
    writeHtml({tallyDocument("visitdays", {{"2026-03-01", 43, 28, 1500}, {"2026-03-02", 42, 9, 2500}})}, {}, out);
    const std::pair<const char*, const char*> rows[] = {
        {"least", "<td class=\"n\" data-value=\"42\">42</td><td class=\"n\" data-value=\"9\">9</td>"
                  "<td class=\"n\" data-value=\"420\">420</td><td class=\"n\" data-value=\"494\">49.4%</td>"
                  "<td class=\"n\" data-value=\"1500\" title=\"1\u202F500 bytes\">1.5 kB</td>"},
        {"largest", "<td class=\"n\" data-value=\"43\">43</td><td class=\"n\" data-value=\"28\">28</td>"},
        {"average", "<td class=\"n\" data-value=\"42\">42</td><td class=\"n\" data-value=\"18\">18</td>"
                    "<td class=\"n\" data-value=\"425\">425</td><td class=\"n\" data-value=\"500\">50.0%</td>"
                    "<td class=\"n\" data-value=\"2000\" title=\"2\u202F000 bytes\">2.0 kB</td>"},
    };
    for (const auto& [row, cells] : rows)
        EXPECT_NE(out.find(std::string("<tr class=\"summary\"><td>") + row + "</td>" + cells), std::string::npos)
            << row << out;
    EXPECT_LT(out.find("</tbody>"), out.find("<tfoot>")) << "the rows stay put when the table is sorted";
    out.clear();
    writeHtml({sampleDocument()}, {}, out);
    EXPECT_EQ(out.find("<tfoot>"), std::string::npos) << out;
}

// A ranked report of visits (entry pages) counts visits: its count and share columns say so.
TEST(OutputWriters, HtmlHeadsACountByWhatItCounts) {
    ReportDocument entries = sampleDocument();
    entries.report = "entries";
    entries.unit = "visits";
    std::string out;
    writeHtml({entries}, {}, out);
    EXPECT_NE(out.find("<th data-sort=\"text\">file</th><th data-sort=\"text\">label</th>"
                       "<th class=\"n\" data-sort=\"number\">visits</th>"
                       "<th class=\"n\" data-sort=\"number\">% of visits</th>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("(visits, filter on)"), std::string::npos) << out;
}

// The general figures read as their report lines word them, with units.
TEST(OutputWriters, HtmlShowsFiguresInWordsWithUnits) {
    ItemSink sink;
    const ItemField size[] = {textField("name", "file_size"), numberField("value", 617564)};
    const ItemField rate[] = {textField("name", "bytes_per_day"), numberField("value", 9)};
    sink.addItem({"figure", size, 2, false, "File size", "bytes"});
    sink.addItem({"figure", rate, 2, false});
    const ReportDocument general = documentOf("general", sink);
    std::string html, json, csv;
    writeHtml({general}, {}, html);
    EXPECT_NE(html.find("<td>File size</td><td class=\"n\" data-value=\"617564\">617\u202F564 bytes</td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<td>bytes per day</td><td class=\"n\" data-value=\"9\">9</td>"), std::string::npos) << html;
    // The figures are a fixed few: --top does not cut them.
    html.clear();
    writeHtml({general}, {"", 1}, html);
    EXPECT_NE(html.find("<td>bytes per day</td>"), std::string::npos) << html;
    EXPECT_EQ(html.find("more item"), std::string::npos) << html;
    // The machine outputs keep the key and the bare number.
    writeJson(general, json);
    writeCsv(general, csv);
    for (const std::string* out : {&json, &csv}) {
        EXPECT_EQ(out->find("File size"), std::string::npos) << *out;
        EXPECT_EQ(out->find("bytes\n"), std::string::npos) << *out;
    }
}

// Hits and bytes beside a row's other figures each have their share of the column.
TEST(OutputWriters, HtmlShowsTheShareOfHitsAndOfBytes) {
    ItemSink sink;
    const ItemField first[] = {textField("name", "a"), numberField("visits", 5), numberField("hits", 3),
                               numberField("bytes", 100)};
    const ItemField second[] = {textField("name", "b"), numberField("visits", 1), numberField("hits", 1),
                                numberField("bytes", 300)};
    sink.addItem({"visitor_activity", first, 4, false});
    sink.addItem({"visitor_activity", second, 4, false});
    const ReportDocument activity = documentOf("activity", sink);
    std::string out;
    writeHtml({activity}, {}, out);
    EXPECT_NE(out.find("<th class=\"n\" data-sort=\"number\">visits</th><th class=\"n\" data-sort=\"number\">hits</th>"
                       "<th class=\"n\" data-sort=\"number\">% of hits</th><th class=\"n\" data-sort=\"number\">bytes"
                       "</th><th class=\"n\" data-sort=\"number\">% of bytes</th>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<td class=\"n\" data-value=\"3\">3</td><td class=\"n\" data-value=\"750\">75.0%</td>"
                       "<td class=\"n\" data-value=\"100\">100</td><td class=\"n\" data-value=\"250\">25.0%</td>"),
              std::string::npos)
        << out;
    // A table cut at its cap sums each number column of the rest.
    out.clear();
    writeHtml({activity}, {"", 1}, out);
    EXPECT_NE(out.find("<tr class=\"rest\"><td>1 more item</td><td class=\"n\" data-value=\"1\">1</td>"
                       "<td class=\"n\" data-value=\"1\">1</td><td class=\"n\" data-value=\"250\">25.0%</td>"
                       "<td class=\"n\" data-value=\"300\">300</td><td class=\"n\" data-value=\"750\">75.0%</td></tr>"),
              std::string::npos)
        << out;
}

TEST(OutputWriters, AnItemSinkForPlainTextKeepsNoItems) {
    ItemSink sink;
    sink.keepItems = false;
    const ItemField field[] = {numberField("count", 1)};
    sink.addItem({"file", field, 1, false});
    EXPECT_TRUE(sink.items.empty());
    sink.keepItems = true;
    sink.addItem({"file", field, 1, false});
    sink.clearReport();
    EXPECT_TRUE(sink.items.empty());
}

}  // namespace
}  // namespace quarvex
