// The record export: each good record with its classification and the notes
// kept beside the history (line, zone, method, protocol, agent).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "reports/period.h"
#include "reports/record_export.h"
#include "reports/recount.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::logLine;

// The rows of the export to `path` (the CSV without its header), each cut at its line end.
std::vector<std::string> exportRows(EngineState& state, const std::string& path, RecordFormat format) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (!out) return {};
    EXPECT_TRUE(exportRecords(state, format, out));
    std::fclose(out);
    std::vector<std::string> lines;
    const std::string text = test::readFile(path);
    const std::string end = format == RecordFormat::Csv ? "\r\n" : "\n";
    for (size_t at = 0, next; (next = text.find(end, at)) != std::string::npos; at = next + end.size())
        lines.push_back(text.substr(at, next - at));
    if (format == RecordFormat::Csv && !lines.empty()) {
        EXPECT_EQ(lines.front(),
                  "time,client,numeric,domain,top_level,country,user,method,path,file_type,protocol,status,size,"
                  "referrer,search,agent,line,site");
        lines.erase(lines.begin());
    }
    return lines;
}

class RecordExportTest : public test::LogTest {
protected:
    void loadKeepingNotes(const std::string& log) {
        engine.options.recordNotes = true;
        loadLog(log);
        recount(state);
    }
    std::vector<std::string> rows(RecordFormat format) {
        return exportRows(state, dir.file(format == RecordFormat::Csv ? "out.csv" : "out.jsonl"), format);
    }
};

struct NoteCase {
    const char* what;
    std::string line;
    const char* row;  // the CSV row of the line's record
};

const NoteCase kNoteCases[] = {
    {"a combined line",
     logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /index.html HTTP/1.0", "200", "1000",
             "\"http://www.example.com/start.html\" \"Mozilla/5.0 (X11)\""),
     "2026-10-10T13:55:36+01:00,pc1.example.de,0,example.de,de,Germany,,GET,/index.html,.html,HTTP/1.0,200,1000,"
     "http://www.example.com,,Mozilla/5.0 (X11),1,"},
    {"a common line west of UTC, with a user and no size",
     logLine("10.0.0.7", "11/Oct/2026:09:00:00 -0530", "POST /form HTTP/1.1", "404", "-", "", "mary"),
     "2026-10-11T09:00:00-05:30,10.0.0.7,1,,,,mary,POST,/form,/?,HTTP/1.1,404,0,,,,1,"},
    {"a request without a protocol and an agent of \"-\"",
     logLine("host.example.com", "12/Oct/2026:00:00:01 +0000", "GET /", "200", "5", "\"-\" \"-\""),
     "2026-10-12T00:00:01+00:00,host.example.com,0,example.com,com,,,GET,/,/?,,200,5,,,,1,"},
};

TEST(RecordExport, EachRecordCarriesItsClassificationAndNotes) {
    for (const NoteCase& c : kNoteCases) {
        SCOPED_TRACE(c.what);
        test::ScratchDir dir;
        test::Engine engine;
        engine.options.recordNotes = true;
        ASSERT_EQ(engine.load(dir.write("access.log", c.line)), "");
        recount(engine.state);
        EXPECT_EQ(exportRows(engine.state, dir.file("out.csv"), RecordFormat::Csv), std::vector<std::string>{c.row});
    }
}

TEST_F(RecordExportTest, LineNumbersCountTheBadLinesAndAPeriodKeepsTheirRecords) {
    loadKeepingNotes(logLine("a.example.de", "01/Mar/2026:10:00:00 +0100", "GET /a HTTP/1.1") +
                     "this is no log line\n" +
                     logLine("b.example.de", "02/Mar/2026:10:00:00 +0100", "GET /b HTTP/1.1") +
                     logLine("c.example.de", "03/Mar/2026:10:00:00 +0100", "GET /c HTTP/1.1"));
    const std::vector<std::string> all = rows(RecordFormat::Csv);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0].ends_with(",1,")) << all[0];
    EXPECT_TRUE(all[1].ends_with(",3,")) << all[1];
    EXPECT_TRUE(all[2].ends_with(",4,")) << all[2];

    int64_t from = 0, to = 0;
    ASSERT_TRUE(parsePeriodBound("2026-03-02", false, from));
    ASSERT_TRUE(parsePeriodBound("2026-03-03", true, to));
    setPeriod(state, from, to);
    const std::vector<std::string> period = rows(RecordFormat::JsonLines);
    ASSERT_EQ(period.size(), 2u);
    EXPECT_NE(period[0].find("\"path\":\"/b\""), std::string::npos) << period[0];
    EXPECT_NE(period[0].find("\"line\":3,\"site\":null}"), std::string::npos) << period[0];
    EXPECT_NE(period[1].find("\"line\":4,\"site\":null}"), std::string::npos) << period[1];
}

TEST_F(RecordExportTest, WithoutNotesTheirColumnsStayEmptyAndTheLoadIsUnchanged) {
    loadLog(logLine("a.example.de", "01/Mar/2026:10:00:00 +0100", "GET /a HTTP/1.1"));
    recount(state);
    EXPECT_EQ(state.notes.capacity, 0);
    const std::vector<std::string> all = rows(RecordFormat::Csv);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], "2026-03-01T10:00:00,a.example.de,0,example.de,de,Germany,,,/a,/?,,200,1000,,,,,");
}

// A vhost_combined log: each record keeps the site of its own line, also
// after bad lines, while the symbols and the history are those of the same
// records without sites.
TEST_F(RecordExportTest, VirtualHostsAreTheRecordsSites) {
    const std::string a = logLine("a.example.de", "01/Mar/2026:10:00:00 +0100", "GET /a HTTP/1.1", "200", "5", "\"-\" \"A\"");
    const std::string b = logLine("b.example.de", "01/Mar/2026:10:00:01 +0100", "GET /b HTTP/1.1", "200", "5", "\"-\" \"A\"");
    const std::string plain = a + "this is no log line\n" + b + "\n" + a;
    loadKeepingNotes("www.example.com:443 " + a + "this is no log line\n" + "shop.example.org:80 " + b + "\n" +
                     "-:80 " + a);
    const std::vector<std::string> all = rows(RecordFormat::Csv);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0].ends_with(",1,www.example.com")) << all[0];
    EXPECT_TRUE(all[1].ends_with(",3,shop.example.org")) << all[1];
    EXPECT_TRUE(all[2].ends_with(",5,")) << all[2];
    EXPECT_NE(rows(RecordFormat::JsonLines)[1].find("\"site\":\"shop.example.org\"}"), std::string::npos);

    const std::vector<std::string> items = test::historyItems(state);
    const int32_t symbols = logSymbolCount(state);
    test::Engine without;
    ASSERT_EQ(without.load(dir.write("plain.log", plain)), "");
    EXPECT_EQ(test::historyItems(without.state), items);
    EXPECT_EQ(logSymbolCount(without.state), symbols);
}

}  // namespace
}  // namespace quarvex
