// JSON lines: logs of one JSON object per line (Caddy's and Traefik's access
// logs, nginx with escape=json). A mapping names, for each field the records
// use, the key paths that may hold it; a line is read into the spans of the
// fields it holds, which the rewrite into the combined shape then writes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/library_version.h"
#include "engine/reading/log_format.h"

namespace quarvex {

struct JsonMapping {
    // One key path (the keys from the line's object down to the value) and
    // the field it gives. Of several paths of one field the earliest listed
    // that the line holds is taken. An array stands for its first element.
    struct Path {
        std::vector<std::string> keys;
        FieldKind kind = FieldKind::Skip;  // FieldKind::Time: a time of any shape
        int rank = 0;                      // place among the paths of its field
    };
    std::vector<Path> paths;
};

// The text that gives a mapping: "json:" and FIELD=PATH|PATH,... where FIELD
// is one of client, user, time, request, method, uri, query, protocol,
// status, size, referrer, agent, host, and PATH the keys apart by dots
// (request.headers.User-Agent).
inline constexpr const char* kJsonMappingPrefix = "json:";

enum class JsonFormatName { None, Made, Refused };

// The format of a JSON preset (caddy, traefik, nginx_json, in any case), of a
// mapping text, or of an nginx escape=json log_format string (an object of
// "key":"$variable" pairs). None when `text` is none of them; Refused, with
// the reason in `error`, when it cannot be used.
JsonFormatName jsonFormatNamed(const std::string& text, LogFormat& format, std::string& error);

// The format of JSON lines an nginx escape=json log_format string gives,
// `lineFormat` as read: each variable's field at the key before it (keys of
// the line's object only). False, with the reason in `error`, when a field
// the records need has no key.
bool jsonFormatOfObject(const LogFormat& lineFormat, LogFormat& format, std::string& error);

// The JSON presets, in the order detection tries them.
const std::vector<LogFormat>& jsonPresets();

// True when the text's first line looks like a JSON object.
bool startsLikeJson(const unsigned char* text, int64_t length);

// The JSON library and its version, for --version.
LibraryVersion jsonLibrary();

// Reads JSON lines; holds the copy of the line the values are decoded in and
// their escaped texts, so it serves one file at a time.
class JsonLineReader {
public:
    JsonLineReader();
    ~JsonLineReader();
    JsonLineReader(const JsonLineReader&) = delete;
    JsonLineReader& operator=(const JsonLineReader&) = delete;

    // False when the buffer for the line could not be had.
    bool ready() const { return copy_ && escaped_; }
    // Reads the line (which is left as it is) into `spans`: each value with
    // a quote, a backslash or a control byte written as the servers escape
    // them in quoted fields, a time by its shape (seconds since 1970, ISO
    // 8601, or "dd/Mon/yyyy:hh:mm:ss +zzzz"). False when the line is no JSON
    // object, nests deeper than kJsonNesting, or lacks a client, a time, a
    // status, or a request or a path (which may be empty: the request "-").
    // An empty value is none (written "-"). The spans hold until the next read.
    bool read(const JsonMapping& mapping, const unsigned char* line, int64_t length, FieldSpans& spans);

private:
    std::unique_ptr<unsigned char[]> copy_;     // the line, decoded in place
    std::unique_ptr<unsigned char[]> escaped_;  // the values taken, escaped again
};

}  // namespace quarvex
