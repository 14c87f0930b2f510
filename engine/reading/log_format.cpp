/*
 * Parses format descriptions (Apache's % strings, nginx's $ strings, preset names, W3C column
 * lines) into literal and field items, matches lines against them and writes the matched fields in
 * the combined shape. Parsing settles where each field ends, so matching just walks the items and
 * notes each field's start and end in FieldSpans, which point into the line and which
 * writeCombined reads. Parsed formats go through checkItems or readW3cFields first, since the
 * writer relies on a client and a time. Detection uses the same matching: it counts how many of a
 * sample's first lines fit each preset.
 */
#include "engine/reading/log_format.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/base/limits.h"
#include "engine/reading/json_line.h"
#include "engine/reading/log_time.h"

namespace quarvex {

namespace {

// Three letters a month without separators, so month m starts at 3 * (m - 1).
const char kMonthNames[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

// An entry of the name tables. The text must be in lower case, because sameWithoutCase lowers only
// the name it is compared with.
struct Name {
    const char* text;
    FieldKind kind;
};

// Request headers of Apache's %{...}i that the records use (compared without case).
constexpr Name kApacheHeaders[] = {{"referer", FieldKind::Referrer}, {"user-agent", FieldKind::Agent}};

// A variable that is not listed, such as $http_x_forwarded_for, becomes a Skip field: it must be
// there in the line but is not kept. Both host and server_name give the site; where a format has
// both, checkItems keeps the first.
constexpr Name kNginxVariables[] = {
    {"remote_addr", FieldKind::Client},      {"remote_user", FieldKind::User},
    {"time_local", FieldKind::LocalTime},    {"time_iso8601", FieldKind::IsoTime},
    {"request", FieldKind::Request},         {"status", FieldKind::Status},
    {"body_bytes_sent", FieldKind::Size},    {"bytes_sent", FieldKind::SentBytes},
    {"http_referer", FieldKind::Referrer},   {"http_user_agent", FieldKind::Agent},
    {"host", FieldKind::Site},               {"server_name", FieldKind::Site},
    {"msec", FieldKind::EpochTime},
};

// The columns of a W3C "#Fields:" line that the records use (compared without case).
constexpr Name kW3cFields[] = {
    {"date", FieldKind::Date},          {"time", FieldKind::ClockTime},       {"c-ip", FieldKind::Client},
    {"cs-username", FieldKind::User},   {"cs-method", FieldKind::Method},     {"cs-uri-stem", FieldKind::Path},
    {"cs-uri-query", FieldKind::Query}, {"cs-version", FieldKind::Protocol},  {"sc-status", FieldKind::Status},
    {"sc-bytes", FieldKind::SentBytes}, {"cs(referer)", FieldKind::Referrer}, {"cs(user-agent)", FieldKind::Agent},
    {"cs-host", FieldKind::Site},
};
constexpr char kW3cFieldsDirective[] = "#Fields:";

// Names the users of other analysers know, for the presets.
constexpr const char* kPresetAliases[][2] = {{"vcombined", "vhost_combined"}};

// Apache's %{...}t of seconds since 1970, by their units.
struct EpochUnit {
    const char* name;
    int64_t perSecond;
};
constexpr EpochUnit kEpochUnits[] = {{"sec", 1}, {"msec", 1000}, {"usec", 1000000}};

// Lowers `a` alone: "User-Agent" equals "user-agent", but a `b` with a capital would equal
// nothing.
bool sameWithoutCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

template <size_t N>
FieldKind kindNamed(const Name (&names)[N], const std::string& name) {
    for (const Name& n : names)
        if (sameWithoutCase(name, n.text)) return n.kind;
    return FieldKind::Skip;
}

// Joins neighbouring characters into one item, so two literals never stand side by side and the
// text after a field is the whole separator up to the next field.
void addLiteral(std::vector<FormatItem>& items, char c) {
    if (items.empty() || !items.back().literal) {
        items.emplace_back();
        items.back().literal = true;
    }
    items.back().text += c;
}

// `at` is the field's place in the format text, kept for the error messages.
void addField(std::vector<FormatItem>& items, FieldKind kind, size_t at) {
    items.emplace_back();
    items.back().kind = kind;
    items.back().at = at;
}

// "... at character n of the format", n counted from 1.
std::string where(size_t at) { return " at character " + std::to_string(at + 1) + " of the format"; }

// Apache's %{...}t: "sec", "msec" or "usec" since 1970, "msec_frac" and
// "usec_frac" (parts of a second, not read), or a strftime pattern; each
// may begin with "begin:" or "end:".
FieldKind apacheTime(std::string argument, LogFormat& format, std::string& error, size_t at) {
    // "begin:msec" becomes "msec", which sets perSecond to 1000 and gives EpochTime. What is left
    // empty, as in a plain %t, is the bracketed time.
    for (const char* prefix : {"begin:", "end:"})
        if (argument.starts_with(prefix)) argument.erase(0, std::strlen(prefix));
    if (argument.empty()) return FieldKind::Time;
    for (const EpochUnit& unit : kEpochUnits) {
        if (argument != unit.name) continue;
        format.perSecond = unit.perSecond;
        return FieldKind::EpochTime;
    }
    if (argument.ends_with("_frac")) return FieldKind::Skip;
    std::string problem;
    // The Skip returned on failure is also a valid answer for the "_frac" parts, so the caller has
    // to look at `error` to tell the two apart.
    if (!expandTimePattern(argument, format.timePattern, problem)) {
        error = problem + where(at);
        return FieldKind::Skip;
    }
    return FieldKind::PatternTime;
}

// The argument matters for the letter i alone. An unlisted letter, such as the p of %p, gives
// Skip, so its text still has to fit the line but is not kept.
FieldKind apacheKind(char letter, const std::string& argument) {
    switch (letter) {
        case 'h':
        case 'a': return FieldKind::Client;
        case 'l': return FieldKind::Ident;
        case 'u': return FieldKind::User;
        case 'r': return FieldKind::Request;
        case 's': return FieldKind::Status;
        case 'b': return FieldKind::Size;
        case 'O': return FieldKind::SentBytes;
        case 'v':
        case 'V': return FieldKind::Site;
        case 'i': return kindNamed(kApacheHeaders, argument);
        default: return FieldKind::Skip;
    }
}

// The escapes of a quoted configuration string: \" \\ \t \n.
bool escaped(const std::string& text, size_t& i, char& out) {
    // On success `i` is left on the second character, so the caller's loop steps past the pair. On
    // false `out` is untouched and the caller goes on with the character it had; a backslash
    // before another character thus stays as a literal backslash.
    if (text[i] != '\\' || i + 1 >= text.size()) return false;
    const char next = text[i + 1];
    if (next != '"' && next != '\\' && next != 't' && next != 'n') return false;
    out = next == 't' ? '\t' : next == 'n' ? '\n' : next;
    ++i;
    return true;
}

// Walks the text once, each character going into a literal or starting a field. `error` must be
// empty on entry, since text found in it after a field is taken as a failure.
bool parseApache(const std::string& text, LogFormat& format, std::string& error) {
    std::vector<FormatItem>& items = format.items;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (escaped(text, i, c) || c != '%') {
            addLiteral(items, c);
            continue;
        }
        const size_t at = i;
        // "%%" stands for a percent sign in the line and joins the literal around it.
        if (++i < text.size() && text[i] == '%') {
            addLiteral(items, '%');
            continue;
        }
        // Modifiers: "<" / ">" and status conditions such as "!200,304".
        while (i < text.size() && std::strchr("<>!,0123456789", text[i]) && text[i]) ++i;
        std::string argument;
        // For "%{Referer}i" the argument is "Referer" and `i` ends on the field letter after the
        // brace, where the check below expects it.
        if (i < text.size() && text[i] == '{') {
            const size_t close = text.find('}', i);
            if (close == std::string::npos) {
                error = "unclosed %{" + where(i);
                return false;
            }
            argument = text.substr(i + 1, close - i - 1);
            i = close + 1;
        }
        if (i >= text.size() || !std::isalpha(static_cast<unsigned char>(text[i]))) {
            error = "a % without a field letter" + where(at);
            return false;
        }
        const FieldKind kind = text[i] == 't' ? apacheTime(argument, format, error, at) : apacheKind(text[i], argument);
        if (!error.empty()) return false;
        addField(items, kind, at);
    }
    return true;
}

bool isNameByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The counterpart of parseApache for $name and ${name}; a name is read as far as letters, digits
// and underscores go.
bool parseNginx(const std::string& text, LogFormat& format, std::string& error) {
    std::vector<FormatItem>& items = format.items;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (escaped(text, i, c) || c != '$') {
            addLiteral(items, c);
            continue;
        }
        const bool braced = i + 1 < text.size() && text[i + 1] == '{';
        size_t start = i + (braced ? 2 : 1);
        size_t end = start;
        while (end < text.size() && isNameByte(text[end])) ++end;
        // Refuses a lone $, an empty name and a brace that is not closed right after the name.
        if (end == start || (braced && (end >= text.size() || text[end] != '}'))) {
            error = "a $ without a variable name" + where(i);
            return false;
        }
        addField(items, kindNamed(kNginxVariables, text.substr(start, end - start)), i);
        // Leaves `i` on the last character used, as the loop adds one. For "$status " the name is
        // 1 to 6 and `i` becomes 6; for "${status}" it becomes 8, the closing brace.
        i = braced ? end : end - 1;
    }
    return true;
}

// Where each field ends, decided once per format: a quoted field at its
// closing quote; another where the separator after it shows; before a
// bracketed time that is the separator and the bracket, so that a user name
// may hold spaces.
void placeFieldEnds(std::vector<FormatItem>& items) {
    // Needs every two fields to have a literal between them: the neighbours' texts are read here
    // without asking whether they are literals. Bracketed times are left out because fieldEnd
    // finds their end by the closing bracket.
    for (size_t i = 0; i < items.size(); ++i) {
        FormatItem& item = items[i];
        if (item.literal || item.kind == FieldKind::Time) continue;
        const bool last = i + 1 == items.size();
        // In `"%r" %>s` the literal before the request ends with a quote and the one after it
        // begins with one, so the request is quoted and may hold spaces.
        item.quoted = i > 0 && items[i - 1].text.back() == '"' && !last && items[i + 1].text[0] == '"';
        if (last || item.quoted) continue;
        item.stop = items[i + 1].text;
        // With the stop " [" the user in "john doe [10/Oct" is "john doe"; with " " it would end
        // after "john" and the bracket would not be found where the time should begin.
        if (item.stop == " " && i + 2 < items.size() && items[i + 2].kind == FieldKind::Time) item.stop = " [";
    }
}

// A field's first occurrence counts; fields must be apart, and the records
// need a client, a time, a request and a status.
bool checkItems(std::vector<FormatItem>& items, std::string& error) {
    // One flag a kind, also for Skip; a repeated Skip simply stays Skip.
    bool seen[kFieldKinds] = {};
    for (size_t i = 0; i < items.size(); ++i) {
        FormatItem& item = items[i];
        if (item.literal) continue;
        // Without a separator there would be nothing to tell where the first of the two ends.
        if (i > 0 && !items[i - 1].literal) {
            error = "two fields without a separator" + where(item.at);
            return false;
        }
        bool& s = seen[static_cast<int>(item.kind)];
        // For "%h %a" the second client is still matched but not kept, so it cannot overwrite the
        // first one's span.
        if (s) item.kind = FieldKind::Skip;
        s = true;
    }
    // Runs after both steps above: it relies on literals between the fields, and a second
    // bracketed time that has become Skip now needs a stop.
    placeFieldEnds(items);
    auto has = [&](FieldKind k) { return seen[static_cast<int>(k)]; };
    const bool time = has(FieldKind::Time) || has(FieldKind::LocalTime) || has(FieldKind::IsoTime) ||
                      has(FieldKind::EpochTime) || has(FieldKind::PatternTime);
    // Names the first field that is absent, in this order; one error is reported at a time.
    const char* missing = !has(FieldKind::Client) ? "client address" : !time ? "time" :
                          !has(FieldKind::Request) ? "request" : !has(FieldKind::Status) ? "status" : nullptr;
    if (missing) {
        error = std::string("the format has no ") + missing + " field";
        return false;
    }
    return true;
}

// Compares what the items mean and not how they were spelled: %h and %a are equal here, as are
// "User-agent" and "User-Agent". The stop and the quoted flag follow from kinds and texts, and the
// place in the text is of no concern.
bool sameItems(const std::vector<FormatItem>& a, const std::vector<FormatItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FormatItem& x, const FormatItem& y) {
        return x.literal == y.literal && x.kind == y.kind && x.text == y.text;
    });
}

// Starts from a fresh format, so nothing of an earlier one survives, and `format` is changed even
// on failure. Text with a $ and no % is read as nginx's, all other text as Apache's; text with
// neither becomes one literal and fails for want of a client address.
bool buildFormat(const std::string& name, const std::string& text, LogFormat& format, std::string& error) {
    format = LogFormat{};
    format.name = name;
    const bool nginx = text.find('$') != std::string::npos && text.find('%') == std::string::npos;
    if (!(nginx ? parseNginx(text, format, error) : parseApache(text, format, error))) return false;
    return checkItems(format.items, error);
}

// The order counts: detectedFormat gives a tie to the earlier preset, and presetMatches reports
// its counts by these places.
std::vector<LogFormat> makePresets() {
    const char* const presets[][2] = {
        {"combined", R"(%h %l %u %t "%r" %>s %b "%{Referer}i" "%{User-agent}i")"},
        {"common", R"(%h %l %u %t "%r" %>s %b)"},
        {"vhost_common", R"(%v %h %l %u %t "%r" %>s %b)"},
        {"vhost_combined", R"(%v:%p %h %l %u %t "%r" %>s %O "%{Referer}i" "%{User-Agent}i")"},
        {"nginx", R"($remote_addr - $remote_user [$time_local] "$request" $status $body_bytes_sent )"
                  R"("$http_referer" "$http_user_agent" "$http_x_forwarded_for")"},
    };
    std::vector<LogFormat> formats;
    for (const auto& preset : presets) {
        LogFormat format;
        std::string error;
        buildFormat(preset[0], preset[1], format, error);
        formats.push_back(std::move(format));
    }
    // These two places must stay those of combined and common. The flag makes detection count them
    // together and lets makeLogFormat put them in place of a string that spells the same.
    formats[0].combinedShape = formats[1].combinedShape = true;
    return formats;
}

// The end of a quoted field: the first double quote without a backslash escape.
const unsigned char* quotedEnd(const unsigned char* p, const unsigned char* end) {
    // A quote after an odd number of backslashes is escaped, after an even number it is not: in
    // `a\"b"` the second quote ends the field, in `a\\"` the first does. The count may stop at p,
    // since after a restart the byte before p is a quote.
    for (;;) {
        auto* quote = static_cast<const unsigned char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
        if (!quote) return nullptr;
        const unsigned char* b = quote;
        while (b > p && b[-1] == '\\') --b;
        if ((quote - b) % 2 == 0) return quote;
        p = quote + 1;
    }
}

// The first place of `stop` in [p, end). Its last byte is looked for: in
// " [" the bracket is the rare one.
const unsigned char* find(const unsigned char* p, const unsigned char* end, const std::string& stop) {
    // `stop` must not be empty, or this would wrap around.
    const size_t before = stop.size() - 1;
    const auto last = static_cast<unsigned char>(stop.back());
    for (const unsigned char* q = p + before; q < end; ++q) {
        q = static_cast<const unsigned char*>(std::memchr(q, last, static_cast<size_t>(end - q)));
        if (!q) return nullptr;
        // For " [" in "bob smith [10" the bracket is at 10 and the byte before it, at 9, is the
        // space, so 9 is returned. A bracket without the space before it is passed over.
        const unsigned char* at = q - before;
        size_t k = 0;
        while (k < before && at[k] == static_cast<unsigned char>(stop[k])) ++k;
        if (k == before) return at;
    }
    return nullptr;
}

// Gives the place just after the field, or nullptr when the field cannot be there, which makes the
// whole line fail to fit.
const unsigned char* fieldEnd(const FormatItem& item, const unsigned char* p, const unsigned char* end) {
    if (item.kind == FieldKind::Time) {
        // The brackets belong to the span, so writeCombined can copy this time unchanged.
        if (p >= end || *p != '[') return nullptr;
        auto* close = static_cast<const unsigned char*>(std::memchr(p, ']', static_cast<size_t>(end - p)));
        return close ? close + 1 : nullptr;
    }
    // A quoted field may be empty, as in `""`; the unquoted ones below need at least one byte.
    if (item.quoted) return quotedEnd(p, end);
    // The last field is one word: a line with more fields is of another format.
    if (item.stop.empty()) return p < end && !std::memchr(p, ' ', static_cast<size_t>(end - p)) ? end : nullptr;
    // The earliest stop ends the field, so an unquoted field cannot contain its own separator.
    const unsigned char* stop = find(p, end, item.stop);
    return stop && stop > p ? stop : nullptr;
}

// True when the literal is at p; the separators are mostly one or two bytes.
bool literalAt(const std::string& text, const unsigned char* p, const unsigned char* end) {
    const size_t n = text.size();
    // The length is compared first, so the loop below cannot run past the line's end.
    if (static_cast<size_t>(end - p) < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (p[i] != static_cast<unsigned char>(text[i])) return false;
    return true;
}

// Returns the place after what it wrote, so calls can be nested or chained. It checks no bounds:
// the target must have the room.
unsigned char* put(unsigned char* out, const unsigned char* start, const unsigned char* end) {
    std::memcpy(out, start, static_cast<size_t>(end - start));
    return out + (end - start);
}

// The terminating zero is not copied.
unsigned char* put(unsigned char* out, const char* text) {
    const size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

// A field's text, or "-" when the format has no such field.
unsigned char* putField(unsigned char* out, const FieldSpans& spans, FieldKind kind) {
    // The start alone tells whether a field is there; the end of an absent one may hold an old
    // value.
    const int k = static_cast<int>(kind);
    return spans.start[k] ? put(out, spans.start[k], spans.end[k]) : put(out, "-");
}

// True also for a field that is there but empty, which fieldText cannot tell from an absent one.
bool has(const FieldSpans& spans, FieldKind kind) { return spans.start[static_cast<int>(kind)] != nullptr; }

// The month of "mm" at p, 0 when it is none.
int monthAt(const unsigned char* p) {
    // Two bytes must be readable at p. "00" and "13" give 0 like text that is no number, and
    // callers take 0 as a sign to leave the time unconverted.
    const bool digits = p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9';
    const int month = digits ? (p[0] - '0') * 10 + (p[1] - '0') : 0;
    return month >= 1 && month <= 12 ? month : 0;
}

// "[dd/Mon/yyyy:hh:mm:ss " from the "yyyy-mm-dd" at `date` (of month `month`)
// and the "hh:mm:ss" at `clock`; the zone and the bracket are the caller's.
unsigned char* putDateAndClock(unsigned char* out, const unsigned char* date, int month, const unsigned char* clock) {
    *out++ = '[';
    // In "2026-10-07" the day is the bytes 8 and 9, and the year below the bytes 0 to 3. They are
    // copied as text, without a check that they are digits.
    out = put(out, date + 8, date + 10);
    *out++ = '/';
    // For month 10 this copies the bytes 27 to 29, "Oct".
    out = put(out, reinterpret_cast<const unsigned char*>(kMonthNames) + 3 * (month - 1),
              reinterpret_cast<const unsigned char*>(kMonthNames) + 3 * month);
    *out++ = '/';
    out = put(out, date, date + 4);
    *out++ = ':';
    // Exactly "hh:mm:ss", which leaves off parts of a second that follow in the line.
    out = put(out, clock, clock + 8);
    *out++ = ' ';
    return out;
}

// "2026-10-10T13:55:36+01:00" as "[10/Oct/2026:13:55:36 +0100]", also with
// parts of a second (left off), "Z" for UTC or a zone without its colon;
// other text in brackets as it is.
unsigned char* putIsoTime(unsigned char* out, const unsigned char* p, const unsigned char* end) {
    // 19 bytes of date and clock and at least one of the zone; testing the length first keeps the
    // indexes within the text.
    const bool shaped = end - p >= 20 && p[4] == '-' && p[7] == '-' && p[10] == 'T' && p[13] == ':' && p[16] == ':';
    const unsigned char* zone = p + 19;
    if (shaped && *zone == '.')
        while (++zone < end && *zone >= '0' && *zone <= '9') {}
    // What is left after the fraction decides the zone: in "2026-10-10T13:55:36.123+01:00" six
    // bytes remain with a colon in fourth place, while "+0100" leaves five.
    const int64_t rest = end - zone;
    const bool zulu = rest == 1 && *zone == 'Z';
    const bool zoned = rest == 5 || (rest == 6 && zone[3] == ':');
    // Month 0 stands for every failure at once: a wrong shape, an unknown zone or a month out of
    // range.
    const int month = shaped && (zulu || zoned) ? monthAt(p + 5) : 0;
    if (month == 0) return put(put(put(out, "["), p, end), "]");
    out = putDateAndClock(out, p, month, p + 11);
    if (zulu) return put(out, "+0000]");
    // The first three bytes are the sign and the hours, the last two the minutes, so "+01:00" and
    // "+0100" both come out as "+0100".
    out = put(out, zone, zone + 3);
    out = put(out, end - 2, end);
    *out++ = ']';
    return out;
}

// A W3C date "2026-10-10" and time "13:55:36" (parts of a second left off),
// which are in UTC, as "[10/Oct/2026:13:55:36 +0000]"; other text in brackets as it is.
unsigned char* putW3cTime(unsigned char* out, const FieldSpans& spans) {
    // Date and clock are both read without a test for absence; readW3cFields accepts no columns
    // that lack either.
    const int date = static_cast<int>(FieldKind::Date), clock = static_cast<int>(FieldKind::ClockTime);
    const unsigned char* d = spans.start[date];
    const unsigned char* c = spans.start[clock];
    const bool shaped = spans.end[date] - d == 10 && d[4] == '-' && d[7] == '-' && spans.end[clock] - c >= 8 &&
                        c[2] == ':' && c[5] == ':';
    const int month = shaped ? monthAt(d + 5) : 0;
    // An unreadable pair keeps its text, as "[date clock]", so that the line still has something
    // in the time's place.
    if (month == 0) return put(put(put(put(put(out, "["), d, spans.end[date]), " "), c, spans.end[clock]), "]");
    return put(putDateAndClock(out, d, month, c), "+0000]");
}

// The agent of a W3C line, whose writers put "+" for each space.
unsigned char* putSpacedAgent(unsigned char* out, const FieldSpans& spans) {
    const int agent = static_cast<int>(FieldKind::Agent);
    // One byte for one byte, so the agent grows no longer. A plus sign that was in the agent
    // itself becomes a space too.
    for (const unsigned char* p = spans.start[agent]; p < spans.end[agent]; ++p) *out++ = *p == '+' ? ' ' : *p;
    return out;
}

// The request of a W3C line from its parts: "GET /path?query HTTP/1.1",
// each part there when the line has it (a query of "-" is none).
unsigned char* putRequestParts(unsigned char* out, const FieldSpans& spans) {
    // GET, /a, x=1 and HTTP/1.1 give "GET /a?x=1 HTTP/1.1"; with the query "-" it is "GET /a
    // HTTP/1.1", and without method and protocol just "/a?x=1".
    if (has(spans, FieldKind::Method)) out = put(putField(out, spans, FieldKind::Method), " ");
    out = putField(out, spans, FieldKind::Path);
    const std::string_view query = fieldText(spans, FieldKind::Query);
    if (!query.empty() && query != "-") out = putField(put(out, "?"), spans, FieldKind::Query);
    if (has(spans, FieldKind::Protocol)) out = putField(put(out, " "), spans, FieldKind::Protocol);
    return out;
}

}  // namespace

// Built at the first call and kept until the program ends, so references to single presets, as
// detectedFormat returns them, stay good. The language makes that first call safe between threads.
const std::vector<LogFormat>& presetFormats() {
    static const std::vector<LogFormat> presets = makePresets();
    return presets;
}

// Tries the names first, then JSON, and parses the text as a format string last. The result is
// false with the reason in `error` when the text is refused.
bool makeLogFormat(const std::string& text, LogFormat& format, std::string& error) {
    std::string name;
    // The lowered copy serves for names only; the parsers get the text as given, because in
    // Apache's strings the case of a letter matters.
    for (char c : text) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& alias : kPresetAliases)
        if (name == alias[0]) name = alias[1];
    if (sameWithoutCase(name, "w3c")) {
        // The columns come from each file's "#Fields:" lines.
        format = LogFormat{};
        format.name = kW3cName;
        format.w3c = true;
        return true;
    }
    for (const LogFormat& preset : presetFormats()) {
        if (preset.name != name) continue;
        format = preset;
        return true;
    }
    const JsonFormatName json = jsonFormatNamed(text, format, error);
    // A refused JSON mapping ends here and is not tried as a format string, so its own reason
    // reaches the user.
    if (json != JsonFormatName::None) return json == JsonFormatName::Made;
    // A format made from a string has the whole string as its name.
    if (!buildFormat(text, text, format, error)) return false;
    // An nginx log_format of escape=json: its keys name the variables' fields.
    if (text.starts_with("{")) return jsonFormatOfObject(LogFormat(format), format, error);
    // A string that spells Common or combined reads as today.
    for (const LogFormat& preset : presetFormats()) {
        if (!preset.combinedShape || !sameItems(preset.items, format.items)) continue;
        // Taking the preset whole brings its combinedShape flag and its name along, which the
        // parsed format lacks.
        format = preset;
        break;
    }
    return true;
}

// The view points into the text that was matched and is good as long as that is. Absent and empty
// fields both give an empty view.
std::string_view fieldText(const FieldSpans& spans, FieldKind kind) {
    const int k = static_cast<int>(kind);
    if (!spans.start[k]) return {};
    return {reinterpret_cast<const char*>(spans.start[k]), static_cast<size_t>(spans.end[k] - spans.start[k])};
}

bool hasField(const LogFormat& format, FieldKind kind) {
    return std::any_of(format.items.begin(), format.items.end(),
                       [kind](const FormatItem& item) { return !item.literal && item.kind == kind; });
}

namespace {

// Where the format's items end in the line, or nullptr when they do not fit it.
const unsigned char* matchPrefix(const LogFormat& format, const unsigned char* line, const unsigned char* lineEnd,
                                 FieldSpans& spans) {
    // A field is known by its start; the ends of absent fields are not read.
    std::fill(std::begin(spans.start), std::end(spans.start), nullptr);
    // p is the first byte not yet accounted for; each item must begin exactly there, and nothing
    // is tried again once an item has been placed.
    const unsigned char* p = line;
    for (const FormatItem& item : format.items) {
        if (item.literal) {
            if (!literalAt(item.text, p, lineEnd)) return nullptr;
            p += item.text.size();
            continue;
        }
        const unsigned char* end = fieldEnd(item, p, lineEnd);
        if (!end) return nullptr;
        // A Skip field has to fit like the others but leaves no span. When a later item fails, the
        // spans noted so far remain, so they mean nothing after nullptr.
        if (item.kind != FieldKind::Skip) {
            spans.start[static_cast<int>(item.kind)] = p;
            spans.end[static_cast<int>(item.kind)] = end;
        }
        p = end;
    }
    return p;
}

}  // namespace

// Bytes left over after the last item mean another format, so the end reached has to be the line's
// own.
bool matchLine(const LogFormat& format, const unsigned char* line, const unsigned char* lineEnd, FieldSpans& spans) {
    return matchPrefix(format, line, lineEnd, spans) == lineEnd;
}

// Needs the spans of a line that was read with this same format, and room at `out` for the line
// and the slack. Fields the combined shape has but the format lacks are written as "-", which
// keeps the later ones in place.
unsigned char* writeCombined(const LogFormat& format, const FieldSpans& spans, unsigned char* out) {
    const int client = static_cast<int>(FieldKind::Client);
    const unsigned char* host = spans.start[client];
    const unsigned char* hostEnd = spans.end[client];
    // An IPv6 address in brackets: the address alone.
    if (hostEnd - host > 2 && *host == '[' && hostEnd[-1] == ']') ++host, --hostEnd;
    out = put(out, host, hostEnd);
    *out++ = ' ';
    out = putField(out, spans, FieldKind::Ident);
    *out++ = ' ';
    out = putField(out, spans, FieldKind::User);
    *out++ = ' ';
    // A format may hold times of several kinds, and the first in this chain is used: with
    // $time_local and $msec it is the local time. The last branch takes the ISO time without a
    // test, as one of the kinds must be there.
    if (has(spans, FieldKind::Time)) {
        out = putField(out, spans, FieldKind::Time);
    } else if (has(spans, FieldKind::Date)) {
        out = putW3cTime(out, spans);
    } else if (has(spans, FieldKind::LocalTime)) {
        *out++ = '[';
        out = putField(out, spans, FieldKind::LocalTime);
        *out++ = ']';
    } else if (has(spans, FieldKind::EpochTime)) {
        const int epoch = static_cast<int>(FieldKind::EpochTime);
        out = putEpochTime(out, spans.start[epoch], spans.end[epoch], format.perSecond);
    } else if (has(spans, FieldKind::PatternTime)) {
        const int pattern = static_cast<int>(FieldKind::PatternTime);
        out = putPatternTime(out, format.timePattern, spans.start[pattern], spans.end[pattern]);
    } else {
        const int iso = static_cast<int>(FieldKind::IsoTime);
        out = putIsoTime(out, spans.start[iso], spans.end[iso]);
    }
    out = put(out, " \"");
    out = has(spans, FieldKind::Request) ? putField(out, spans, FieldKind::Request) : putRequestParts(out, spans);
    out = put(out, "\" ");
    out = putField(out, spans, FieldKind::Status);
    *out++ = ' ';
    // The size of the body is preferred to the bytes sent; with neither, the field is "-".
    out = putField(out, spans, has(spans, FieldKind::Size) ? FieldKind::Size : FieldKind::SentBytes);
    const bool agent = has(spans, FieldKind::Agent);
    // A line with neither referrer nor agent ends here, in the shape of Common.
    if (!agent && !has(spans, FieldKind::Referrer)) return out;
    out = put(out, " \"");
    // For a line with an agent alone this writes "-", so that the agent is not taken for the
    // referrer.
    out = putField(out, spans, FieldKind::Referrer);
    *out++ = '"';
    if (!agent) return out;
    out = put(out, " \"");
    out = format.w3c ? putSpacedAgent(out, spans) : putField(out, spans, FieldKind::Agent);
    *out++ = '"';
    return out;
}

namespace {

// Today's grammar takes no identity but "-".
bool hyphenIdent(const FieldSpans& spans) {
    const int ident = static_cast<int>(FieldKind::Ident);
    return spans.end[ident] - spans.start[ident] == 1 && *spans.start[ident] == '-';
}

// Calls judge(line, lineEnd) for each of the first lines of the sample.
template <typename Judge>
void forFirstLines(const unsigned char* text, int64_t length, bool whole, Judge judge) {
    const unsigned char* p = text;
    const unsigned char* end = text + length;
    // Blank lines count towards the limit as well.
    for (int line = 0; line < kDetectionLines && p < end; ++line) {
        auto* newline = static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!newline && !whole) break;  // a line cut by the end of the sample is not judged
        if (!newline) newline = end;
        // The judge sees neither the line feed nor a carriage return before it, so files with
        // either line ending match alike.
        judge(p, newline > p && newline[-1] == '\r' ? newline - 1 : newline);
        p = newline + 1;
    }
}

// The fields after a line's combined or Common part, as a format string
// that leaves them unread, and what they are; false when there are none
// or they are not fields apart.
bool extraFields(const unsigned char* p, const unsigned char* end, std::string& formatText, std::string& unread) {
    int numbers = 0, texts = 0, words = 0;
    while (p < end) {
        // Each field needs exactly one space before it: a trailing space fails here, a doubled one
        // at the test for an empty field below.
        if (*p++ != ' ' || p >= end) return false;
        const bool quoted = *p == '"';
        const unsigned char* fieldEnd = quoted ? quotedEnd(p + 1, end) : find(p, end, " ");
        if (quoted && !fieldEnd) return false;
        // A quoted field takes its closing quote along; an unquoted one without a space after it
        // runs to the end of the line.
        fieldEnd = quoted ? fieldEnd + 1 : fieldEnd ? fieldEnd : end;
        if (fieldEnd == p) return false;
        bool number = !quoted && fieldEnd > p;
        for (const unsigned char* q = p; q < fieldEnd && number; ++q) number = (*q >= '0' && *q <= '9') || *q == '.';
        // apacheKind does not know the letter x, so the field becomes Skip when the text is
        // parsed.
        formatText += quoted ? " \"%{unread}x\"" : " %{unread}x";
        (quoted ? texts : number ? numbers : words) += 1;
        p = fieldEnd;
    }
    // For ` 0.005 "-" "-"` the parts are "a number" and "2 quoted texts", joined with a comma; a
    // count of 0 gives an empty part, which is left out.
    auto count = [](int n, const char* one, const char* many) {
        return n == 0 ? std::string() : (n == 1 ? std::string("a ") + one : std::to_string(n) + " " + many);
    };
    for (const std::string& part : {count(numbers, "number", "numbers"), count(texts, "quoted text", "quoted texts"),
                                    count(words, "word", "words")}) {
        if (part.empty()) continue;
        unread += unread.empty() ? part : ", " + part;
    }
    return !unread.empty();
}

}  // namespace

std::vector<int> presetMatches(const unsigned char* text, int64_t length, bool whole) {
    const std::vector<LogFormat>& presets = presetFormats();
    std::vector<int> matches(presets.size(), 0);
    FieldSpans spans;
    forFirstLines(text, length, whole, [&](const unsigned char* p, const unsigned char* lineEnd) {
        // The presets of the combined shape share one verdict: a line that fits either counts for
        // both. A file that mixes the two is thus not split between them, and the tie goes to
        // combined.
        bool today = false;
        for (const LogFormat& preset : presets)
            if (preset.combinedShape && !today) today = matchLine(preset, p, lineEnd, spans) && hyphenIdent(spans);
        for (size_t i = 0; i < presets.size(); ++i)
            matches[i] += presets[i].combinedShape ? today : matchLine(presets[i], p, lineEnd, spans);
    });
    return matches;
}

int linesRead(const LogFormat& format, const unsigned char* text, int64_t length, bool whole) {
    int read = 0;
    FieldSpans spans;
    // The reader with its buffers is made just for JSON formats and then serves all the sample's
    // lines.
    std::optional<JsonLineReader> json;
    if (format.json) json.emplace();
    forFirstLines(text, length, whole, [&](const unsigned char* p, const unsigned char* lineEnd) {
        read += json ? json->read(*format.json, p, lineEnd - p, spans)
                            : matchLine(format, p, lineEnd, spans) && hyphenIdent(spans);
    });
    return read;
}

bool extendedFormat(const unsigned char* text, int64_t length, LogFormat& format) {
    const auto* newline = static_cast<const unsigned char*>(std::memchr(text, '\n', static_cast<size_t>(length)));
    const unsigned char* end = newline ? newline : text + length;
    if (end > text && end[-1] == '\r') --end;
    FieldSpans spans;
    for (const LogFormat& preset : presetFormats()) {
        if (!preset.combinedShape) continue;
        // Common's last field, the size, ends at the space before the fields after it.
        LogFormat probe = preset;
        // Common ends with the size, which would otherwise have to run to the line's end; with a
        // space as its stop the fields after it are left for extraFields. Combined ends with a
        // literal quote and needs no change.
        if (!probe.items.back().literal && !probe.items.back().quoted) probe.items.back().stop = " ";
        const unsigned char* rest = matchPrefix(probe, text, end, spans);
        // Also keeps a plain combined line from going on to Common, where its referrer and agent
        // would pass for two unknown quoted texts.
        if (rest == end) return false;  // a line of the preset itself
        std::string formatText, unread;
        if (!rest || !hyphenIdent(spans) || !extraFields(rest, end, formatText, unread)) continue;
        const char* base = preset.name == "combined" ? R"(%h %l %u %t "%r" %>s %b "%{Referer}i" "%{User-agent}i")"
                                                     : R"(%h %l %u %t "%r" %>s %b)";
        std::string error;
        // A combined line followed by "0.005" gives the name "combined and a number left unread".
        // The whole string is parsed anew, so the fields' ends are set for the longer line.
        if (!buildFormat(preset.name + " and " + unread + " left unread", base + formatText, format, error)) return false;
        return true;
    }
    return false;
}

namespace {

bool startsWith(const unsigned char* line, const unsigned char* lineEnd, const char* text) {
    const size_t n = std::strlen(text);
    // The length test comes first, as memcmp must not read beyond the line.
    return static_cast<size_t>(lineEnd - line) >= n && std::memcmp(line, text, n) == 0;
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// The columns of a "#Fields:" line as items: fields apart by one space, the
// last one ending at the line end.
bool readW3cFields(const unsigned char* p, const unsigned char* end, LogFormat& format) {
    // Columns of an earlier directive are dropped first, as a new line replaces them whole.
    format.items.clear();
    bool seen[kFieldKinds] = {};
    while (p < end) {
        while (p < end && isBlank(*p)) ++p;
        const unsigned char* start = p;
        while (p < end && !isBlank(*p)) ++p;
        if (p == start) break;
        // However many blanks part the names in the directive, the lines themselves are expected
        // to have one space between values.
        if (!format.items.empty()) addLiteral(format.items, ' ');
        // An unlisted column becomes Skip and keeps its place, since the values are told apart by
        // position alone.
        FieldKind kind = kindNamed(kW3cFields, std::string(start, p));
        bool& s = seen[static_cast<int>(kind)];
        if (s) kind = FieldKind::Skip;
        s = true;
        addField(format.items, kind, 0);
    }
    placeFieldEnds(format.items);
    auto has = [&](FieldKind k) { return seen[static_cast<int>(k)]; };
    // Stricter than checkItems: date and time of day are both needed, and the path stands in for
    // the request, which the writer puts together.
    if (has(FieldKind::Client) && has(FieldKind::Date) && has(FieldKind::ClockTime) && has(FieldKind::Path) &&
        has(FieldKind::Status))
        return true;
    // An empty list makes rewriteLine fit no line until another directive gives usable columns.
    format.items.clear();
    return false;
}

}  // namespace

bool isW3cDirective(const unsigned char* line, const unsigned char* lineEnd) { return line < lineEnd && *line == '#'; }

bool isW3cFieldsLine(const unsigned char* line, const unsigned char* lineEnd) {
    return startsWith(line, lineEnd, kW3cFieldsDirective);
}

// True for the directives that name no columns, which change nothing; false when a "#Fields:" line
// lacks a column the records need.
bool takeW3cDirective(const unsigned char* line, const unsigned char* lineEnd, LogFormat& format) {
    if (!isW3cFieldsLine(line, lineEnd)) return true;
    return readW3cFields(line + std::strlen(kW3cFieldsDirective), lineEnd, format);
}

bool w3cFormat(const unsigned char* text, int64_t length, LogFormat& format) {
    if (length <= 0 || !isW3cDirective(text, text + length)) return false;
    bool found = false;
    // The sample counts as whole here, so a "#Fields:" line is used even when the sample ends
    // within it.
    forFirstLines(text, length, true, [&](const unsigned char* p, const unsigned char* lineEnd) {
        if (found || !startsWith(p, lineEnd, kW3cFieldsDirective)) return;
        LogFormat columns;
        columns.name = kW3cName;
        columns.w3c = true;
        // Lines that do not fit the columns are then marked as bad records and not passed on as
        // read.
        columns.enforced = true;
        takeW3cDirective(p, lineEnd, columns);
        // `format` is touched only when a directive was found; later ones in the sample are left
        // to takeW3cDirective as the lines are read.
        format = std::move(columns);
        found = true;
    });
    return found;
}

// `matches` must be in the order of the presets, as presetMatches gives it. Only a higher count
// displaces an earlier preset: 4, 4, 0, 0, 6 gives nginx, while 5, 5, 0, 0, 0 gives combined, as
// do counts that are all 0.
const LogFormat& detectedFormat(const std::vector<int>& matches) {
    const std::vector<LogFormat>& presets = presetFormats();
    size_t best = 0;
    for (size_t i = 1; i < presets.size(); ++i)
        if (matches[i] > matches[best]) best = i;
    return presets[best];
}

}  // namespace quarvex
