// Logs as servers write them today: compressed, through a pipe, in other line
// formats and in several files. Each gives every report of the plain log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "support/test_support.h"

namespace quarvex {
namespace {

using test::compressed;
using test::quote;
using test::runCli;
using test::ScratchDir;

// Runs the command-line program on logs written into a scratch folder and compares what it prints,
// so whole loads are tested rather than single functions. Many tests write the sample's records
// once as a reference and again in another shape, then load both through reportsOf, which joins
// the numbered reports into one string. Lines that may rightly differ are cut out by the helpers
// named "without", and firstDifference names the first line left that disagrees. Damaged, doubled
// and refused input is judged by exit status and error text. Each test has a folder of its own,
// but the tests share the process environment and the resource figures of the child processes.
constexpr int kReports = 17;

// The lines of a report that depend on the run, not on the log.
bool varies(const std::string& line) {
    // The texts are looked for anywhere in the line, since a tag stands before them. Because the
    // "Log file:" line goes, two loads can be compared although their files have different names.
    return line.find("Log file:") != std::string::npos || line.find("Loading time:") != std::string::npos ||
           line.find(" Rate:") != std::string::npos;
}

// Every report of a load, each with its tags, less the lines of the run.
std::string reportsOf(const ScratchDir& dir, std::vector<std::string> logs, const std::string& input = "",
                      int reports = kReports, bool piped = false) {
    // The arguments in `logs` are passed on unchanged after the report's number, so callers also
    // put options such as "--log-format" in front of the paths. `input` is the path of a file
    // given to the program as standard input, through a pipe when `piped` is set.
    std::string all;
    for (int n = 0; n < reports; ++n) {
        std::vector<std::string> args = {"--tags", "--report", std::to_string(n)};
        args.insert(args.end(), logs.begin(), logs.end());
        const test::CliRun run = runCli(dir, args, input, piped);
        // A failed run does not stop the loop: its status is recorded as a failure with the error
        // text, and whatever it printed still goes into the comparison.
        EXPECT_EQ(run.status, 0) << run.err;
        size_t start = 0;
        while (start < run.out.size()) {
            size_t end = run.out.find('\n', start);
            // A last line without a newline still counts as a line; `start` then lands one past
            // the end, which ends the loop.
            if (end == std::string::npos) end = run.out.size();
            const std::string line = run.out.substr(start, end - start);
            if (!varies(line)) all += line + "\n";
            start = end + 1;
        }
        // The separator marks where a report ends, so a line that moved from the end of one report
        // to the start of the next shows as a difference.
        all += "----\n";
    }
    return all;
}

// The path is joined from the source folder at compile time, so the tests find the sample whatever
// folder they are started in.
std::string sample() { return test::readFile(QUARVEX_SOURCE_DIR "/samples/sample.log"); }

// The fields of a combined line.
struct Fields {
    // All nine are kept as the text that stood in the log, without quotes or brackets, so that
    // combined() can write the same line again.
    std::string host, ident, user, time, request, status, size, referrer, agent;
};

// The records of the sample with all nine fields and "-" as identity, as fields.
std::vector<Fields> combinedRecords() {
    // User and request match greedily and may hold spaces, and the request and agent may even hold
    // quotes; host, identity, status and size may not hold spaces. The pattern is static because
    // compiling it for each call would be wasted work.
    static const std::regex line(R"re(^(\S+) (\S+) (.+) \[([^\]]+)\] "(.*)" (\S+) (\S+) "(.*)" "(.*)"$)re");
    std::vector<Fields> records;
    // Lines that don't match as a whole are dropped without a word, so the result is smaller than
    // the sample. Records with another identity are dropped too, because the nginx_iso_time shape
    // writes a fixed "-" there and could not give them back.
    std::istringstream in(sample());
    std::string text;
    std::smatch m;
    while (std::getline(in, text))
        if (std::regex_match(text, m, line) && m[2] == "-")
            records.push_back({m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9]});
    return records;
}

// Writes one line per record in the order given and ends each with a newline, the last one too; an
// empty list gives an empty log. The shape returns its line without the newline.
std::string written(const std::vector<Fields>& records, const std::function<std::string(const Fields&)>& shape) {
    std::string log;
    for (const Fields& f : records) log += shape(f) + "\n";
    return log;
}

// The inverse of the pattern in combinedRecords: a record taken apart there comes out here as the
// same line. The other shapes build on it by adding text before or after.
std::string combined(const Fields& f) {
    return f.host + " " + f.ident + " " + f.user + " [" + f.time + "] \"" + f.request + "\" " + f.status + " " + f.size +
           " \"" + f.referrer + "\" \"" + f.agent + "\"";
}

// "01/Mar/2026:00:00:06 +0100" as "2026-03-01T00:00:06+01:00".
std::string iso(const std::string& t) {
    static const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // The place of the name in the string gives the month: "Mar" is found at 6, and 6 / 3 + 1 is
    // 3. The text must hold one of these twelve names, as a name not found is not told apart.
    const int month = static_cast<int>(months.find(t.substr(3, 3))) / 3 + 1;
    // The places are fixed: day at 0, year at 7, clock at 12, and the zone in two pieces, "+01" at
    // 21 and "00" at 24, so that a colon can go between them. A day of one digit would shift them
    // all.
    return t.substr(7, 4) + "-" + (month < 10 ? "0" : "") + std::to_string(month) + "-" + t.substr(0, 2) + "T" +
           t.substr(12, 8) + t.substr(21, 3) + ":" + t.substr(24, 2);
}

// One way to write the same records, and what the program is expected to say about it. The name
// also serves as the name of the log file and, where it equals the format, marks a preset that
// must be detected as well.
struct Shape {
    const char* name;
    const char* format;  // what --log-format is given
    const char* formatLine;  // the general report's format line
    std::function<std::string(const Fields&)> write;
    int sites = 0;  // the sites its lines name: each is a symbol more
};

// Each row carries the combined fields plus something the reports don't show: a site, a duration,
// a forwarded address list or an ISO time with a request time. The added values are constant, so
// the site adds a single symbol and the rest none.
const Shape kShapes[] = {
    {"vhost_combined", "vhost_combined", " Log format:   vhost_combined ",
     [](const Fields& f) { return "www.example.com:443 " + combined(f); }, 1},
    {"combined_with_duration", R"(%h %l %u %t \"%r\" %>s %b \"%{Referer}i\" \"%{User-agent}i\" %D)",
     R"( Log format:   %h %l %u %t \"%r\" %>s %b \"%{Referer}i\" \"%{User-agent}i\" %D )",
     [](const Fields& f) { return combined(f) + " 1234"; }},
    {"nginx_main", "nginx", " Log format:   nginx ",
     [](const Fields& f) { return combined(f) + " \"10.1.2.3, 10.0.0.1\""; }},
    {"nginx_iso_time", R"($remote_addr - $remote_user [$time_iso8601] "$request" $status $body_bytes_sent "$http_referer" "$http_user_agent" $request_time)",
     R"( Log format:   $remote_addr - $remote_user [$time_iso8601] "$request" $status $body_bytes_sent "$http_referer" "$http_user_agent" $request_time )",
     [](const Fields& f) {
         return f.host + " - " + f.user + " [" + iso(f.time) + "] \"" + f.request + "\" " + f.status + " " + f.size +
                " \"" + f.referrer + "\" \"" + f.agent + "\" 0.012";
     }},
};

// The first line where two outputs differ, with its number; empty when they agree.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::string x, y;
    for (int n = 1;; ++n) {
        const bool more = static_cast<bool>(std::getline(left, x));
        const bool moreRight = static_cast<bool>(std::getline(right, y));
        if (!more && !moreRight) return "";
        if (more != moreRight || x != y) return "line " + std::to_string(n) + ": <" + x + "> vs <" + y + ">";
    }
}

// With "--tags" a line starts with its report's number and a tab, so the "0\t" ties the search to
// the general report.
constexpr const char* kSymbolNamesLine = "0\t Symbol names:";

// The figure of the general report's symbol names line, -1 when there is none.
long symbolNames(const std::string& reports) {
    const size_t at = reports.find(kSymbolNamesLine);
    if (at == std::string::npos) return -1;
    // Digits are gathered up to the end of the line and everything else is skipped, so a figure
    // written as 1,234 reads as 1234. This needs the line to hold a single figure, as two would
    // run together.
    std::string digits;
    for (size_t i = at + std::strlen(kSymbolNamesLine); i < reports.size() && reports[i] != '\n'; ++i)
        if (std::isdigit(static_cast<unsigned char>(reports[i]))) digits += reports[i];
    return digits.empty() ? -1 : std::stol(digits);
}

// The reports without the lines of the symbol table's use, whose figures hold the site items.
std::string withoutSymbolTable(std::string reports) {
    // The first line found for each name is erased from its tag through its newline. If the line
    // were the last and had no newline, the count would wrap to a huge number and erase would stop
    // at the end of the text.
    for (const char* line : {kSymbolNamesLine, "0\t Symbol space:"}) {
        const size_t at = reports.find(line);
        if (at != std::string::npos) reports.erase(at, reports.find('\n', at) + 1 - at);
    }
    return reports;
}

// The reports without the general report's format line.
std::string withoutLine(std::string reports, const std::string& line) {
    // The line must match whole, from the tag to the newline, with the padding spaces the report
    // prints around it. The 3 in the erase is the two characters of "0\t" and the newline. If it
    // isn't found the text stays as it is, and the comparison then shows the mismatch.
    const size_t at = reports.find("0\t" + line + "\n");
    if (at != std::string::npos) reports.erase(at, line.size() + 3);
    return reports;
}

// A command with its options, and the suffix of the file it makes; both go to compressed(), and
// the suffix also names the files the tests derive from the result.
struct Tool {
    const char* command;
    const char* suffix;
};
// One row for each compression the tests cover, so these five commands have to be installed where
// the tests run. The -q keeps zstd and lz4 from printing messages.
const Tool kTools[] = {{"gzip", ".gz"}, {"bzip2", ".bz2"}, {"xz", ".xz"}, {"zstd -q", ".zst"}, {"lz4 -q", ".lz4"}};

TEST(TodaysLogs, CompressedLogsGiveTheReportsOfThePlainLog) {
    ScratchDir dir;
    const std::string plain = dir.write("access.log", sample());
    const std::string expected = reportsOf(dir, {plain});
    for (const Tool& tool : kTools) {
        const std::string packed = compressed(plain, tool.command, tool.suffix);
        // Known by the first bytes, not the name.
        const std::string renamed = dir.file(std::string("packed") + tool.suffix + ".log");
        // The new name ends in ".log", for instance "packed.gz.log", so a reader that went by the
        // suffix would take the bytes for plain text.
        ASSERT_EQ(std::rename(packed.c_str(), renamed.c_str()), 0);
        EXPECT_EQ(firstDifference(reportsOf(dir, {renamed}), expected), "") << tool.command;
    }
}

TEST(TodaysLogs, OtherLineFormatsGiveTheReportsOfTheCombinedOriginal) {
    ScratchDir dir;
    const std::vector<Fields> records = combinedRecords();
    // Guards the test itself: if the pattern stopped matching the sample, every shape would be
    // compared over few records or none and would pass while showing little.
    ASSERT_GT(records.size(), 2000u);
    // The reference is written from the same parsed records as the shapes, not from the sample
    // itself, because combinedRecords leaves lines out.
    const std::string expected = reportsOf(dir, {dir.write("combined.log", written(records, combined))});
    for (const Shape& shape : kShapes) {
        const std::string path = dir.write(std::string(shape.name) + ".log", written(records, shape.write));
        const std::string given = reportsOf(dir, {"--log-format", shape.format, path});
        // The format line is checked here because it is cut out before the comparison below;
        // otherwise its absence would go unseen. The symbol names are handled alike: first their
        // exact rise, then the comparison without them.
        EXPECT_NE(given.find(shape.formatLine), std::string::npos) << shape.name;
        EXPECT_EQ(symbolNames(given), symbolNames(expected) + shape.sites) << shape.name;
        // The format line is cut from the given reports alone, so the comparison also shows that a
        // plain combined log gets no such line.
        EXPECT_EQ(firstDifference(withoutSymbolTable(withoutLine(given, shape.formatLine)), withoutSymbolTable(expected)), "")
            << shape.name;
        // This holds for vhost_combined, whose name is also its format. The nginx_main row is left
        // out since its format is called "nginx", and the other two give their format as a
        // pattern. The second load has no option and must give the same text, format line
        // included.
        if (std::string(shape.name) == shape.format) {
            // A preset is told from the lines themselves.
            EXPECT_EQ(firstDifference(reportsOf(dir, {path}), given), "") << shape.name;
        }
    }
}

// Each host of the sample as an IPv6 address, half of them in the test
// database's 2001:db8:1::/48 (Germany).
std::vector<Fields> ipv6Records() {
    std::vector<Fields> records = combinedRecords();
    std::map<std::string, size_t> numbers;
    for (Fields& f : records) {
        // A host seen for the first time gets the count of hosts before it; for a known host
        // emplace changes nothing and returns the old entry. So a host keeps one address in all
        // its records, and the visitor counts stay those of the sample.
        const size_t n = numbers.emplace(f.host, numbers.size()).first->second;
        std::ostringstream address;
        // Even numbers fall in 2001:db8:1::/48 and odd ones in 2001:db8:2::/48. Host 10 becomes
        // 2001:db8:1::a and host 11 becomes 2001:db8:2::b. The number fills one group, which
        // leaves room for 65,536 hosts.
        address << "2001:db8:" << (n % 2 + 1) << "::" << std::hex << n;
        f.host = address.str();
    }
    return records;
}

// The reports without the general report's file size line.
std::string withoutFileSize(std::string reports) {
    const size_t at = reports.find(" File size: ");
    if (at == std::string::npos) return reports;
    // The line is erased from its start, with its tag, not from where the text was found. On the
    // first line rfind finds nothing, and adding 1 to that wraps to 0, the start of the text.
    const size_t start = reports.rfind('\n', at) + 1;
    return reports.erase(start, reports.find('\n', at) + 1 - start);
}

TEST(TodaysLogs, BracketedIpv6ClientsGiveTheReportsOfBareOnes) {
    ScratchDir dir;
    const std::vector<Fields> records = ipv6Records();
    const std::string bare = dir.write("bare.log", written(records, combined));
    // The record is taken by value because its host is changed; `records` is const and still holds
    // the bare addresses.
    const std::string bracketed = dir.write("bracketed.log", written(records, [](Fields f) {
        f.host = "[" + f.host + "]";
        return combined(f);
    }));
    // `plain` is an empty list of options, and `placed` adds the database that gives addresses a
    // country. Both are tried since the address is read for the visitor reports and looked up for
    // the country.
    const std::vector<std::string> plain, placed = {"--geoip=" + std::string(QUARVEX_TEST_MMDB)};
    for (const std::vector<std::string>& options : {plain, placed}) {
        // The log goes last so that args.back() can be exchanged for the bracketed one later while
        // the options stay the same.
        std::vector<std::string> args = options;
        args.push_back(bare);
        const std::string expected = reportsOf(dir, args);
        // This is the eleventh host of the sample, number 10 in ipv6Records. The space after it
        // keeps a longer address such as 2001:db8:1::a0 from matching.
        EXPECT_NE(expected.find("2001:db8:1::a "), std::string::npos) << "the addresses are numeric visitors";
        // Checked both ways: the country must appear with the database and must not appear without
        // it, which shows that the option really took effect.
        EXPECT_EQ(expected.find("Germany") != std::string::npos, !options.empty());
        args.back() = bracketed;
        // Each line is two bytes longer: only the file size differs.
        EXPECT_EQ(firstDifference(withoutFileSize(reportsOf(dir, args)), withoutFileSize(expected)), "") << options.size();
    }
}

// The sample's lines.
std::vector<std::string> sampleLines() {
    // getline takes the newline away and it is put back, so the lines can be joined again without
    // a separator; a last line that had none gains one.
    std::vector<std::string> lines;
    std::istringstream in(sample());
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    return lines;
}

std::string joined(const std::vector<std::string>& lines, size_t from, size_t to, size_t step = 1) {
    std::string text;
    for (size_t i = from; i < to; i += step) text += lines[i];
    return text;
}

TEST(TodaysLogs, RotatedSetInReverseOrderGivesTheReportsOfTheWholeLog) {
    ScratchDir dir;
    const std::vector<std::string> lines = sampleLines();
    // The newest file takes what the division leaves over, so no line is lost: of 10 lines the
    // oldest gets 0 to 2, the next 3 to 5 and the newest 6 to 9.
    const size_t third = lines.size() / 3;
    const std::string expected = reportsOf(dir, {dir.write("whole.log", sample())});
    const std::string newest = dir.write("access.log", joined(lines, 2 * third, lines.size()));
    const std::string older = dir.write("access.log.1", joined(lines, third, 2 * third));
    const std::string oldest =
        compressed(dir.write("access.log.2", joined(lines, 0, third)), "gzip", ".gz");
    // The files are named newest first, against the order of their records, and the oldest is
    // compressed. A load in the order named would put the records out of time order.
    const std::string given = reportsOf(dir, {newest, older, oldest});
    EXPECT_NE(given.find("0\t Files:        3 \n"), std::string::npos);
    EXPECT_EQ(firstDifference(withoutLine(given, " Files:        3 "), expected), "");
}

// A time of March 2026, `seconds` after its start.
std::string marchTime(int seconds) {
    char text[64];
    // 90061 seconds give "02/Mar/2026:01:01:01 +0100": one whole day, then 3,661 seconds. The
    // value must stay below 31 days, 2,678,400 seconds, or the day runs past the end of March.
    std::snprintf(text, sizeof text, "%02d/Mar/2026:%02d:%02d:%02d +0100", 1 + seconds / 86400, seconds / 3600 % 24,
                  seconds / 60 % 60, seconds % 60);
    return text;
}

TEST(TodaysLogs, OverlappingHalvesMergeBackInTimeOrder) {
    ScratchDir dir;
    // The sample's records, each a few minutes after the one before it.
    std::vector<Fields> records = combinedRecords();
    // Steps of 250 seconds give every record a time of its own, so there is just one right order
    // for the merge. At this step record 2,000 is at 500,000 seconds, on the sixth of March.
    for (size_t i = 0; i < records.size(); ++i) records[i].time = marchTime(static_cast<int>(i) * 250);
    const std::string whole = written(records, combined);
    std::vector<std::string> lines;
    std::istringstream in(whole);
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    // The reports compared are those numbered 0 to 5, fewer than the other tests load by default.
    const int kGeneralDaysHoursCodes = 6;
    const std::string expected = reportsOf(dir, {dir.write("whole.log", whole)}, "", kGeneralDaysHoursCodes);
    // Odd and even count the lines from one: this file takes indexes 0, 2, 4, the other 1, 3, 5.
    // Neighbouring records are thus always in different files, and the merge has to change files
    // at every record.
    const std::string odd = dir.write("server1.log", joined(lines, 0, lines.size(), 2));
    const std::string even = dir.write("server2.log", joined(lines, 1, lines.size(), 2));
    // The order in which the files are named must not matter when no two times are equal.
    for (const auto& order : {std::vector<std::string>{odd, even}, std::vector<std::string>{even, odd}}) {
        const std::string given = reportsOf(dir, order, "", kGeneralDaysHoursCodes);
        EXPECT_EQ(firstDifference(withoutLine(given, " Files:        2 "), expected), "");
    }
}

TEST(TodaysLogs, MergedVirtualHostLogsKeepTheSiteOfEachRecord) {
    ScratchDir dir;
    // Two servers' vhost_combined logs of 3,000 records each, alternating in
    // time, with a bad line now and then; each request names its server's site.
    std::string first, second;
    for (int i = 0; i < 6000; ++i) {
        const std::string site = i % 2 ? "b.example.org" : "a.example.org";
        std::string& log = i % 2 ? second : first;
        // The path repeats the site, which lets a row of the export be checked on its own: a
        // record given to the wrong site would have a path that disagrees. The last time is 41,993
        // seconds, so all records fall on one day.
        log += site + ":80 " +
               test::logLine("h" + std::to_string(i % 13) + ".example.de", marchTime(i * 7), "GET /" + site + " HTTP/1.1",
                             "200", "5", "\"-\" \"A\"");
        // This adds seven bad lines, at i = 0, 997, 1994 and so on to 5982: four in the first log
        // and three in the second. They have no time to merge by, and must neither shift the site
        // of the records near them nor give a row.
        if (i % 997 == 0) log += "not a line of any format\n";
    }
    const test::CliRun run =
        runCli(dir, {"--export-records", "-", dir.write("a.log", first), dir.write("b.log", second)});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream rows(run.out);
    std::string row;
    std::getline(rows, row);
    // The rows of these logs hold no quoted field: the columns are found by the header.
    const auto fieldsOf = [](const std::string& line) {
        std::vector<std::string> fields;
        std::istringstream cells(line.substr(0, line.size() - 1));  // without the CR
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        // getline gives no cell after a final comma, so an empty last column is added by hand:
        // "a,b,\r" splits into "a" and "b" and then gets the empty third.
        if (!line.empty() && line[line.size() - 2] == ',') fields.emplace_back();
        return fields;
    };
    const std::vector<std::string> header = fieldsOf(row);
    // A name the header lacks gives the header's size as its index; the assertion on the largest
    // of the three indexes catches that before any row is read with it.
    const auto column = [&](const char* name) { return std::find(header.begin(), header.end(), name) - header.begin(); };
    EXPECT_EQ(header.back(), "robot_class") << row;
    const auto site = column("site"), path = column("path"), file = column("log_file");
    ASSERT_LT(static_cast<size_t>(std::max({site, path, file})), header.size()) << row;
    int records = 0, matching = 0;
    while (std::getline(rows, row)) {
        ++records;
        const std::vector<std::string> fields = fieldsOf(row);
        // A row with another number of columns was already counted in `records` but not in
        // `matching`, so skipping it here still makes the last comparison fail.
        if (fields.size() != header.size()) continue;
        const std::string& name = fields[static_cast<size_t>(site)];
        // Each site's lines are in a file of their own.
        const std::string from = dir.file(name == "a.example.org" ? "a.log" : "b.log");
        matching += fields[static_cast<size_t>(path)] == "/" + name && fields[static_cast<size_t>(file)] == from;
    }
    EXPECT_EQ(records, 6000);
    EXPECT_EQ(matching, records);
}

TEST(TodaysLogs, EqualTimesKeepTheOrderOfTheFiles) {
    ScratchDir dir;
    // Both records have the same second, so time can't decide between them and the order of the
    // files on the command line must.
    const std::string time = "10/Oct/2026:13:55:36 +0100";
    const std::string first = dir.write("a.log", test::logLine("a.example.com", time, "GET /a.html HTTP/1.0"));
    const std::string second = dir.write("b.log", test::logLine("b.example.com", time, "GET /b.html HTTP/1.0"));
    // The history of the day lists its records in the order they were read.
    const std::string ab = runCli(dir, {"--history", "days:10/Oct/2026", first, second}).out;
    const std::string ba = runCli(dir, {"--history", "days:10/Oct/2026", second, first}).out;
    EXPECT_LT(ab.find("a.example.com"), ab.find("b.example.com")) << ab;
    EXPECT_LT(ba.find("b.example.com"), ba.find("a.example.com")) << ba;
}

TEST(TodaysLogs, StandardInputGivesTheReportsOfThePlainLog) {
    ScratchDir dir;
    const std::string plain = dir.write("access.log", sample());
    const std::string expected = reportsOf(dir, {plain});
    // The third argument is the file fed to standard input. The reports name "-" or "/dev/stdin"
    // as their log, but that line is left out by varies().
    EXPECT_EQ(firstDifference(reportsOf(dir, {"-"}, plain), expected), "");
    EXPECT_EQ(firstDifference(reportsOf(dir, {"/dev/stdin"}, compressed(plain, "gzip", ".gz")), expected), "");
    // Through a pipe: nothing can be read twice.
    for (const Tool& tool : kTools) {
        const std::string packed = compressed(plain, tool.command, tool.suffix);
        // The compression has to be told from the first bytes of a pipe, and those bytes must
        // still reach the decompression, as there is no going back to them.
        EXPECT_EQ(firstDifference(reportsOf(dir, {"-"}, packed, kReports, true), expected), "") << tool.command;
    }
    EXPECT_EQ(firstDifference(reportsOf(dir, {"/dev/stdin"}, plain, kReports, true), expected), "");
}

// A log whose compressed form is several MiB: queries of random hex that no
// compression shrinks much (and no table keeps).
std::string incompressibleLog() {
    std::string log;
    // A fixed start value makes the log the same in every run. It must not be zero, because the
    // shifts and exclusive ors below would then give zero for ever.
    uint64_t x = 0x9e3779b97f4a7c15u;
    char hex[17];
    for (int n = 0; n < 120000; ++n) {
        std::string path = "GET /page" + std::to_string(n % 50) + ".html?id=";
        // Three numbers make 48 hex digits, which hold 24 random bytes however well they are
        // packed. Over 120,000 lines that is 2,880,000 bytes, above the 2,097,152 the test asks
        // for.
        for (int k = 0; k < 3; ++k) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(x));
            path += hex;
        }
        // Just 50 pages and 500 hosts occur, so the reports stay small although the log is large.
        log += test::logLine("h" + std::to_string(n % 500) + ".example.com", "10/Oct/2026:13:55:36 +0100",
                             path + " HTTP/1.1");
    }
    return log;
}

TEST(TodaysLogs, LargeCompressedFileRedirectedToStandardInputIsRead) {
    // The peek that tells the compression of standard input takes as much of
    // a regular file as it holds: more than one chunk of the decompression.
    ScratchDir dir;
    const std::string plain = dir.write("access.log", incompressibleLog());
    // Four reports are enough here, as every one of them loads the whole large log again.
    const std::string expected = reportsOf(dir, {plain}, "", 4);
    // The fastest level of each tool: the size of the packed file matters, not how well it is
    // packed.
    const Tool fast[] = {{"gzip -1", ".gz"}, {"bzip2 -1", ".bz2"}, {"xz -0", ".xz"}, {"zstd -q -1", ".zst"}, {"lz4 -q -1", ".lz4"}};
    for (const Tool& tool : fast) {
        const std::string packed = compressed(plain, tool.command, tool.suffix);
        // If a tool packed the log to 2 MiB or less, the file might no longer span several chunks,
        // and the comparison would pass without testing what it is for.
        ASSERT_GT(test::readFile(packed).size(), size_t{2} << 20) << tool.command;
        EXPECT_EQ(firstDifference(reportsOf(dir, {"-"}, packed, 4), expected), "") << tool.command;
    }
}

TEST(TodaysLogs, CombinedWithADurationIsToldWithoutAFormatAndGivesTheReportsOfTheOriginal) {
    ScratchDir dir;
    const std::vector<Fields> records = combinedRecords();
    const std::string original = dir.write("original.log", written(records, combined));
    const std::string timed =
        dir.write("timed.log", written(records, [](const Fields& f) { return combined(f) + " 1234 \"-\""; }));
    const std::string line = " Log format:   combined and a number, a quoted text left unread ";
    // No format is given, so the program must find by itself that a number and a quoted text
    // follow the combined fields. The line taken out is the one that says so.
    EXPECT_EQ(firstDifference(withoutLine(reportsOf(dir, {timed}, "", 3), line), reportsOf(dir, {original}, "", 3)), "");
    // This run has no "--tags", so the line stands without "0\t"; searching for it with its
    // newline makes sure nothing follows it.
    EXPECT_NE(runCli(dir, {timed}).out.find(line + "\n"), std::string::npos);
}

TEST(TodaysLogs, EachFileOfASetIsReadInItsOwnFormat) {
    ScratchDir dir;
    const std::vector<Fields> records = combinedRecords();
    const size_t half = records.size() / 2;
    // The records are split in two halves so that each file holds different ones, the earlier half
    // as combined and the later with a site in front.
    const std::vector<Fields> first(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(half));
    const std::vector<Fields> second(records.begin() + static_cast<std::ptrdiff_t>(half), records.end());
    dir.write("access.log", written(first, combined));
    dir.write("other_vhosts_access.log",
              written(second, [](const Fields& f) { return "www.example.com:443 " + combined(f); }));
    for (const std::vector<std::string>& logs : {std::vector<std::string>{"access.log", "other_vhosts_access.log"},
                                                 std::vector<std::string>{"other_vhosts_access.log", "access.log"}}) {
        const test::CliRun run = runCli(dir, logs);
        EXPECT_EQ(run.status, 0) << run.err;
        // A file read in the format of the other would give bad records, so a count of zero shows
        // that both were read in their own.
        EXPECT_NE(run.out.find(" No. bad records:                    0 records"), std::string::npos) << run.out;
        // The files are listed in the order given, such as " Log format:   access.log: combined,
        // other_vhosts_access.log: vhost_combined ".
        const std::string line = " Log format:   " + logs[0] + ": " + (logs[0] == "access.log" ? "combined" : "vhost_combined") +
                                 ", " + logs[1] + ": " + (logs[1] == "access.log" ? "combined" : "vhost_combined") + " ";
        EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << run.out;
    }
}

TEST(TodaysLogs, AFileNamedTwiceIsReadOnceWithANote) {
    ScratchDir dir;
    const std::string plain = dir.write("access.log", sample());
    const std::string expected = reportsOf(dir, {plain}, "", 3);
    struct Case {
        std::vector<std::string> logs;
        std::string note;
    };
    // The cases cover the same name, another spelling of the same path, standard input twice, and
    // standard input redirected from a file that is also named. The last can't be found by
    // comparing names.
    const Case cases[] = {
        {{"access.log", "access.log"}, "quarvex-cli: \"access.log\" is named twice: it is read once.\n"},
        {{"access.log", "./access.log"},
         "quarvex-cli: \"./access.log\" names the same file as \"access.log\": it is read once.\n"},
        {{"-", "-"}, "quarvex-cli: the standard input is named twice: it is read once.\n"},
        {{"-", "access.log"}, "quarvex-cli: \"access.log\" names the same file as the standard input: it is read once.\n"},
    };
    for (const Case& c : cases) {
        // Reading the file twice would double the counts, so agreement with the single load shows
        // that it was read once. The input is given in all cases, though the first two don't name
        // it.
        EXPECT_EQ(firstDifference(reportsOf(dir, c.logs, plain, 3), expected), "") << c.logs[1];
        const test::CliRun run = runCli(dir, c.logs, plain);
        // The whole error output is compared: the note must come once, with nothing beside it.
        EXPECT_EQ(run.err, c.note);
    }
}

// An IIS log of two headers, the second with other columns, and the same
// records as combined lines; a line of another shape than its header's is
// bad, and is the same bad line in both.
constexpr const char* kIisLines[] = {
    "#Software: Microsoft Internet Information Services 10.0",
    "#Version: 1.0",
    "#Date: 2026-03-01 00:00:01",
    "#Fields: date time s-ip cs-method cs-uri-stem cs-uri-query s-port cs-username c-ip cs(User-Agent) "
    "cs(Referer) sc-status sc-substatus sc-win32-status time-taken",
    "2026-03-01 00:00:01 10.0.0.1 GET /index.html - 80 - 192.0.2.10 "
    "Mozilla/5.0+(Windows+NT+10.0;+Win64;+x64) - 200 0 0 15",
    "2026-03-01 00:01:02 10.0.0.1 GET /search q=a+b 80 alice 192.0.2.11 curl/8.5.0 http://example.org/ 404 0 2 3",
    "2026-03-01 00:01:03 10.0.0.1 GET /short - 80 - 192.0.2.11 curl/8.5.0 - 200",
    "#Software: Microsoft Internet Information Services 10.0",
    "#Fields: date time c-ip cs-method cs-uri-stem cs-uri-query sc-status sc-bytes cs-version cs(User-Agent)",
    "2026-03-01 00:02:03 192.0.2.12 POST /form - 302 512 HTTP/1.1 Wget/1.21",
    "2026-03-01 00:02:04 192.0.2.12 GET /a.png - 200 2048 HTTP/1.1 Wget/1.21 one-column-more",
    "2026-03-01 00:03:05 192.0.2.13 GET /b.css id=7 304 0 HTTP/2 Mozilla/5.0+(X11;+Linux+x86_64)",
};
// These match the records above line by line. A "+" in the agent becomes a space, a query is
// joined with "?" and a query of "-" is left out. The times are UTC, a size or protocol without a
// column is "-" or absent, and server address, port and duration are dropped. The two bad lines
// are repeated as they are: one has 12 values for 15 columns, the other 11 for 10.
constexpr const char* kIisAsCombined[] = {
    R"line(192.0.2.10 - - [01/Mar/2026:00:00:01 +0000] "GET /index.html" 200 - "-" "Mozilla/5.0 (Windows NT 10.0; Win64; x64)")line",
    R"line(192.0.2.11 - alice [01/Mar/2026:00:01:02 +0000] "GET /search?q=a+b" 404 - "http://example.org/" "curl/8.5.0")line",
    "2026-03-01 00:01:03 10.0.0.1 GET /short - 80 - 192.0.2.11 curl/8.5.0 - 200",
    R"line(192.0.2.12 - - [01/Mar/2026:00:02:03 +0000] "POST /form HTTP/1.1" 302 512 "-" "Wget/1.21")line",
    "2026-03-01 00:02:04 192.0.2.12 GET /a.png - 200 2048 HTTP/1.1 Wget/1.21 one-column-more",
    R"line(192.0.2.13 - - [01/Mar/2026:00:03:05 +0000] "GET /b.css?id=7 HTTP/2" 304 0 "-" "Mozilla/5.0 (X11; Linux x86_64)")line",
};

// The reports without the general report's symbol table figures: a bad line
// leaves the names it had read before it failed, and a line of another
// format fails at its first byte.
std::string withoutSymbolFigures(const std::string& reports) {
    // Drops these lines wherever they occur, with or without a tag, where withoutSymbolTable
    // erases just the first of each in the general report.
    std::string kept;
    std::istringstream in(reports);
    for (std::string line; std::getline(in, line);)
        if (line.find(" Symbol names: ") == std::string::npos && line.find(" Symbol space: ") == std::string::npos)
            kept += line + "\n";
    return kept;
}

// Taking the table by reference keeps its length, so a row can be added without changing a count.
// The line end is a parameter because the IIS log is written with CR and LF and the combined one
// with LF.
template <size_t N>
std::string linesOf(const char* const (&lines)[N], const char* lineEnd) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + lineEnd;
    return text;
}

TEST(TodaysLogs, W3cLogsGiveTheReportsOfTheSameCombinedLines) {
    ScratchDir dir;
    const std::string expected = reportsOf(dir, {dir.write("combined.log", linesOf(kIisAsCombined, "\n"))});
    // Makes sure the two odd lines are bad in the reference as well; if they were read as records
    // there, the comparison would mean something else.
    ASSERT_NE(expected.find(" No. bad records:                    2 records"), std::string::npos) << expected;
    const std::string iis = dir.write("u_ex260301.log", linesOf(kIisLines, "\r\n"));
    const std::string formatLine = " Log format:   W3C ";
    // The format is first detected and then named in small and in capital letters, which must give
    // the same. The number of arguments in a failure message tells the detected load from the
    // named ones.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {iis}, {"--log-format", "w3c", iis}, {"--log-format", "W3C", iis}}) {
        const std::string given = reportsOf(dir, args);
        EXPECT_NE(given.find(formatLine), std::string::npos) << args.size();
        EXPECT_EQ(firstDifference(withoutSymbolFigures(withoutFileSize(withoutLine(given, formatLine))),
                                  withoutSymbolFigures(withoutFileSize(expected))),
                  "")
            << args.size();
    }
}

TEST(TodaysLogs, LinesBeforeAnyW3cHeaderOrOfAnotherFormatAreBad) {
    ScratchDir dir;
    const std::string combined = dir.write("access.log", linesOf(kIisAsCombined, "\n"));
    // Everything before the first record is cut off, the first "#Fields:" line included, and a
    // "#Version:" line is put in front so that the log is still known as W3C. The search starts
    // from a newline, so the 1 skips it.
    const std::string headless = dir.write("headless.log", "#Version: 1.0\n" + linesOf(kIisLines, "\n").substr(
                                                                  linesOf(kIisLines, "\n").find("\n2026") + 1));
    const struct {
        std::vector<std::string> args;
        const char* records;
    } cases[] = {
        // Named W3C, a combined log has no header: every line is bad.
        {{"--log-format", "W3C", combined}, " No. bad records:                    6 records"},
        // Detected W3C: the records before the first "#Fields:" are bad, those after the second are read.
        {{headless}, " No. bad records:                    4 records"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--report", "general"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::CliRun run = runCli(dir, args);
        EXPECT_NE(run.out.find(c.records), std::string::npos) << run.out;
    }
}

// JSON access logs of three servers and the same records as combined
// lines; a line that is no JSON object of the format is the same bad line.
struct JsonLog {
    // The same text is given to "--log-format", in capitals, and names the files the test writes.
    const char* name;  // the format, as the "Log format:" line names it
    std::vector<std::string> lines;
    std::vector<std::string> combined;
};

std::vector<JsonLog> jsonLogs() {
    return {
        {"caddy",
         {R"j({"level":"info","ts":1774951201.5241024,"logger":"http.log.access","msg":"handled request","request":{"remote_ip":"192.0.2.10","client_ip":"192.0.2.10","proto":"HTTP/2.0","method":"GET","host":"www.example.com","uri":"/index.html","headers":{"User-Agent":["Mozilla/5.0 (X11; Linux x86_64) Firefox/128.0"],"Referer":["https://search.example/?q=caddy+logs"]}},"user_id":"","duration":0.0009,"size":10900,"status":200})j",
          R"j({"level":"info","ts":1774951262.25,"logger":"http.log.access","msg":"handled request","request":{"remote_ip":"2001:db8::1","proto":"HTTP/1.1","method":"GET","host":"www.example.com","uri":"/cgi-bin/test.cgi","headers":{"User-Agent":["() { :; }; echo \"pwned\""]}},"user_id":"","size":0,"status":404})j",
          "not a JSON line",
          R"j({"level":"info","ts":1774951323,"logger":"http.log.access","msg":"handled request","request":{"remote_ip":"192.0.2.11","proto":"HTTP/1.1","method":"POST","host":"www.example.com","uri":"/search?q=caf\u00e9","headers":{}},"user_id":"alice","size":512,"status":302})j"},
         {R"(192.0.2.10 - - [31/Mar/2026:10:00:01 +0000] "GET /index.html HTTP/2.0" 200 10900 "https://search.example/?q=caddy+logs" "Mozilla/5.0 (X11; Linux x86_64) Firefox/128.0")",
          R"(2001:db8::1 - - [31/Mar/2026:10:01:02 +0000] "GET /cgi-bin/test.cgi HTTP/1.1" 404 0 "-" "() { :; }; echo \"pwned\"")",
          "not a JSON line",
          "192.0.2.11 - alice [31/Mar/2026:10:02:03 +0000] \"POST /search?q=caf\xc3\xa9 HTTP/1.1\" 302 512"}},
        {"traefik",
         {R"j({"ClientHost":"192.0.2.20","ClientUsername":"-","DownstreamContentSize":1234,"DownstreamStatus":200,"RequestHost":"example.com","RequestMethod":"GET","RequestPath":"/app/?page=2","RequestProtocol":"HTTP/1.1","StartUTC":"2026-03-31T10:00:00.123456789Z","request_User-Agent":"curl/8.5.0","request_Referer":"https://example.com/app/"})j",
          R"j({"ClientHost":"192.0.2.21","ClientUsername":"-","DownstreamContentSize":0,"DownstreamStatus":502,"RequestHost":"example.com","RequestMethod":"GET","RequestPath":"/api","RequestProtocol":"HTTP/2.0","StartUTC":"2026-03-31T10:00:05Z"})j",
          R"j({"ClientHost":"192.0.2.21","DownstreamStatus":200)j"},
         {R"(192.0.2.20 - - [31/Mar/2026:10:00:00 +0000] "GET /app/?page=2 HTTP/1.1" 200 1234 "https://example.com/app/" "curl/8.5.0")",
          R"(192.0.2.21 - - [31/Mar/2026:10:00:05 +0000] "GET /api HTTP/2.0" 502 0)",
          R"j({"ClientHost":"192.0.2.21","DownstreamStatus":200)j"}},
        {"nginx_json",
         {R"j({"time_local":"31/Mar/2026:12:00:00 +0200","remote_addr":"192.0.2.30","remote_user":"","request":"GET /a.html HTTP/1.1","status":"200","body_bytes_sent":"5120","http_referer":"","http_user_agent":"Wget/1.21","request_time":"0.001"})j",
          R"j({"time_local":"31/Mar/2026:12:00:09 +0200","remote_addr":"192.0.2.31","remote_user":"","request":"","status":"400","body_bytes_sent":"0","http_referer":"","http_user_agent":""})j"},
         {R"(192.0.2.30 - - [31/Mar/2026:12:00:00 +0200] "GET /a.html HTTP/1.1" 200 5120 "-" "Wget/1.21")",
          R"(192.0.2.31 - - [31/Mar/2026:12:00:09 +0200] "-" 400 0)"}},
    };
}

// For lines stored without newlines: one is added to each. The longer joined() needs a range, so a
// call with one argument comes here.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(TodaysLogs, JsonLogsGiveTheReportsOfTheSameCombinedLines) {
    ScratchDir dir;
    for (const JsonLog& log : jsonLogs()) {
        const std::string combined = dir.write(std::string(log.name) + ".combined.log", joined(log.combined));
        // The first load of the folder writes its filter list file: every load compared finds it there.
        runCli(dir, {"--report", "general", combined});
        const std::string expected = reportsOf(dir, {combined});
        const std::string json = dir.write(std::string(log.name) + ".log", joined(log.lines));
        const std::string formatLine = std::string(" Log format:   ") + log.name + " ";
        // The name in capitals must be accepted and still be reported in its usual spelling, since
        // the same format line is looked for in both loads.
        std::string upper = log.name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{json}, {"--log-format", upper, json}}) {
            const std::string given = reportsOf(dir, args);
            EXPECT_NE(given.find(formatLine), std::string::npos) << log.name << " " << args.size();
            EXPECT_EQ(firstDifference(withoutSymbolFigures(withoutFileSize(withoutLine(given, formatLine))),
                                      withoutSymbolFigures(withoutFileSize(expected))),
                      "")
                << log.name << " " << args.size();
        }
        // The first bad line is reported as it is in the file.
        const test::CliRun run = runCli(dir, {"--report", "general", json});
        const test::CliRun same = runCli(dir, {"--report", "general", combined});
        // The error output is compared between the two loads, not with a fixed text. For the log
        // without a bad line this just shows that both say the same.
        EXPECT_EQ(run.err, same.err) << log.name;
    }
}

// The general report after its head (the names of the files and their
// formats), without the figures of the history, which keeps the records in
// the order they were read.
std::string figuresAfterHead(const std::string& report) {
    // The head ends at the first ruled line, found from the tab after its tag. A report without
    // one is kept whole, so a missing rule shows up in the comparison.
    const size_t rule = report.find("\t ____");
    std::istringstream in(rule == std::string::npos ? report : report.substr(rule));
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find(" History ") == std::string::npos) kept += line + "\n";
    return withoutSymbolFigures(withoutFileSize(kept));
}

TEST(TodaysLogs, EachFileOfASetHasItsOwnFormatJsonAmongThem) {
    ScratchDir dir;
    const std::vector<JsonLog> logs = jsonLogs();
    const std::string caddy = dir.write("caddy.log", joined(logs[0].lines));
    const std::string traefik = dir.write("traefik.log", joined(logs[1].lines));
    const std::string plain = dir.write("plain.log", joined(logs[2].combined));
    // The files overlap in time: the first runs from 10:00:01 to 10:02:03, the second has 10:00:00
    // and 10:00:05. Merged, the records come in another order than in this joined file, which is
    // why the history's figures are left out of the comparison.
    const std::string all = dir.write("all.log", joined(logs[0].combined) + joined(logs[1].combined) + joined(logs[2].combined));
    runCli(dir, {"--report", "general", all});
    const std::string given = reportsOf(dir, {caddy, traefik, plain}, "", 1);
    // A comma follows the first two entries and a space the last, so the search also fixes the
    // order of the files.
    for (const std::string& named : {caddy + ": caddy, ", traefik + ": traefik, ", plain + ": combined "})
        EXPECT_NE(given.find(named), std::string::npos) << named << "\n" << given;
    EXPECT_EQ(firstDifference(figuresAfterHead(given), figuresAfterHead(reportsOf(dir, {all}, "", 1))), "");
    // Named, the format holds for every file: the combined lines are bad.
    const test::CliRun run = runCli(dir, {"--report", "general", "--log-format", "caddy", caddy, plain});
    // Two of the three are the combined lines of the plain log, and the third is the line of the
    // caddy log that is no JSON.
    EXPECT_NE(run.out.find(" No. bad records:                    3 records"), std::string::npos) << run.out;
}

TEST(TodaysLogs, ACompressedCopyInTheSetIsNoted) {
    ScratchDir dir;
    const std::string plain = dir.write("access.log.1", sample());
    const std::string packed = compressed(plain, "gzip", ".gz");
    const test::CliRun run = runCli(dir, {"access.log.1", "access.log.1.gz"});
    EXPECT_EQ(run.status, 0);
    // The note is only a warning: the exit status is 0 and the text says that both files are read,
    // unlike a file named twice.
    EXPECT_EQ(run.err,
              "quarvex-cli: \"access.log.1.gz\" begins with the lines of \"access.log.1\": it may be a compressed copy; "
              "both are read.\n");
    // Another log of the set is no copy.
    dir.write("other.log", test::logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0"));
    // The compressed file is the same as before; without its plain twin beside it, nothing may be
    // printed.
    EXPECT_EQ(runCli(dir, {"other.log", "access.log.1.gz"}).err, "");
}

TEST(TodaysLogs, ATarArchiveIsRefused) {
    ScratchDir dir;
    dir.write("access.log", sample());
    // gzip -k keeps logs.tar beside logs.tar.gz, so one command makes both archives. The folder is
    // quoted for the shell.
    const std::string command = "cd " + quote(dir.path()) + " && tar -cf logs.tar access.log && gzip -k logs.tar";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* archive : {"logs.tar", "logs.tar.gz"}) {
        const test::CliRun run = runCli(dir, {archive});
        EXPECT_EQ(run.status, 1) << archive;
        // The compressed archive must get the same message, so it has to be recognised by what it
        // holds after decompression and not by its first bytes alone.
        EXPECT_EQ(run.err, "quarvex-cli: File \"" + std::string(archive) + "\" is a tar archive, not a log file.\n");
    }
}

TEST(TodaysLogs, AnOverlongCompressedLineIsSkippedWithoutBeingHeldWhole) {
    ScratchDir dir;
    const std::string good = test::logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0");
    dir.write("good.log", good);
    // Three members of one gzip file: a line, a line of 300 MB, a line.
    const std::string command = "cd " + quote(dir.path()) +
                                " && gzip -c good.log >long.gz && head -c 300000000 /dev/zero | tr '\\0' x | gzip -1 >>long.gz"
                                " && printf '\\n' | gzip >>long.gz && gzip -c good.log >>long.gz";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Parts smaller than the line: the load in parts meets it.
    ASSERT_EQ(setenv("QUARVEX_LOAD_PART_BYTES", "65536", 1), 0);
    const test::CliRun run = runCli(dir, {"--threads", "4", "long.gz"});
    unsetenv("QUARVEX_LOAD_PART_BYTES");
    EXPECT_EQ(run.status, 0) << run.err;
    // The figures' column is as wide as its widest figure, the load rate's among them.
    EXPECT_TRUE(std::regex_search(run.out, std::regex(" No\\. of records: +3 records"))) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex(" No\\. bad records: +1 records"))) << run.out;
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // On Linux the figure is in kilobytes and is the largest of any child waited for so far, not a
    // sum, so children of earlier tests count too. The limit is 204,800 and the long line alone is
    // about 293,000, so holding it whole would break it.
    EXPECT_LT(usage.ru_maxrss, 200 * 1024) << "kilobytes at most, of the largest command run";
}

TEST(TodaysLogs, DamagedCompressedLogsFailWithFileAndPlace) {
    ScratchDir dir;
    const std::string plain = dir.write("access.log", sample());
    for (const Tool& tool : kTools) {
        const std::string bytes = test::readFile(compressed(plain, tool.command, tool.suffix));
        std::string flipped = bytes;
        // An exclusive or with a value other than zero always changes the byte. The length stays
        // the same, so this damage has to be noticed from the data, while the cut file ends too
        // early.
        flipped[bytes.size() / 2] ^= 0x55;
        const std::string damaged[] = {dir.write(std::string("cut") + tool.suffix, bytes.substr(0, bytes.size() / 2)),
                                       dir.write(std::string("flipped") + tool.suffix, flipped)};
        for (const std::string& path : damaged) {
            const test::CliRun run = runCli(dir, {path});
            EXPECT_EQ(run.status, 1) << path;
            EXPECT_NE(run.err.find("File \"" + path + "\" is damaged: "), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(" of its compressed data)."), std::string::npos) << run.err;
            // The beginning of a damaged log can still be unpacked, but no report may be printed
            // from that part.
            EXPECT_EQ(run.out.find("General Statistics"), std::string::npos) << path;
        }
    }
}

TEST(TodaysLogs, ConcatenatedCompressedStreamsAreOneLog) {
    ScratchDir dir;
    const std::string plain = dir.write("access.log", sample());
    const std::string twice = dir.write("twice.log", sample() + sample());
    const std::string expected = reportsOf(dir, {twice}, "", 3);
    for (const Tool& tool : kTools) {
        const std::string one = test::readFile(compressed(plain, tool.command, tool.suffix));
        // Two complete streams stand one after the other in the file. A reader that stopped at the
        // end of the first would report half the records of twice.log.
        const std::string path = dir.write(std::string("two") + tool.suffix, one + one);
        EXPECT_EQ(firstDifference(reportsOf(dir, {path}, "", 3), expected), "") << tool.command;
    }
}

}  // namespace
}  // namespace quarvex
