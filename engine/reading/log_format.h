// Line formats as data: a format is a list of fields and literal separators,
// described by an Apache LogFormat or an nginx log_format string. A line of
// any format is rewritten into the combined shape, so that the scanner, the
// parser and the record actions see the field texts they know.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarvex {

// The fields the records use; every other field is skipped.
enum class FieldKind : int8_t {
    Skip,
    Client,
    Ident,
    User,
    Time,         // "[10/Oct/2026:13:55:36 +0100]", brackets included
    LocalTime,    // the same without the brackets
    IsoTime,      // "2026-10-10T13:55:36+01:00"
    EpochTime,    // seconds since 1970 (times LogFormat::perSecond), as nginx $msec
    PatternTime,  // a time in the strftime pattern LogFormat::timePattern, Apache %{...}t
    Request,
    Status,
    Size,
    SentBytes,    // all bytes sent: the size when the body size is not logged
    Referrer,
    Agent,
    Site,
    // The parts of a W3C extended line: its date and time apart (in UTC),
    // the request in its method, path, query and protocol.
    Date,
    ClockTime,
    Method,
    Path,
    Query,
    Protocol,
};
inline constexpr int kFieldKinds = 22;

struct FormatItem {
    FieldKind kind = FieldKind::Skip;
    bool literal = false;
    std::string text;  // the literal's bytes
    // A field: between double quotes (it ends at the first one not escaped),
    // or ending where `stop` shows (empty: at the line end).
    bool quoted = false;
    std::string stop;
    size_t at = 0;  // where the field starts in the format string
};

struct JsonMapping;

struct LogFormat {
    std::string name;  // a preset's name, or the format string itself
    std::vector<FormatItem> items;
    // True for Common and combined: today's grammar reads them unchanged.
    bool combinedShape = false;
    // The time of a PatternTime field, its composite directives spelled out;
    // the units per second of an EpochTime field.
    std::string timePattern;
    int64_t perSecond = 1;
    // Named by the user rather than told from the lines: a line the format
    // does not read is a bad record.
    bool enforced = false;
    // A W3C extended log: its "#Fields:" lines give the columns, which may
    // change at each of them; every other "#" line is skipped. A line of
    // another shape is a bad record.
    bool w3c = false;
    // JSON lines: the key paths of the fields (the items then only list the
    // fields the mapping gives). A line that is no such object is a bad record.
    std::shared_ptr<const JsonMapping> json;
};

// The presets: combined (the default), common, vhost_common, vhost_combined,
// nginx (the main format of its configuration, with the forwarded-for field).
const std::vector<LogFormat>& presetFormats();

// A preset by name (without regard to case, also as COMBINED, VCOMBINED,
// COMMON) or a format from an Apache or nginx string; false with the reason
// in `error`, and where in the string, when the string gives no record.
bool makeLogFormat(const std::string& text, LogFormat& format, std::string& error);

// The name of W3C extended logs for --log-format, in any case.
inline constexpr const char* kW3cName = "W3C";

// True when the line is a W3C directive ("#Fields:", "#Date:", ...).
bool isW3cDirective(const unsigned char* line, const unsigned char* lineEnd);

// True when the line is a W3C "#Fields:" directive.
bool isW3cFieldsLine(const unsigned char* line, const unsigned char* lineEnd);

// Takes the columns of a W3C "#Fields:" line into `format`; other directives
// leave it as it is. False when a "#Fields:" line lacks a column the records
// need (c-ip, date, time, cs-uri-stem, sc-status): the format then reads no
// line until the next "#Fields:".
bool takeW3cDirective(const unsigned char* line, const unsigned char* lineEnd, LogFormat& format);

// A W3C extended log told from its first lines: they begin with a directive
// and a "#Fields:" line is among them. `format` gets its first columns.
bool w3cFormat(const unsigned char* text, int64_t length, LogFormat& format);

// Where each field of a line lies (no start: not in the line); the line holds no line end.
struct FieldSpans {
    const unsigned char* start[kFieldKinds] = {};
    const unsigned char* end[kFieldKinds] = {};
};

// The text of a field of the line; empty when the line has none.
std::string_view fieldText(const FieldSpans& spans, FieldKind kind);

// True when the format has a field of `kind`.
bool hasField(const LogFormat& format, FieldKind kind);

// True when the line is of the format.
bool matchLine(const LogFormat& format, const unsigned char* line, const unsigned char* lineEnd, FieldSpans& spans);

// The byte put before a line that a named format does not read: it makes
// the line a bad record, and is no part of the line as it is shown.
inline constexpr unsigned char kUnreadLineMark = 0x01;

// Writes the fields in the combined shape to `out` (room for the line plus
// kConvertSlack bytes) and returns the end of what it wrote, without line end.
unsigned char* writeCombined(const LogFormat& format, const FieldSpans& spans, unsigned char* out);

// How many of the first lines of `text` (at most kDetectionLines) each
// preset reads; the presets of today's grammar count the lines either reads.
// `whole`: the text is all of the file, its last line is judged too.
std::vector<int> presetMatches(const unsigned char* text, int64_t length, bool whole);

// The preset that reads most lines; today's grammar wins a tie.
const LogFormat& detectedFormat(const std::vector<int>& matches);

// Combined or Common followed by fields of its own (a number such as %D or
// $request_time, a quoted text such as a forwarded-for list), as the first
// line of `text` shows them: the format that reads them and leaves them
// unread, named by what it leaves unread. False when the first line is no
// such line.
bool extendedFormat(const unsigned char* text, int64_t length, LogFormat& format);

// How many of the first lines of `text` (as presetMatches counts) `format` reads.
int linesRead(const LogFormat& format, const unsigned char* text, int64_t length, bool whole);

}  // namespace quarvex
