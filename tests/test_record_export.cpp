// The record export: each good record with its classification and the notes
// kept beside the history (file and line, zone, method, query, protocol,
// whole referrer, agent), on one thread and on several.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "reports/period.h"
#include "reports/record_export.h"
#include "reports/recount.h"
#include "reports/visits.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::logLine;
using Row = std::map<std::string, std::string>;

// The fields of one CSV row (RFC 4180 quoting).
std::vector<std::string> csvFields(const std::string& line) {
    // Starting with one empty field means that fields.back() is valid from the first character on,
    // and that an empty line gives one empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote stands for one, and ++i skips the second. This must be
        // tested before the plain quote, or the pair would close and reopen the field and be lost.
        // For example, "a""b,c",d gives a"b,c and d.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += line[++i];
        else if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) fields.emplace_back();
        else fields.back() += c;
    }
    return fields;
}

// The export to `path` as written, each line cut at its line end.
std::vector<std::string> exportLines(EngineState& state, const std::string& path, RecordFormat format) {
    // Binary mode keeps the line ends as the export writes them, so the search for "\r\n" below is
    // exact on each platform.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    // A function that returns a value cannot use ASSERT, so a file that did not open ends in an
    // empty list here.
    if (!out) return {};
    EXPECT_TRUE(exportRecords(state, format, out));
    // Closing flushes the stream; only then does the read below see the whole export.
    std::fclose(out);
    // The visit of each record was made for the export alone and is given back.
    EXPECT_FALSE(state.visits.recordsReady);
    EXPECT_TRUE(state.visits.visitOfRecord.empty());
    std::vector<std::string> lines;
    const std::string text = test::readFile(path);
    const std::string end = format == RecordFormat::Csv ? "\r\n" : "\n";
    // Only text before a line end becomes a line. A last row without its line end is dropped, so
    // it shows up as a missing row in the callers' counts.
    for (size_t at = 0, next; (next = text.find(end, at)) != std::string::npos; at = next + end.size())
        lines.push_back(text.substr(at, next - at));
    return lines;
}

// The CSV export's rows by column name.
std::vector<Row> exportRows(EngineState& state, const std::string& path) {
    const std::vector<std::string> lines = exportLines(state, path, RecordFormat::Csv);
    if (lines.empty()) return {};
    // The first line names the columns. Rows are keyed by these names, so the tests do not depend
    // on the order of the columns.
    const std::vector<std::string> header = csvFields(lines.front());
    EXPECT_EQ(static_cast<int>(header.size()), kRecordColumnCount);
    std::vector<Row> rows;
    for (size_t r = 1; r < lines.size(); ++r) {
        const std::vector<std::string> fields = csvFields(lines[r]);
        EXPECT_EQ(fields.size(), header.size()) << lines[r];
        Row row;
        // The check above does not stop the loop, so both lengths bound it and a short row is not
        // read past its end.
        for (size_t c = 0; c < header.size() && c < fields.size(); ++c) row[header[c]] = fields[c];
        rows.push_back(row);
    }
    return rows;
}

// Uses the engine, state and scratch directory of its base class. Each test loads a log, recounts,
// and then exports, possibly several times from the same state.
class RecordExportTest : public test::LogTest {
protected:
    void loadKeepingNotes(const std::string& log) {
        // Must be set before the load, because the notes are taken while the log is read. A load
        // without it leaves none to export.
        engine.options.recordNotes = true;
        loadLog(log);
        recount(state);
    }
    // Each call exports anew and replaces the file, so a change to the period or to the hidden
    // robots shows in the next call.
    std::vector<Row> rows() { return exportRows(state, dir.file("out.csv")); }
    std::vector<std::string> jsonLines() { return exportLines(state, dir.file("out.jsonl"), RecordFormat::JsonLines); }
};

// Each case: a line, the columns of its record that it is about, and the
// same record's JSON text that shows how those columns are typed there.
struct NoteCase {
    const char* what;
    std::string line;
    // Only the columns named here are compared; the others are free to hold anything.
    Row columns;
    // A piece of the record's JSON text rather than a whole line. Its commas and missing quotes
    // matter: they show that a status is a number and that an absent value is null, while the CSV
    // field is just empty.
    const char* json;
};

// Escaping is decided for a whole record. One byte that is not UTF-8, such as a lone E9, sets
// escaped to 1, and then each such byte becomes \xE9 and each backslash \x5C, so that the two can
// be told apart. Valid UTF-8 stays as it is. JSON then doubles the backslashes. In a record
// without such bytes a backslash is left alone and escaped is 0. Other cases show -0530 written as
// -05:30, hour 09 as 9, and "-" as an empty field.
const NoteCase kNoteCases[] = {
    {"a combined line",
     logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /index.html HTTP/1.0", "200", "1000",
             "\"http://www.example.com/start.html\" \"Mozilla/5.0 (X11)\""),
     {{"time", "2026-10-10T13:55:36+01:00"}, {"client", "pc1.example.de"}, {"numeric", "0"},
      {"domain", "example.de"}, {"top_level", "de"}, {"country", "Germany"}, {"method", "GET"},
      {"path", "/index.html"}, {"file_type", ".html"}, {"protocol", "HTTP/1.0"}, {"status", "200"},
      {"size", "1000"}, {"referrer", "http://www.example.com"}, {"referrer_url", "http://www.example.com/start.html"},
      {"query", ""}, {"agent", "Mozilla/5.0 (X11)"}, {"line", "1"}, {"date", "2026-10-10"}, {"hour", "13"},
      {"escaped", "0"}, {"visit", "1"}, {"robot_class", ""}},
     "\"status\":200,\"size\":1000,"},
    {"a robot's line",
     logLine("crawl.example.com", "10/Oct/2026:13:55:36 +0100", "GET /robots.txt HTTP/1.1", "200", "10",
             "\"-\" \"Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)\""),
     {{"robot", "Googlebot"}, {"robot_class", "search"}, {"browser", ""}},
     "\"robot_class\":\"search\"}"},
    {"a common line west of UTC, with a user and no size",
     logLine("10.0.0.7", "11/Oct/2026:09:00:00 -0530", "POST /form HTTP/1.1", "404", "-", "", "mary"),
     {{"time", "2026-10-11T09:00:00-05:30"}, {"numeric", "1"}, {"user", "mary"}, {"method", "POST"},
      {"file_type", "/?"}, {"status", "404"}, {"size", ""}, {"referrer_url", ""}, {"agent", ""}, {"hour", "9"}},
     "\"status\":404,\"size\":null,"},
    {"a request with a query and a referrer with one",
     logLine("host.example.com", "12/Oct/2026:00:00:01 +0000", "GET /find?q=a%20b&n=2 HTTP/1.1", "200", "5",
             "\"http://www.google.com/search?q=rare+words\" \"-\""),
     {{"path", "/find"}, {"query", "q=a%20b&n=2"}, {"protocol", "HTTP/1.1"}, {"referrer", "http://www.google.com"},
      {"referrer_url", "http://www.google.com/search?q=rare+words"}},
     "\"query\":\"q=a%20b&n=2\","},
    {"a request without a protocol and an agent of \"-\"",
     logLine("host.example.com", "12/Oct/2026:00:00:01 +0000", "GET /", "200", "5", "\"-\" \"-\""),
     {{"path", "/"}, {"protocol", ""}, {"agent", ""}, {"escaped", "0"}},
     "\"protocol\":null,"},
    {"bytes that are not UTF-8, and a backslash, in a record with them",
     logLine("host.example.com", "12/Oct/2026:00:00:01 +0000", "GET /caf\xE9\\x HTTP/1.1", "200", "5",
             "\"-\" \"Agent \xC3\xA9t\xE9\""),
     {{"path", "/caf\\xE9\\x5Cx"}, {"agent", "Agent \xC3\xA9t\\xE9"}, {"escaped", "1"}, {"visit", "1"}},
     "\"path\":\"/caf\\\\xE9\\\\x5Cx\","},
    {"valid UTF-8 and a backslash in a record without other bytes",
     logLine("host.example.com", "12/Oct/2026:00:00:01 +0000", "GET /\xC3\xA9t\xC3\xA9\\x HTTP/1.1"),
     {{"path", "/\xC3\xA9t\xC3\xA9\\x"}, {"escaped", "0"}},
     "\"escaped\":0,\"visit\":1,\"robot_class\":null}"},
};

TEST(RecordExport, EachRecordCarriesItsClassificationAndNotes) {
    for (const NoteCase& c : kNoteCases) {
        SCOPED_TRACE(c.what);
        test::ScratchDir dir;
        test::Engine engine;
        engine.options.recordNotes = true;
        ASSERT_EQ(engine.load(dir.write("access.log", c.line)), "");
        recount(engine.state);
        const std::vector<Row> rows = exportRows(engine.state, dir.file("out.csv"));
        // Has to stop the test on failure, since rows[0] is read next.
        ASSERT_EQ(rows.size(), 1u);
        // at() throws on a column name that the header lacks, so a misspelt or renamed column
        // fails instead of passing as empty.
        for (const auto& [column, value] : c.columns) EXPECT_EQ(rows[0].at(column), value) << column;
        EXPECT_EQ(rows[0].at("log_file"), dir.file("access.log"));
        // A second export from the same state, which shows that the first one left the records
        // usable.
        const std::vector<std::string> json = exportLines(engine.state, dir.file("out.jsonl"), RecordFormat::JsonLines);
        ASSERT_EQ(json.size(), 1u);
        EXPECT_NE(json[0].find(c.json), std::string::npos) << json[0];
    }
}

TEST(RecordExport, TheFormatFollowsTheExtensionInAnyCase) {
    // Only the last extension counts: x.jsonl.gz is CSV, and so is jsonl, which has no dot. CSV is
    // the choice for whatever is not recognised, including "-".
    const std::pair<const char*, RecordFormat> cases[] = {
        {"x.jsonl", RecordFormat::JsonLines}, {"X.JSONL", RecordFormat::JsonLines}, {"a.NdJson", RecordFormat::JsonLines},
        {"records.csv", RecordFormat::Csv},   {"jsonl", RecordFormat::Csv},         {"-", RecordFormat::Csv},
        {"x.jsonl.gz", RecordFormat::Csv},
    };
    for (const auto& [path, format] : cases) EXPECT_EQ(recordFormatOf(path), format) << path;
}

TEST_F(RecordExportTest, LineNumbersCountTheBadLinesAndAPeriodKeepsTheirRecords) {
    loadKeepingNotes(logLine("a.example.de", "01/Mar/2026:10:00:00 +0100", "GET /a HTTP/1.1") +
                     "this is no log line\n" +
                     logLine("b.example.de", "02/Mar/2026:10:00:00 +0100", "GET /b HTTP/1.1") +
                     logLine("c.example.de", "03/Mar/2026:10:00:00 +0100", "GET /c HTTP/1.1"));
    const std::vector<Row> all = rows();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].at("line"), "1");
    EXPECT_EQ(all[1].at("line"), "3");
    EXPECT_EQ(all[2].at("line"), "4");
    // Three visitors: three visits, numbered in log order.
    EXPECT_EQ(all[0].at("visit"), "1");
    EXPECT_EQ(all[1].at("visit"), "2");
    EXPECT_EQ(all[2].at("visit"), "3");

    int64_t from = 0, to = 0;
    // The second argument tells a start from an end. A bare date given as an end covers its day:
    // the record at 10:00 on 3 March is still inside.
    ASSERT_TRUE(parsePeriodBound("2026-03-02", false, from));
    ASSERT_TRUE(parsePeriodBound("2026-03-03", true, to));
    setPeriod(state, from, to);
    // The period applies to the next export without a new load. Line numbers remain those of the
    // log, 3 and 4, while the visits are numbered again from 1.
    const std::vector<std::string> period = jsonLines();
    ASSERT_EQ(period.size(), 2u);
    EXPECT_NE(period[0].find("\"path\":\"/b\""), std::string::npos) << period[0];
    // The visits of the period, numbered from its first record.
    EXPECT_NE(period[0].find("\"line\":3,\"site\":null,"), std::string::npos) << period[0];
    EXPECT_NE(period[0].find("\"visit\":1,"), std::string::npos) << period[0];
    EXPECT_NE(period[1].find("\"line\":4,\"site\":null,"), std::string::npos) << period[1];
    EXPECT_NE(period[1].find("\"visit\":2,"), std::string::npos) << period[1];
}

TEST_F(RecordExportTest, WithoutNotesTheirColumnsStayEmptyAndTheLoadIsUnchanged) {
    loadLog(logLine("a.example.de", "01/Mar/2026:10:00:00 +0100", "GET /a?x=1 HTTP/1.1"));
    recount(state);
    // The option is off in this test, so the load keeps no notes.
    EXPECT_EQ(state.notes.count, 0);
    const std::vector<Row> all = rows();
    ASSERT_EQ(all.size(), 1u);
    // What the history itself holds is still exported: path, date, hour and visit. The time has no
    // zone here, because the zone is one of the notes, and the query is gone although the path was
    // cut from it.
    const Row expected = {{"time", "2026-03-01T10:00:00"}, {"path", "/a"}, {"method", ""}, {"query", ""},
                          {"line", ""},  {"log_file", ""}, {"date", "2026-03-01"}, {"hour", "10"}, {"visit", "1"}};
    for (const auto& [column, value] : expected) EXPECT_EQ(all[0].at(column), value) << column;
}

// Several files merged by time: each record names its file and its line there.
TEST_F(RecordExportTest, RecordsOfSeveralFilesNameTheirFileAndLine) {
    // The times interleave: seconds 0 and 2 are in this file and second 1 is in the other, after a
    // bad line.
    const std::string first = dir.write("a.log", logLine("a.example.de", "01/Mar/2026:10:00:00 +0100", "GET /a") +
                                                     logLine("a.example.de", "01/Mar/2026:10:00:02 +0100", "GET /c"));
    const std::string second = dir.write("b.log", "bad line\n" + logLine("b.example.de", "01/Mar/2026:10:00:01 +0100", "GET /b"));
    engine.options.recordNotes = true;
    engine.options.morePaths = {second};
    ASSERT_EQ(engine.load(first), "");
    recount(state);
    const std::vector<Row> all = rows();
    ASSERT_EQ(all.size(), 3u);
    const std::pair<std::string, std::string> expected[] = {{first, "1"}, {second, "2"}, {first, "2"}};
    for (size_t r = 0; r < all.size(); ++r) {
        EXPECT_EQ(all[r].at("log_file"), expected[r].first) << r;
        EXPECT_EQ(all[r].at("line"), expected[r].second) << r;
    }
}

// 400 records of 37 visitors, a fifth without a size, a few robots, with
// bad lines between them.
std::string variedLog() {
    // The times rise by one second with each record: i % 50 gives seconds 10 to 59, the minute
    // changes between 10 and 11 every 50 records, and the day every 100. Record 149 is 02/Mar
    // 10:10:59 and record 150 is 02/Mar 10:11:10. Tests that pick a period rely on this.
    std::string log;
    for (int i = 0; i < 400; ++i) {
        const std::string second = std::to_string(10 + i % 50);
        // Every eleventh record is a robot's, 37 of the 400, so hiding robots removes records
        // throughout the log.
        const std::string agent = i % 11 == 0 ? "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)"
                                              : "A" + std::to_string(i % 3);
        log += logLine("h" + std::to_string(i % 37) + ".example.de", "0" + std::to_string(1 + i / 100) + "/Mar/2026:10:" + std::to_string(10 + i / 50 % 2) + ":" + second + " +0100",
                       "GET /p" + std::to_string(i % 23) + "?n=" + std::to_string(i) + " HTTP/1.1", "200",
                       i % 5 ? std::to_string(i) : "-", "\"http://r" + std::to_string(i % 7) + ".example.com/x?y=" + std::to_string(i) + "\" \"" + agent + "\"");
        // Adds five bad lines, after records 0, 97, 194, 291 and 388. They shift the line numbers,
        // which a load in parts has to carry from part to part.
        if (i % 97 == 0) log += "bad line\n";
    }
    return log;
}

// A log loaded in parts on several threads exports what one thread does.
TEST_F(RecordExportTest, ALoadInPartsExportsWhatOneThreadDoes) {
    const std::string path = dir.write("access.log", variedLog());
    test::Engine one;
    one.options.recordNotes = true;
    // Two separate settings: one for the threads of the load and one for those that walk the
    // history afterwards.
    one.options.threads = one.state.walkThreads = 1;
    ASSERT_EQ(one.load(path), "");
    recount(one.state);
    const std::vector<std::string> expected = exportLines(one.state, dir.file("one.csv"), RecordFormat::Csv);
    // The header and 400 records; the bad lines give no rows.
    ASSERT_EQ(expected.size(), 401u);
    engine.options.recordNotes = true;
    engine.options.threads = state.walkThreads = 4;
    // Far smaller than the log, so that it is really split into many parts.
    engine.options.partBytes = 1024;
    ASSERT_EQ(engine.load(path), "");
    recount(state);
    // Both engines load the same path, so even the log_file column must agree and whole lines can
    // be compared.
    EXPECT_EQ(exportLines(state, dir.file("parts.csv"), RecordFormat::Csv), expected);
}

// The export walked and formatted in chunks on 2, 4 and 8 threads writes the
// bytes of one thread walking it whole, in both formats, with robots hidden
// and with a period that starts and ends inside chunks: into a file written
// at its position (each chunk at its place) and into one opened to append
// (the chunks in turn). What is written after the export follows it.
TEST_F(RecordExportTest, ChunksOnAnyNumberOfThreadsWriteTheBytesOfOneThread) {
    loadKeepingNotes(variedLog());
    int64_t from = 0, to = 0;
    // The bounds fall on records 120 and 260 of the log, so the period takes about 140 records
    // from its middle.
    ASSERT_TRUE(parsePeriodBound("2026-03-02T10:10:30", false, from));
    ASSERT_TRUE(parsePeriodBound("2026-03-03T10:11:20", false, to));
    const struct {
        const char* what;
        RecordFormat format;
        uint8_t hideRobots;
        // The loop never removes a period once it is set, so the case that uses one has to stay
        // last.
        bool period;
    } cases[] = {
        {"CSV", RecordFormat::Csv, 0, false},
        {"JSON Lines", RecordFormat::JsonLines, 0, false},
        {"CSV without robots", RecordFormat::Csv, 1, false},
        {"JSON Lines of a period", RecordFormat::JsonLines, 0, true},
    };
    // Written through the same stream once the export returns. It lands at the end only if the
    // export leaves the stream's position behind its last byte, also when the chunks were written
    // at their own places.
    const char* const kAfter = "after the export\n";
    const auto exportText = [&](const std::string& name, RecordFormat format, const char* mode) {
        const std::string path = dir.file(name);
        // In append mode the text of an earlier run would remain in front of the new one, so the
        // file is removed first.
        std::remove(path.c_str());
        std::FILE* out = std::fopen(path.c_str(), mode);
        EXPECT_NE(out, nullptr);
        if (out) {
            EXPECT_TRUE(exportRecords(state, format, out));
            std::fputs(kAfter, out);
            std::fclose(out);
        }
        const std::string text = test::readFile(path);
        EXPECT_TRUE(text.ends_with(kAfter)) << mode;
        // The returned text includes the line written afterwards, so comparing two results checks
        // its place as well.
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for every case, which also turns it off again after the case without robots.
        state.hideRobots = c.hideRobots;
        if (c.period) setPeriod(state, from, to);
        // The reference text is made first, with one thread and the program's own part and chunk
        // sizes. These are set back here because the loop below changes them.
        state.walkThreads = 1;
        state.walkPartItems = kParallelWalkItems;
        state.exportChunkRecords = kExportChunkRecords;
        const std::string whole = exportText("one", c.format, "wb");
        // Makes sure there is enough text to compare: more than 100 lines fill at least 14 chunks
        // of seven records.
        ASSERT_GT(std::count(whole.begin(), whole.end(), '\n'), 100);
        // One thread is included, so that small chunks are also tested without any threads running
        // side by side.
        for (const int threads : {1, 2, 4, 8}) {
            SCOPED_TRACE(threads);
            state.walkThreads = static_cast<int16_t>(threads);
            // Sizes small enough for this log to be cut into many pieces; otherwise the several
            // threads might have nothing to share.
            state.walkPartItems = 50;
            state.exportChunkRecords = 7;
            for (const char* mode : {"wb", "ab"}) EXPECT_EQ(exportText("parts", c.format, mode), whole) << mode;
        }
    }
}

// The agent's classes are columns; --hide-robots leaves the robots' records out.
TEST_F(RecordExportTest, AgentClassesAreColumnsAndHiddenRobotsAreLeftOut) {
    loadKeepingNotes(
        logLine("a.example.de", "01/Mar/2026:10:00:00 +0100", "GET /a HTTP/1.1", "200", "5",
                "\"-\" \"Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0\"") +
        logLine("crawl.example.com", "01/Mar/2026:10:00:01 +0100", "GET /b HTTP/1.1", "200", "5",
                "\"-\" \"Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)\""));
    const std::vector<Row> all = rows();
    ASSERT_EQ(all.size(), 2u);
    // Only the major version is kept: Firefox/121.0 becomes "Firefox 121".
    EXPECT_EQ(all[0].at("browser"), "Firefox 121");
    EXPECT_EQ(all[0].at("system"), "Linux");
    EXPECT_EQ(all[0].at("robot"), "");
    // An agent classed as a robot has no browser, so one record does not count as both.
    EXPECT_EQ(all[1].at("browser"), "");
    EXPECT_EQ(all[1].at("robot"), "Googlebot");
    // Set after the load and the recount. It changes what the next export writes, not what was
    // loaded.
    state.hideRobots = 1;
    const std::vector<Row> people = rows();
    ASSERT_EQ(people.size(), 1u);
    EXPECT_EQ(people[0].at("path"), "/a");
}

// A vhost_combined log: each record keeps the site of its own line, also
// after bad lines. With two sites the files of each site are items of their
// own, named by the site; a record without a site keeps its path. A log of
// one site has the history of the same records without sites, and one
// symbol more: its site.
TEST_F(RecordExportTest, VirtualHostsAreTheRecordsSites) {
    const std::string a = logLine("a.example.de", "01/Mar/2026:10:00:00 +0100", "GET /a HTTP/1.1", "200", "5", "\"-\" \"A\"");
    const std::string b = logLine("b.example.de", "01/Mar/2026:10:00:01 +0100", "GET /b HTTP/1.1", "200", "5", "\"-\" \"A\"");
    // The same five lines as the log below but without the site in front: a record, a bad line, a
    // record, an empty line, a record.
    const std::string plain = a + "this is no log line\n" + b + "\n" + a;
    loadKeepingNotes("www.example.com:443 " + a + "this is no log line\n" + "shop.example.org:80 " + b + "\n" +
                     "-:80 " + a);
    const std::vector<Row> all = rows();
    ASSERT_EQ(all.size(), 3u);
    // Line, site, visit and path of each record. The port is cut from the site, and "-" gives an
    // empty one. The third record belongs to visit 1 again because its client is that of the
    // first.
    const std::string expected[][4] = {{"1", "www.example.com", "1", "/a"},
                                       {"3", "shop.example.org", "2", "/b"},
                                       {"5", "", "1", "/a"}};
    for (size_t r = 0; r < all.size(); ++r) {
        EXPECT_EQ(all[r].at("line"), expected[r][0]) << r;
        EXPECT_EQ(all[r].at("site"), expected[r][1]) << r;
        EXPECT_EQ(all[r].at("visit"), expected[r][2]) << r;
        EXPECT_EQ(all[r].at("path"), expected[r][3]) << r;
    }
    EXPECT_NE(jsonLines()[1].find("\"site\":\"shop.example.org\","), std::string::npos);

    test::Engine without;
    ASSERT_EQ(without.load(dir.write("plain.log", plain)), "");
    // The expected history is made from the plain one by putting the site before the path in the
    // file items. For /a only the first item is changed, since the last record has no site and
    // keeps its bare path.
    std::vector<std::string> items = test::historyItems(without.state);
    std::replace(items.begin(), items.end(), std::string("10:/b"), std::string("10:shop.example.org/b"));
    *std::find(items.begin(), items.end(), "10:/a") = "10:www.example.com/a";
    EXPECT_EQ(test::historyItems(state), items);

    test::Engine oneSite;
    ASSERT_EQ(oneSite.load(dir.write("one.log", "www.example.com:443 " + a + "www.example.com:443 " + b)), "");
    test::Engine oneSitePlain;
    ASSERT_EQ(oneSitePlain.load(dir.write("one_plain.log", a + b)), "");
    // With a single site the paths stay bare, so the items are equal text for text. The site still
    // exists as a symbol, hence the difference of 1 below.
    EXPECT_EQ(test::historyItems(oneSite.state), test::historyItems(oneSitePlain.state));
    EXPECT_EQ(logSymbolCount(oneSite.state), logSymbolCount(oneSitePlain.state) + 1);
}

}  // namespace
}  // namespace quarvex
