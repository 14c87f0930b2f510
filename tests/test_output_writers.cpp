// The CSV, JSON and HTML writers: quoting, escaping of log bytes, columns.
#include <gtest/gtest.h>

#include <string>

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

// A document made the way the reports make it: through the sink.
ReportDocument sampleDocument() {
    ItemSink sink;
    const ItemField first[] = {textField("name", "/a,b.html"), absentField("label"), numberField("count", 12)};
    const ItemField second[] = {textField("name", "jp"), textField("label", "Japan"), numberField("count", 3)};
    const ItemField total[] = {numberField("items", 2), numberField("count", 15)};
    sink.addItem({"file", first, 3, false});
    sink.addItem({"country", second, 3, false});
    sink.addItem({"total", total, 2, true});
    ReportDocument document;
    document.report = "files";
    document.title = "Files";
    document.unit = "hits";
    document.items = sink.items;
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
    for (const Case& c :
         {Case{{files}, "access.log", "<title>Web Files \u2014 access.log</title>", "Web Files"},
          Case{{untitled}, "", "<title>Files</title>", "Files"},
          Case{{files, untitled}, "a.log", "<title>Quarvex report \u2014 a.log</title>", "Web Files"}}) {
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
    ReportDocument general;
    general.report = "general";
    general.items = sink.items;
    std::string out;
    writeHtml({general, sampleDocument()}, {}, out);
    EXPECT_NE(out.find("<ul class=\"tiles\"><li><b>3\u202F000</b>records</li><li><b>5</b>bad records</li></ul>"),
              std::string::npos)
        << out;
    out.clear();
    writeHtml({sampleDocument()}, {}, out);
    EXPECT_EQ(out.find("class=\"tiles\""), std::string::npos);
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
