// The one module that reads JSON, through RapidJSON's event reader: it
// decodes each line in a copy of its own (no allocation per line, no tree of
// values), takes bytes that are no UTF-8 as they are, as every other line
// format does (nginx's escape=json writes them unchanged), and lets the
// handler stop a line that nests too deep before the reader's own depth grows.
#include "engine/reading/json_line.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <new>
#include <string_view>

#include "engine/base/limits.h"

namespace quarvex {

namespace {

struct FieldName {
    const char* name;
    FieldKind kind;
};

constexpr FieldName kJsonFields[] = {
    {"client", FieldKind::Client},     {"user", FieldKind::User},       {"time", FieldKind::Time},
    {"request", FieldKind::Request},   {"method", FieldKind::Method},   {"uri", FieldKind::Path},
    {"query", FieldKind::Query},       {"protocol", FieldKind::Protocol}, {"status", FieldKind::Status},
    {"size", FieldKind::Size},         {"referrer", FieldKind::Referrer}, {"agent", FieldKind::Agent},
    {"host", FieldKind::Site},
};

struct Preset {
    const char* name;
    const char* mapping;
};

// Caddy puts the request in an object of its own and each header in an
// array; Traefik keeps a header only when told to, as request_<Name>; the
// nginx preset is for objects keyed by the names of the variables.
constexpr Preset kJsonPresets[] = {
    {"caddy", "client=request.client_ip|request.remote_ip,user=user_id,time=ts,method=request.method,"
              "uri=request.uri,protocol=request.proto,status=status,size=size,referrer=request.headers.Referer,"
              "agent=request.headers.User-Agent,host=request.host"},
    {"traefik", "client=ClientHost,user=ClientUsername,time=StartUTC|time,method=RequestMethod,uri=RequestPath,"
                "protocol=RequestProtocol,status=DownstreamStatus|OriginStatus,size=DownstreamContentSize,"
                "referrer=request_Referer,agent=request_User-Agent,host=RequestHost"},
    {"nginx_json", "client=remote_addr,user=remote_user,time=time_local|time_iso8601|msec,request=request,"
                   "status=status,size=body_bytes_sent|bytes_sent,referrer=http_referer,agent=http_user_agent,"
                   "host=host|server_name"},
};

std::string lowered(std::string_view text) {
    std::string out;
    for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

FieldKind fieldNamed(std::string_view name) {
    for (const FieldName& f : kJsonFields)
        if (name == f.name) return f.kind;
    return FieldKind::Skip;
}

bool addPath(JsonMapping& mapping, std::string_view path, FieldKind kind, int rank, std::string& error) {
    JsonMapping::Path p;
    for (std::string_view key : split(path, '.')) {
        if (key.empty()) {
            error = "an empty key in \"" + std::string(path) + "\"";
            return false;
        }
        p.keys.emplace_back(key);
    }
    if (mapping.paths.size() == kJsonPaths) {
        error = "more than " + std::to_string(kJsonPaths) + " key paths";
        return false;
    }
    p.kind = kind;
    p.rank = rank;
    mapping.paths.push_back(std::move(p));
    return true;
}

bool mapsField(const JsonMapping& mapping, FieldKind kind) {
    return std::any_of(mapping.paths.begin(), mapping.paths.end(),
                       [kind](const JsonMapping::Path& p) { return p.kind == kind; });
}

// The records need a client, a time, a status, and a request or its path.
bool checkMapping(const JsonMapping& mapping, std::string& error) {
    auto has = [&](FieldKind kind) { return mapsField(mapping, kind); };
    const char* missing = !has(FieldKind::Client) ? "client"
                          : !has(FieldKind::Time) ? "time"
                          : !has(FieldKind::Request) && !has(FieldKind::Path) ? "request or uri"
                          : !has(FieldKind::Status) ? "status" : nullptr;
    if (missing) error = std::string("the JSON mapping has no ") + missing + " field";
    return !missing;
}

// "FIELD=PATH|PATH,..." into `mapping`.
bool readMapping(std::string_view text, JsonMapping& mapping, std::string& error) {
    for (std::string_view entry : split(text, ',')) {
        const size_t equals = entry.find('=');
        const FieldKind kind = equals == std::string_view::npos ? FieldKind::Skip : fieldNamed(entry.substr(0, equals));
        if (kind == FieldKind::Skip) {
            error = "\"" + std::string(entry) + "\" is no FIELD=PATH of client, user, time, request, method, uri, "
                    "query, protocol, status, size, referrer, agent, host";
            return false;
        }
        int rank = 0;
        for (std::string_view path : split(entry.substr(equals + 1), '|'))
            if (!addPath(mapping, path, kind, rank++, error)) return false;
    }
    return checkMapping(mapping, error);
}

// A format of JSON lines: its items list the fields it gives.
LogFormat jsonFormat(const std::string& name, JsonMapping mapping) {
    LogFormat format;
    format.name = name;
    format.enforced = true;
    for (const JsonMapping::Path& p : mapping.paths) {
        if (hasField(format, p.kind)) continue;
        format.items.emplace_back();
        format.items.back().kind = p.kind;
    }
    format.json = std::make_shared<const JsonMapping>(std::move(mapping));
    return format;
}

std::vector<LogFormat> makeJsonPresets() {
    std::vector<LogFormat> presets;
    for (const Preset& preset : kJsonPresets) {
        JsonMapping mapping;
        std::string error;
        readMapping(preset.mapping, mapping, error);
        presets.push_back(jsonFormat(preset.name, std::move(mapping)));
    }
    return presets;
}

// Writes a decoded value to `out` with its quotes, backslashes and control
// bytes escaped as servers write them in quoted fields (\" \\ \n \t \r \b
// \f \xhh), so that no value ends or breaks the combined line; returns the
// end of what it wrote. No escape is longer than the JSON text it was
// decoded from, so the values of a line take no more room than the line.
unsigned char* putEscaped(const unsigned char* p, size_t length, unsigned char* out) {
    static const char kHex[] = "0123456789abcdef";
    for (const unsigned char* end = p + length; p < end; ++p) {
        const unsigned char c = *p;
        const char* named = c == '"' ? "\"" : c == '\\' ? "\\" : c == '\n' ? "n" : c == '\t' ? "t"
                            : c == '\r' ? "r" : c == '\b' ? "b" : c == '\f' ? "f" : nullptr;
        if (named) {
            *out++ = '\\';
            *out++ = static_cast<unsigned char>(*named);
        } else if (c < 0x20) {
            *out++ = '\\';
            *out++ = 'x';
            *out++ = static_cast<unsigned char>(kHex[c >> 4]);
            *out++ = static_cast<unsigned char>(kHex[c & 15]);
        } else {
            *out++ = c;
        }
    }
    return out;
}

// The events of one line: which path the reader is at, and the values of
// the mapping's paths found there.
class LineHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, LineHandler> {
public:
    // `escaped`: room for the escaped values, as long as the line.
    LineHandler(const JsonMapping& mapping, unsigned char* escaped) : mapping_(mapping), escaped_(escaped) {
        std::fill(std::begin(rank_), std::end(rank_), kJsonPaths);
    }

    bool StartObject() { return open(false); }
    bool StartArray() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    bool Key(const char* text, rapidjson::SizeType length, bool) {
        const Frame& frame = frames_[depth_ - 1];
        keyed_ = 0;
        const std::string_view key(text, length);
        for (uint64_t bits = frame.paths; bits != 0; bits &= bits - 1) {
            const int p = std::countr_zero(bits);
            if (mapping_.paths[static_cast<size_t>(p)].keys[static_cast<size_t>(frame.keys)] == key) keyed_ |= uint64_t{1} << p;
        }
        return true;
    }

    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (depth_ == 0) return false;
        const uint64_t hits = wanted(valuePaths());
        if (hits == 0) return true;
        const unsigned char* start = escaped_;
        escaped_ = putEscaped(reinterpret_cast<const unsigned char*>(text), length, escaped_);
        take(hits, start, escaped_);
        return true;
    }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        if (depth_ == 0) return false;
        const auto* start = reinterpret_cast<const unsigned char*>(text);
        take(wanted(valuePaths()), start, start + length);
        return true;
    }
    // Null, true and false give no field.
    bool Default() {
        if (depth_ == 0) return false;
        valuePaths();
        return true;
    }

    bool found(FieldKind kind) const { return rank_[static_cast<int>(kind)] != kJsonPaths; }

    // The fields found, each from the first of its paths the line holds.
    void spans(FieldSpans& spans) const {
        std::fill(std::begin(spans.start), std::end(spans.start), nullptr);
        for (int k = 0; k < kFieldKinds; ++k) {
            if (rank_[k] == kJsonPaths || start_[k] == end_[k]) continue;  // an empty value is none
            spans.start[k] = start_[k];
            spans.end[k] = end_[k];
        }
    }

private:
    struct Frame {
        uint64_t paths = 0;  // the paths the container lies on
        int keys = 0;        // keys from the line's object to the container
        bool array = false;
        bool first = true;   // an array's first element is yet to come
    };

    bool open(bool array) {
        if (depth_ == kJsonNesting || (depth_ == 0 && array)) return false;
        const bool root = depth_ == 0;
        const uint64_t paths = root ? allPaths() : valuePaths();
        const int keys = root ? 0 : valueKeys();
        Frame& frame = frames_[depth_++];
        frame = Frame{};
        frame.array = array;
        frame.keys = keys;
        // An object's values are one key further: only longer paths go on.
        for (uint64_t bits = paths; bits != 0; bits &= bits - 1) {
            const int p = std::countr_zero(bits);
            if (array || static_cast<int>(mapping_.paths[static_cast<size_t>(p)].keys.size()) > keys)
                frame.paths |= uint64_t{1} << p;
        }
        return true;
    }

    bool close() {
        --depth_;
        return true;
    }

    uint64_t allPaths() const {
        const size_t n = mapping_.paths.size();
        return n == kJsonPaths ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    }

    // The paths the value now read lies on: after a key, those of the key;
    // in an array, the array's for its first element only.
    uint64_t valuePaths() {
        Frame& frame = frames_[depth_ - 1];
        if (!frame.array) return keyed_;
        const bool first = frame.first;
        frame.first = false;
        return first ? frame.paths : 0;
    }

    int valueKeys() const {
        const Frame& frame = frames_[depth_ - 1];
        return frame.array ? frame.keys : frame.keys + 1;
    }

    // Of the paths the value lies on, those it ends and whose field it
    // gives: no path of that field listed earlier has given it yet.
    uint64_t wanted(uint64_t paths) const {
        const int keys = valueKeys();
        uint64_t hits = 0;
        for (uint64_t bits = paths; bits != 0; bits &= bits - 1) {
            const int p = std::countr_zero(bits);
            const JsonMapping::Path& path = mapping_.paths[static_cast<size_t>(p)];
            if (static_cast<int>(path.keys.size()) == keys && path.rank < rank_[static_cast<int>(path.kind)])
                hits |= uint64_t{1} << p;
        }
        return hits;
    }

    void take(uint64_t hits, const unsigned char* start, const unsigned char* end) {
        for (; hits != 0; hits &= hits - 1) {
            const JsonMapping::Path& p = mapping_.paths[static_cast<size_t>(std::countr_zero(hits))];
            const int k = static_cast<int>(p.kind);
            if (p.rank >= rank_[k]) continue;  // two paths of one field end at this value
            rank_[k] = p.rank;
            start_[k] = start;
            end_[k] = end;
        }
    }

    const JsonMapping& mapping_;
    unsigned char* escaped_;
    Frame frames_[kJsonNesting];
    int depth_ = 0;
    uint64_t keyed_ = 0;
    int rank_[kFieldKinds];
    const unsigned char* start_[kFieldKinds] = {};
    const unsigned char* end_[kFieldKinds] = {};
};

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The kind of a time by its text: seconds since 1970 (parts of a second
// after a point), ISO 8601, a bracketed or a bare common-log time.
FieldKind timeKind(const unsigned char* p, const unsigned char* end) {
    if (p < end && *p == '[') return FieldKind::Time;
    if (end - p >= 5 && isDigit(p[0]) && isDigit(p[1]) && isDigit(p[2]) && isDigit(p[3]) && p[4] == '-')
        return FieldKind::IsoTime;
    const bool seconds = std::all_of(p, end, [](unsigned char c) { return isDigit(c) || c == '.'; });
    return seconds ? FieldKind::EpochTime : FieldKind::LocalTime;
}

// The key of the value after `literal`: the last quoted text before its last colon.
std::string keyBefore(const std::string& literal) {
    const size_t colon = literal.rfind(':');
    const size_t close = colon == std::string::npos ? colon : literal.rfind('"', colon);
    const size_t open = close == std::string::npos || close == 0 ? std::string::npos : literal.rfind('"', close - 1);
    return open == std::string::npos ? std::string() : literal.substr(open + 1, close - open - 1);
}

FieldKind jsonKind(FieldKind kind) {
    const bool time = kind == FieldKind::LocalTime || kind == FieldKind::IsoTime || kind == FieldKind::EpochTime;
    return time ? FieldKind::Time : kind;
}

}  // namespace

bool jsonFormatOfObject(const LogFormat& lineFormat, LogFormat& format, std::string& error) {
    JsonMapping mapping;
    const std::vector<FormatItem>& items = lineFormat.items;
    for (size_t i = 1; i < items.size(); ++i) {
        const std::string key = items[i].literal || items[i].kind == FieldKind::Skip ? "" : keyBefore(items[i - 1].text);
        if (key.empty() || mapping.paths.size() == kJsonPaths) continue;
        mapping.paths.emplace_back();
        mapping.paths.back().keys = {key};
        mapping.paths.back().kind = jsonKind(items[i].kind);
    }
    if (!checkMapping(mapping, error)) return false;
    format = jsonFormat(lineFormat.name, std::move(mapping));
    return true;
}

JsonFormatName jsonFormatNamed(const std::string& text, LogFormat& format, std::string& error) {
    const std::string name = lowered(text);
    for (const LogFormat& preset : jsonPresets()) {
        if (preset.name != name) continue;
        format = preset;
        return JsonFormatName::Made;
    }
    if (!name.starts_with(kJsonMappingPrefix)) return JsonFormatName::None;
    JsonMapping mapping;
    if (!readMapping(std::string_view(text).substr(std::strlen(kJsonMappingPrefix)), mapping, error))
        return JsonFormatName::Refused;
    format = jsonFormat(text, std::move(mapping));
    return JsonFormatName::Made;
}

const std::vector<LogFormat>& jsonPresets() {
    static const std::vector<LogFormat> presets = makeJsonPresets();
    return presets;
}

bool startsLikeJson(const unsigned char* text, int64_t length) {
    const unsigned char* p = text;
    while (p < text + length && (*p == ' ' || *p == '\t')) ++p;
    return p < text + length && *p == '{';
}

LibraryVersion jsonLibrary() { return {"RapidJSON", RAPIDJSON_VERSION_STRING}; }

JsonLineReader::JsonLineReader()
    : copy_(new (std::nothrow) unsigned char[kLineChunkSize + 1]), escaped_(new (std::nothrow) unsigned char[kLineChunkSize]) {}
JsonLineReader::~JsonLineReader() = default;

bool JsonLineReader::read(const JsonMapping& mapping, const unsigned char* line, int64_t length, FieldSpans& spans) {
    if (!ready() || length > kLineChunkSize) return false;
    std::memcpy(copy_.get(), line, static_cast<size_t>(length));
    copy_[length] = 0;  // the reader's end; a zero byte inside the line ends it early, so the line is bad
    rapidjson::InsituStringStream stream(reinterpret_cast<char*>(copy_.get()));
    LineHandler handler(mapping, escaped_.get());
    rapidjson::Reader reader;
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    if (reader.Parse<kFlags>(stream, handler).IsError()) return false;
    handler.spans(spans);
    const int time = static_cast<int>(FieldKind::Time);
    if (spans.start[time]) {
        const int kind = static_cast<int>(timeKind(spans.start[time], spans.end[time]));
        spans.start[kind] = spans.start[time];
        spans.end[kind] = spans.end[time];
        if (kind != time) spans.start[time] = nullptr;
    }
    // An empty request is the request "-", as servers write it for a line that had none.
    const bool request = handler.found(FieldKind::Request) || handler.found(FieldKind::Path);
    auto has = [&](FieldKind kind) { return spans.start[static_cast<int>(kind)] != nullptr; };
    return has(FieldKind::Client) && request && has(FieldKind::Status) &&
           (has(FieldKind::Time) || has(FieldKind::IsoTime) || has(FieldKind::EpochTime) || has(FieldKind::LocalTime));
}

}  // namespace quarvex
