// Line formats: Apache and nginx strings, the presets, matching a line,
// the rewrite into the combined shape and the choice from the first lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reading/log_format.h"
#include "engine/base/limits.h"
#include "engine/reading/json_line.h"
#include "engine/reading/log_set.h"

namespace quarvex {
namespace {

// The combined line `format` makes of `line`, or "(no match)".
std::string combinedOf(const LogFormat& format, const std::string& line) {
    // Filled by matchLine and read by writeCombined, so the same format must go to both calls and
    // the line has to stay alive until the output is written.
    FieldSpans spans;
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    // The line goes in as a begin and end pointer, so matching relies on no terminating zero. A
    // failed match returns here, before the spans are used, and the fixed text can stand in a
    // table as an expected result.
    if (!matchLine(format, p, p + line.size(), spans)) return "(no match)";
    // The result can be longer than the line, which is why the buffer gets slack. For example,
    // 2026-10-10T12:55:36Z has 20 characters and becomes 10/Oct/2026:12:55:36 +0000 with 26, and
    // fields the format lacks are written as a dash.
    std::vector<unsigned char> out(line.size() + kConvertSlack);
    unsigned char* end = writeCombined(format, spans, out.data());
    // writeCombined returns the position just past its last byte, so the length is the distance
    // from the start of the buffer and the unused tail is left out.
    return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(end - out.data()));
}

// The combined line a format string or preset makes of `line`, or "(no match)".
std::string rewritten(const std::string& formatText, const std::string& line) {
    LogFormat format;
    std::string error;
    // An ASSERT macro needs a function that returns void, so a format that is refused is reported
    // with its reason and the helper still runs on to return a string.
    EXPECT_TRUE(makeLogFormat(formatText, format, error)) << error;
    return combinedOf(format, line);
}

const std::string kCommonLine = R"(h.example - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 1)";
// Built from kCommonLine at start-up. Both constants are initialised in the order they stand in
// this source, so this one has to stay below it.
const std::string kCombinedLine = kCommonLine + R"( "http://r.example/" "Agent/1.0")";

// One row of the rewrite table. The name becomes part of the test's name, so it must be unique and
// made of letters, digits and underscores only. The last member is the exact expected output, or
// "(no match)" when the format must reject the line.
struct RewriteCase {
    const char* name;
    const char* format;
    const char* line;
    const char* combined;
};

// Missing values become dashes, and a time without a zone is written as +0000. The count
// 1791640536 is 13:55:36 on 10 October 2026 in universal time; the row with 1791640536123 gives
// the same second, with the last three digits dropped. A time that does not fit its pattern does
// not reject the line but leaves [-] in the output. Sent bytes take the size column when the
// format has no body size. A line with more or fewer fields than the format is no match, even if
// its beginning fits.
const RewriteCase kRewrites[] = {
    {"vhost_combined", "vhost_combined",
     R"(www.example.com:443 pc1.example.de - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.1" 200 512 "-" "Agent")",
     R"(pc1.example.de - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.1" 200 512 "-" "Agent")"},
    {"vhost_common", "vhost_common", R"(www.example.com pc1.example.de - john [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.1" 404 -)",
     R"(pc1.example.de - john [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.1" 404 -)"},
    {"nginx_main", "nginx",
     R"(10.0.0.1 - - [10/Oct/2026:13:55:36 +0100] "GET /a HTTP/1.1" 200 5 "http://r.example/" "Agent" "1.2.3.4, 5.6.7.8")",
     R"(10.0.0.1 - - [10/Oct/2026:13:55:36 +0100] "GET /a HTTP/1.1" 200 5 "http://r.example/" "Agent")"},
    {"user_with_spaces", "vhost_common", R"(v.example h.example - mary smith [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 1)",
     R"(h.example - mary smith [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 1)"},
    {"escaped_quotes_stay", R"(%h %l %u %t "%r" %>s %b "%{Referer}i" "%{User-Agent}i" %D)",
     R"(h.example - - [10/Oct/2026:13:55:36 +0100] "GET /\"x\" HTTP/1.0" 200 1 "-" "A \\ \"B\"" 1234)",
     R"(h.example - - [10/Oct/2026:13:55:36 +0100] "GET /\"x\" HTTP/1.0" 200 1 "-" "A \\ \"B\"")"},
    {"bracketed_ipv6", R"(%a %l %u %t "%r" %>s %b)", R"([2001:db8::1] - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 1)",
     R"(2001:db8::1 - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 1)"},
    {"iso_time", R"($remote_addr - $remote_user [$time_iso8601] "$request" $status $body_bytes_sent)",
     R"(h.example - - [2026-10-10T13:55:36+01:00] "GET / HTTP/1.0" 200 1)",
     R"(h.example - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 1)"},
    {"iso_time_utc", R"($remote_addr - $remote_user [$time_iso8601] "$request" $status $body_bytes_sent)",
     R"(h.example - - [2026-10-10T12:55:36Z] "GET / HTTP/1.0" 200 1)",
     R"(h.example - - [10/Oct/2026:12:55:36 +0000] "GET / HTTP/1.0" 200 1)"},
    {"sent_bytes_when_no_body_size", R"(%h %l %u %t "%r" %>s %O)",
     R"(h.example - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 777)",
     R"(h.example - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 777)"},
    {"agent_without_referrer", R"(%h %t "%r" %s "%{User-agent}i" %% %{X-Custom}o)",
     R"(h.example [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 "Agent" % x)",
     R"(h.example - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 - "-" "Agent")"},
    {"braced_nginx_variable", R"(${remote_addr} [$time_local] "$request" $status $bytes_sent $upstream_time)",
     R"(h.example [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 9 0.5)",
     R"(h.example - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 9)"},
    {"nginx_msec", R"($remote_addr - $remote_user $msec "$request" $status $body_bytes_sent)",
     R"(h.example - - 1791640536.123 "GET / HTTP/1.0" 200 1)",
     R"(h.example - - [10/Oct/2026:13:55:36 +0000] "GET / HTTP/1.0" 200 1)"},
    {"apache_seconds", R"(%h %l %u %{sec}t "%r" %>s %b)", R"(h.example - - 1791640536 "GET / HTTP/1.0" 200 1)",
     R"(h.example - - [10/Oct/2026:13:55:36 +0000] "GET / HTTP/1.0" 200 1)"},
    {"apache_milliseconds", R"(%h %l %u %{msec}t "%r" %>s %b)", R"(h.example - - 1791640536123 "GET / HTTP/1.0" 200 1)",
     R"(h.example - - [10/Oct/2026:13:55:36 +0000] "GET / HTTP/1.0" 200 1)"},
    {"apache_strftime", R"(%h %l %u [%{%Y-%m-%d %T %z}t] "%r" %>s %b)",
     R"(h.example - - [2026-10-10 13:55:36 +0100] "GET / HTTP/1.0" 200 1)",
     R"(h.example - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 1)"},
    {"apache_strftime_begin", R"(%h %l %u [%{begin:%d/%b/%Y:%H:%M:%S}t] "%r" %>s %b)",
     R"(h.example - - [10/Oct/2026:13:55:36] "GET / HTTP/1.0" 200 1)",
     R"(h.example - - [10/Oct/2026:13:55:36 +0000] "GET / HTTP/1.0" 200 1)"},
    {"apache_strftime_not_fitting", R"(%h %l %u [%{%Y-%m-%d %T}t] "%r" %>s %b)",
     R"(h.example - - [10/Oct/2026 13:55:36] "GET / HTTP/1.0" 200 1)",
     R"(h.example - - [-] "GET / HTTP/1.0" 200 1)"},
    {"more_fields_than_the_format", "vhost_common",
     R"(v.example h.example - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 1 "-" "A")", "(no match)"},
    {"another_separator", "nginx", R"(h.example - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 1)", "(no match)"},
};

// Carries no state of its own; it exists so that TEST_P can receive one RewriteCase at a time
// through GetParam.
class Rewrites : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(Rewrites, GiveTheCombinedLineOfTheSameFields) {
    // The whole output is compared, so a stray space or a missing quote fails the row as surely as
    // a wrong field.
    EXPECT_EQ(rewritten(GetParam().format, GetParam().line), GetParam().combined);
}

// Without the name generator the cases would be numbered by position. With it, a failing row shows
// up as Formats/Rewrites.GiveTheCombinedLineOfTheSameFields/iso_time, and it keeps that name when
// rows are added above it.
INSTANTIATE_TEST_SUITE_P(Formats, Rewrites, ::testing::ValuesIn(kRewrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogFormat, StringsThatGiveNoRecordAreRefusedWithTheReason) {
    // Each string has one fault, and the message must match word for word. Positions count from 1:
    // in "%h%l" the second field begins at offset 2 and is reported as character 3, and the lone %
    // at offset 15 as character 16. The first four rows drop one required field each: client
    // address, time, request and status. A missing user or size is no reason to refuse.
    const std::pair<const char*, const char*> cases[] = {
        {R"(%l %u %t "%r" %>s %b)", "the format has no client address field"},
        {R"(%h %u "%r" %>s %b)", "the format has no time field"},
        {R"(%h %t %>s %b)", "the format has no request field"},
        {R"(%h %t "%r" %b)", "the format has no status field"},
        {R"(%h%l %t "%r" %>s)", "two fields without a separator at character 3 of the format"},
        {R"(%h %{Referer %t)", "unclosed %{ at character 5 of the format"},
        {R"(%h %t "%r" %>s %)", "a % without a field letter at character 16 of the format"},
        {R"($remote_addr [$time_local] "$request" $status $)", "a $ without a variable name at character 47 of the format"},
        {R"(%h [%{%d/%b/%Y %q}t] "%r" %>s)", "the time pattern's %q is not read at character 5 of the format"},
        {R"(%h [%{%H:%M:%S}t] "%r" %>s)",
         "the time pattern gives no date (a day, a month and a year, or %s) at character 5 of the format"},
    };
    // The format and the error are new for each row, so a reason left by one string cannot satisfy
    // the check of the next. EXPECT rather than ASSERT lets the remaining rows run after a
    // failure.
    for (const auto& [text, reason] : cases) {
        LogFormat format;
        std::string error;
        EXPECT_FALSE(makeLogFormat(text, format, error)) << text;
        EXPECT_EQ(error, reason) << text;
    }
}

TEST(LogFormat, PresetNamesAreReadWithoutRegardToCase) {
    // The second member is the name the format carries afterwards, which is not always the one
    // typed: "VCOMBINED" is a short form and comes back as "vhost_combined".
    const std::pair<const char*, const char*> cases[] = {
        {"COMBINED", "combined"}, {"Common", "common"}, {"VCOMBINED", "vhost_combined"},
        {"vcombined", "vhost_combined"}, {"NGINX", "nginx"}, {"Vhost_Common", "vhost_common"},
    };
    for (const auto& [text, preset] : cases) {
        LogFormat format;
        std::string error;
        // Stops the test here, since the name of a format that could not be made says nothing.
        ASSERT_TRUE(makeLogFormat(text, format, error)) << text << ": " << error;
        EXPECT_EQ(format.name, preset) << text;
    }
}

// The combined line a W3C "#Fields:" header makes of `line`, or "(no match)".
std::string w3cRewritten(const std::string& header, const std::string& line) {
    // Making the "w3c" format succeeds without any columns. They arrive only when the header is
    // handed to takeW3cDirective, so that call must come before a line is matched.
    LogFormat format;
    std::string error;
    EXPECT_TRUE(makeLogFormat("w3c", format, error)) << error;
    EXPECT_TRUE(format.w3c);
    const auto* h = reinterpret_cast<const unsigned char*>(header.data());
    EXPECT_TRUE(isW3cDirective(h, h + header.size()));
    // Being a directive is not enough: a header without a client address, or without a date and
    // time, gives no usable columns. That has its own result text, so the table can tell a bad
    // header from a line that does not fit a good one.
    if (!takeW3cDirective(h, h + header.size(), format)) return "(no columns)";
    return combinedOf(format, line);
}

TEST(LogFormat, W3cColumnsComeFromTheFieldsLine) {
    // Names 15 columns, and a line must have just as many values. The two "(no match)" rows that
    // use it have 14 and 16.
    const char* const iis = "#Fields: date time s-ip cs-method cs-uri-stem cs-uri-query s-port cs-username c-ip "
                            "cs(User-Agent) cs(Referer) sc-status sc-substatus sc-win32-status time-taken";
    // In the first row the request is put together from three columns: GET, /a.html and q=1 give
    // "GET /a.html?q=1". The plus sign in the agent turns back into a space, the client is c-ip
    // and not s-ip, and the size is a dash because no column holds it. Times come out as +0000.
    // That row's raw string needs the delimiter "line" because its text contains a closing
    // parenthesis followed by a quote, which would end a plain raw string.
    const struct {
        const char* header;
        const char* line;
        const char* combined;
    } cases[] = {
        {iis, "2026-10-10 13:55:36 10.0.0.1 GET /a.html q=1 443 bob 192.0.2.1 Mozilla/5.0+(X11) https://r.example/ 200 0 0 31",
         R"line(192.0.2.1 - bob [10/Oct/2026:13:55:36 +0000] "GET /a.html?q=1" 200 - "https://r.example/" "Mozilla/5.0 (X11)")line"},
        // Parts of a second are left off; the columns in another order and other spacing.
        {"#Fields:  c-ip   date time cs-uri-stem sc-status sc-bytes cs-version",
         "192.0.2.2 2026-01-02 03:04:05.678 /b 304 0 HTTP/1.1", R"(192.0.2.2 - - [02/Jan/2026:03:04:05 +0000] "/b HTTP/1.1" 304 0)"},
        // A time not of the W3C shape stays whole, so the grammar finds it bad.
        {"#Fields: date time c-ip cs-uri-stem sc-status", "2026-13-01 00:00:00 192.0.2.3 / 200",
         R"(192.0.2.3 - - [2026-13-01 00:00:00] "/" 200 -)"},
        {iis, "2026-10-10 13:55:36 10.0.0.1 GET /a.html - 443 - 192.0.2.1 Agent - 200 0 0", "(no match)"},
        {iis, "2026-10-10 13:55:36 10.0.0.1 GET /a.html - 443 - 192.0.2.1 Agent - 200 0 0 31 9", "(no match)"},
        {"#Fields: date time cs-uri-stem sc-status", "2026-10-10 13:55:36 / 200", "(no columns)"},
        {"#Fields: c-ip cs-uri-stem sc-status", "192.0.2.1 / 200", "(no columns)"},
    };
    for (const auto& c : cases) EXPECT_EQ(w3cRewritten(c.header, c.line), c.combined) << c.line;
}

TEST(LogFormat, W3cLogsAreToldByTheirDirectives) {
    // The #Fields line decides, and it has to come before the first record. It suffices without
    // any record after it, other directives alone do not, and one that follows an ordinary log
    // line no longer counts.
    const struct {
        const char* text;
        bool w3c;
    } cases[] = {
        {"#Software: IIS\n#Version: 1.0\n#Fields: date time c-ip cs-uri-stem sc-status\n2026-01-01 00:00:00 h / 200\n", true},
        {"#Fields: date time c-ip cs-uri-stem sc-status\n", true},
        {"#Software: IIS\n#Version: 1.0\n", false},
        {"h - - [10/Oct/2026:13:55:36 +0100] \"GET / HTTP/1.0\" 200 1\n#Fields: date time c-ip cs-uri-stem sc-status\n", false},
    };
    for (const auto& c : cases) {
        LogFormat format;
        const std::string text = c.text;
        EXPECT_EQ(w3cFormat(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int64_t>(text.size()), format),
                  c.w3c)
            << c.text;
        // The flags and the name are checked only when a W3C log was found; for the other rows the
        // answer false is the whole expectation.
        if (c.w3c) {
            EXPECT_TRUE(format.w3c && format.enforced && format.name == "W3C") << c.text;
        }
    }
}

// The combined line a JSON format makes of `line`, "(bad)" when it reads no
// record from it, "(not JSON)" when the format is of another kind.
std::string jsonRewritten(const std::string& formatText, const std::string& line) {
    LogFormat format;
    std::string error;
    EXPECT_TRUE(makeLogFormat(formatText, format, error)) << error;
    // The format's json member is dereferenced further down, so a format of another kind has to
    // leave here.
    if (!format.json) return "(not JSON)";
    EXPECT_TRUE(format.enforced);
    // Stays in scope until the spans it filled have been written out.
    JsonLineReader reader;
    EXPECT_TRUE(reader.ready());
    FieldSpans spans;
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    if (!reader.read(*format.json, p, static_cast<int64_t>(line.size()), spans)) return "(bad)";
    // A JSON line can grow in places too: the ten digits of 1774951262 become the 26 characters of
    // 31/Mar/2026:10:01:02 +0000.
    std::vector<unsigned char> out(line.size() + kConvertSlack);
    const unsigned char* end = writeCombined(format, spans, out.data());
    // Confirms that the slack was enough for this line. The end may equal the end of the buffer,
    // since it points past the last byte written.
    EXPECT_LE(end, out.data() + out.size());
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(end - out.data()));
}

// Holds two addresses, remote_ip ending in .9 and client_ip ending in .10, so the expected line
// shows which one is preferred. The headers are arrays inside a nested object, and the time has a
// fraction that is dropped. The delimiter j is needed because the agent ends in a parenthesis
// followed by a quote.
constexpr const char* kCaddyLine =
    R"j({"level":"info","ts":1774951201.5241024,"logger":"http.log.access.log0","msg":"handled request",)j"
    R"j("request":{"remote_ip":"192.0.2.9","remote_port":"41342","client_ip":"192.0.2.10","proto":"HTTP/2.0",)j"
    R"j("method":"GET","host":"www.example.com","uri":"/index.html?a=1","headers":{"User-Agent":["Mozilla/5.0 (X11)"],)j"
    R"j("Accept":["*/*"],"Referer":["https://search.example/?q=caddy"]},"tls":{"resumed":false,"version":772}},)j"
    R"j("bytes_read":0,"user_id":"","duration":0.000929675,"size":10900,"status":200,"resp_headers":{"Server":["Caddy"]}})j";
// Gives the start of the request in both local and universal time. The expected line has 10:00:00
// +0000 and not 12:00:00 +0200, which shows that StartUTC is used. The client must come out
// without the port that ClientAddr carries.
constexpr const char* kTraefikLine =
    R"j({"ClientAddr":"192.0.2.20:54321","ClientHost":"192.0.2.20","ClientPort":"54321","ClientUsername":"-",)j"
    R"j("DownstreamContentSize":1234,"DownstreamStatus":404,"Duration":1234567,"OriginContentSize":1234,)j"
    R"j("OriginStatus":404,"RequestHost":"example.com","RequestMethod":"GET","RequestPath":"/foo?bar=1",)j"
    R"j("RequestProtocol":"HTTP/1.1","RouterName":"web@docker","StartLocal":"2026-03-31T12:00:00.123456789+02:00",)j"
    R"j("StartUTC":"2026-03-31T10:00:00.123456789Z","entryPointName":"websecure","level":"info","msg":"",)j"
    R"j("request_User-Agent":"curl/8.5.0","time":"2026-03-31T12:00:00+02:00"})j";

TEST(LogFormat, JsonLinesAreReadIntoTheCombinedShape) {
    // An object left open on purpose: each case adds its remaining keys and the closing brace. It
    // supplies the time and the client, so a case built on it is only about what it appends.
    const std::string nginxHead = R"({"msec":1774951262,"remote_addr":"10.0.0.7",)";
    // What nginxHead turns into: 1774951262 seconds is 10:01:02 on 31 March 2026 in universal
    // time.
    const std::string nginxTime = "10.0.0.7 - - [31/Mar/2026:10:01:02 +0000] ";
    // The lines are std::string because many are joined from parts and one contains a zero byte,
    // at which a plain C string would end. In the "unicode" row the literal is split before the
    // letter b, since a hex escape would otherwise swallow it as another digit. The "too_deep" row
    // puts kJsonNesting arrays inside the outer object, so it is nested one level deeper than that
    // number. The "array_line" row is valid JSON, but a record has to be an object.
    const struct {
        const char* name;
        const char* format;
        std::string line;
        std::string combined;
    } cases[] = {
        // The client address of the first path listed that the line holds, wherever it stands.
        {"caddy", "CADDY", kCaddyLine,
         R"(192.0.2.10 - - [31/Mar/2026:10:00:01 +0000] "GET /index.html?a=1 HTTP/2.0" 200 10900 )"
         R"j("https://search.example/?q=caddy" "Mozilla/5.0 (X11)")j"},
        {"traefik", "traefik", kTraefikLine,
         R"(192.0.2.20 - - [31/Mar/2026:10:00:00 +0000] "GET /foo?bar=1 HTTP/1.1" 404 1234 "-" "curl/8.5.0")"},
        // Numbers as strings, a local time, a user; a missing referrer and agent are "-".
        {"nginx_strings", "nginx_json",
         R"({"time_local":"10/Oct/2026:13:55:36 +0200","remote_addr":"10.0.0.7","remote_user":"bob",)"
         R"("request":"GET /a HTTP/1.1","status":"304","body_bytes_sent":"0","request_time":"0.004"})",
         R"(10.0.0.7 - bob [10/Oct/2026:13:55:36 +0200] "GET /a HTTP/1.1" 304 0)"},
        {"nginx_iso_zone_without_colon", "nginx_json",
         R"({"time_iso8601":"2026-10-10T13:55:36.250+0100","remote_addr":"10.0.0.7","request":"GET / HTTP/1.1","status":200})",
         R"(10.0.0.7 - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.1" 200 -)"},
        {"nginx_msec", "nginx_json", R"({"msec":"1774951262.123","remote_addr":"10.0.0.7","request":"GET /","status":200})",
         nginxTime + R"("GET /" 200 -)"},
        // Quotes and backslashes as servers escape them; control bytes by their escapes.
        {"escapes", "nginx_json",
         nginxHead + R"("request":"GET /\"x\\y\/z HTTP/1.1","status":200,)"
                     R"("http_user_agent":"() { :; }; echo \"shock\"\n\t\u0001\u007f","http_referer":"-"})",
         nginxTime + R"("GET /\"x\\y/z HTTP/1.1" 200 - "-" "() { :; }; echo \"shock\"\n\t\x01)" + "\x7f\""},
        // \u escapes in UTF-8; a lone low surrogate as the bytes it encodes; bytes that are no UTF-8 as they are.
        {"unicode", "nginx_json",
         nginxHead + R"("request":"GET /caf\u00e9\ud83d\ude00","status":200,"http_user_agent":"a\udc80b)" + "\xff\xfe\"}",
         nginxTime + "\"GET /caf\xc3\xa9\xf0\x9f\x98\x80\" 200 - \"-\" \"a\xed\xb2\x80" "b\xff\xfe\""},
        // A given mapping: nested keys, alternatives, an array's first element, null as none.
        {"mapping", "json:client=peer.ip|ip,time=t,method=m,uri=u,status=s,size=n,agent=h.ua",
         R"({"ip":"10.0.0.1","peer":{"ip":"10.0.0.2"},"t":"2026-10-10T13:55:36Z","m":"PUT","u":"/x","s":201,"n":null,)"
         R"("h":{"ua":["first","second"]}})",
         R"(10.0.0.2 - - [10/Oct/2026:13:55:36 +0000] "PUT /x" 201 - "-" "first")"},
        // The first of two equal keys counts.
        {"duplicate_key", "json:client=ip,time=t,request=r,status=s",
         R"({"ip":"10.0.0.1","ip":"10.0.0.9","t":1774951262,"r":"GET / HTTP/1.0","s":200})",
         R"(10.0.0.1 - - [31/Mar/2026:10:01:02 +0000] "GET / HTTP/1.0" 200 -)"},
        // An nginx escape=json log_format string: its keys name the fields.
        {"nginx_format_string",
         R"({"ts":"$time_iso8601","addr":"$remote_addr","req":"$request","code": $status,"ua":"$http_user_agent"})",
         R"({"ts":"2026-10-10T13:55:36+02:00","addr":"10.0.0.7","req":"GET / HTTP/1.1","code": 200,"ua":"curl"})",
         R"(10.0.0.7 - - [10/Oct/2026:13:55:36 +0200] "GET / HTTP/1.1" 200 - "-" "curl")"},
        // Lines that give no record.
        {"no_status", "nginx_json", nginxHead + R"("request":"GET /"})", "(bad)"},
        {"empty_client", "nginx_json", R"({"msec":1,"remote_addr":"","request":"GET /","status":200})", "(bad)"},
        {"cut_line", "caddy", std::string(kCaddyLine).substr(0, 200), "(bad)"},
        {"text_after_the_object", "nginx_json", nginxHead + R"("request":"GET /","status":200} x)", "(bad)"},
        {"array_line", "nginx_json", "[" + nginxHead + R"("request":"GET /","status":200}])", "(bad)"},
        {"zero_byte", "nginx_json", nginxHead + R"("request":"GET /)" + std::string(1, '\0') + R"(","status":200})", "(bad)"},
        {"raw_control_byte", "nginx_json", nginxHead + R"("request":"GET /)" + "\x01" + R"(","status":200})", "(bad)"},
        {"lone_high_surrogate", "nginx_json", nginxHead + R"("request":"GET /\ud800","status":200})", "(bad)"},
        {"too_deep", "nginx_json",
         nginxHead + R"("request":"GET /","status":200,"x":)" + std::string(kJsonNesting, '[') +
             std::string(kJsonNesting, ']') + "}",
         "(bad)"},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonRewritten(c.format, c.line), c.combined) << c.name;
}

TEST(LogFormat, JsonFormatsAreNamedOrRefusedWithTheirReason) {
    // The required fields are a client, a time, a status and either a request or a uri. A bar
    // separates alternative paths, so "a|" has an empty second one, and the message quotes only
    // that alternative, while "a..b" is quoted whole.
    const struct {
        const char* text;
        const char* error;  // empty: the format is made
    } cases[] = {
        {"CADDY", ""},
        {"Traefik", ""},
        {"NGINX_JSON", ""},
        {"json:client=a,time=b,uri=c,status=d", ""},
        {"JSON:client=a,time=b,request=c,status=d", ""},
        {"json:client=a,time=b,status=d", "the JSON mapping has no request or uri field"},
        {"json:client=a,uri=c,status=d", "the JSON mapping has no time field"},
        {"json:client=a,time=b,uri=c,status=d,colour=e", "\"colour=e\" is no FIELD=PATH of client, user, time, "
                                                          "request, method, uri, query, protocol, status, size, "
                                                          "referrer, agent, host"},
        {"json:client=a..b,time=b,uri=c,status=d", "an empty key in \"a..b\""},
        {"json:client=a|,time=b,uri=c,status=d", "an empty key in \"\""},
        // Two variables in one value: the second has no key of its own.
        {R"({"a":"$remote_addr $time_iso8601","request":"$request","status":$status})",
         "the JSON mapping has no time field"},
    };
    for (const auto& c : cases) {
        LogFormat format;
        std::string error;
        const bool made = makeLogFormat(c.text, format, error);
        // An empty error text begins with its terminating zero, so this test of the first
        // character is true just for the rows whose format must be made.
        EXPECT_EQ(made, *c.error == 0) << c.text;
        // Checked for the accepted rows as well: success must leave the error empty.
        EXPECT_EQ(error, c.error) << c.text;
        if (made) {
            // JSON lines always need rewriting, so such a format must not claim the combined shape
            // even when it holds the same fields.
            EXPECT_TRUE(format.json && hasField(format, FieldKind::Client) && !format.combinedShape) << c.text;
        }
    }
}

TEST(LogFormat, CombinedWithFieldsOfItsOwnIsToldAndNamedByWhatItLeavesUnread) {
    // The name lists the extra fields by kind, and several of one kind are counted together: "1234
    // 5" gives "2 numbers". A line with nothing extra is not extended, and two spaces before the
    // extra field are not accepted as a separator.
    const struct {
        std::string line;
        const char* name;  // empty: no such line
    } cases[] = {
        {kCombinedLine + " 1234", "combined and a number left unread"},
        {kCombinedLine + " 0.012 \"10.0.0.1, 10.0.0.2\"", "combined and a number, a quoted text left unread"},
        {kCommonLine + " 1234 5", "common and 2 numbers left unread"},
        {kCombinedLine + " upstream-7", "combined and a word left unread"},
        {kCombinedLine, ""},
        {kCombinedLine + "  1234", ""},
        {"garbage line", ""},
    };
    for (const auto& c : cases) {
        LogFormat format;
        const auto* p = reinterpret_cast<const unsigned char*>(c.line.data());
        const bool found = extendedFormat(p, static_cast<int64_t>(c.line.size()), format);
        // A line that is not recognised counts as an empty name, so one comparison covers both a
        // wrong name and a wrong decision.
        EXPECT_EQ(found ? format.name : "", c.name) << c.line;
        if (!found) continue;
        // The text has no line break at its end and must still count as one line read.
        EXPECT_EQ(linesRead(format, p, static_cast<int64_t>(c.line.size()), true), 1) << c.line;
        FieldSpans spans;
        ASSERT_TRUE(matchLine(format, p, p + c.line.size(), spans));
        std::vector<unsigned char> out(c.line.size() + kConvertSlack);
        const unsigned char* end = writeCombined(format, spans, out.data());
        // kCombinedLine begins with kCommonLine, so the longer one has to be tried first; the
        // other way round, every row would be taken for common. The expected output is the line
        // without its extra fields.
        const std::string base = c.line.starts_with(kCombinedLine) ? kCombinedLine : kCommonLine;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(end - out.data())), base);
    }
}

TEST(LogFormat, StringsOfTodaysGrammarAreReadAsToday) {
    // The third string has backslashes before its quotes, as inside a quoted configuration value,
    // since a raw string keeps them. The last one writes "User-agent" with a small a. Both must
    // still be recognised as the known shapes.
    for (const char* text : {"combined", "common", R"(%h %l %u %t \"%r\" %>s %b)",
                             R"(%h %l %u %t "%r" %>s %b "%{Referer}i" "%{User-agent}i")"}) {
        LogFormat format;
        std::string error;
        ASSERT_TRUE(makeLogFormat(text, format, error)) << text;
        EXPECT_TRUE(format.combinedShape) << text;
    }
    // The opposite case: the leading host has to be removed from each line, so this preset cannot
    // pass as the combined shape although the rest of the line agrees.
    LogFormat other;
    std::string error;
    ASSERT_TRUE(makeLogFormat("vhost_combined", other, error));
    EXPECT_FALSE(other.combinedShape);
}

// Every copy ends in a line break, so two results can be joined without running lines together. A
// count of zero gives an empty text.
std::string linesOf(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\n";
    return text;
}

const std::string kCombined = R"(h.example - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 1 "-" "A")";
// The same line with only a host and port in front, so the two samples differ in nothing but what
// detection has to notice. It uses kCombined in its initialiser and must stay below it.
const std::string kVhost = "v.example:80 " + kCombined;

std::string detected(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    // Detection has two steps: presetMatches goes over the text for the presets, and
    // detectedFormat picks a format from what it found.
    return detectedFormat(presetMatches(p, static_cast<int64_t>(text.size()), true)).name;
}

TEST(LogFormat, TheFirstLinesTellTheFormatAndTodaysGrammarWinsATie) {
    EXPECT_EQ(detected(linesOf(kCombined, 10)), "combined");
    EXPECT_EQ(detected(linesOf(kVhost, 10)), "vhost_combined");
    // A majority of one is enough: six lines against five, even though the text is mixed.
    EXPECT_EQ(detected(linesOf(kVhost, 6) + linesOf(kCombined, 5)), "vhost_combined");
    // Five against five is a tie. The vhost lines come first here, so neither the order in the
    // text nor the first line decides it.
    EXPECT_EQ(detected(linesOf(kVhost, 5) + linesOf(kCombined, 5)), "combined");
    EXPECT_EQ(detected("junk\nmore junk\n"), "combined") << "the default when nothing else is known";
    // Only the first kDetectionLines lines count.
    EXPECT_EQ(detected(linesOf(kCombined, kDetectionLines) + linesOf(kVhost, 2000)), "combined");
}

TEST(LogFormat, LineTimesAreSecondsOfUniversalTime) {
    // The last argument is the value expected back when no time can be read. It is -1 because 0 is
    // a real result, the first second of 1970.
    auto timeOf = [](const std::string& line) {
        const auto* p = reinterpret_cast<const unsigned char*>(line.data());
        return lineTime(p, p + line.size(), -1);
    };
    // The zone is subtracted: 01:00:00 at +0100 is midnight in universal time, which is 0.
    EXPECT_EQ(timeOf("h - - [01/Jan/1970:01:00:00 +0100] \"GET / HTTP/1.0\" 200 1"), 0);
    // A negative zone adds, and its minutes count too: midnight at -0130 is 01:30:00 in universal
    // time, or 5400 seconds.
    EXPECT_EQ(timeOf("h - - [01/Jan/1970:00:00:00 -0130] \"GET / HTTP/1.0\" 200 1"), 5400);
    // The bracketed x is not taken for the time, so the search has to go on past it. The date is
    // the last second of a leap day, one second before 1709251200, the start of March 2024.
    EXPECT_EQ(timeOf("h - [x] [29/Feb/2024:23:59:59 +0000] \"GET\" 200 1"), 1709251199);
    // The shape is right but the month is unknown, which gives the fallback value and not a
    // guessed date.
    EXPECT_EQ(timeOf("h - - [10/Foo/2026:13:55:36 +0100] \"GET\" 200 1"), -1);
    EXPECT_EQ(timeOf("no date at all"), -1);
}

}  // namespace
}  // namespace quarvex
