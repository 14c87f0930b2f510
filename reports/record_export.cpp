#include "reports/record_export.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/limits.h"
#include "engine/base/safe_files.h"
#include "engine/tables/symbol_table.h"
#include "output/csv_writer.h"
#include "output/utf8.h"
#include "reports/history_walk.h"
#include "reports/item_kinds.h"
#include "reports/parallel_walk.h"
#include "reports/period.h"
#include "reports/reference_tables.h"
#include "reports/visits.h"

namespace quarvex {

// New columns go at the end, so that a table made for an earlier export still loads.
const char* const kRecordColumns[] = {
    "time",   "client",  "numeric", "domain", "top_level", "country",  "user",  "method", "path",
    "file_type", "protocol", "status", "size", "referrer", "search", "agent", "line", "site",
    "query",  "referrer_url", "browser", "system", "robot", "date", "hour", "log_file", "escaped",
    "visit", "robot_class"};
const int kRecordColumnCount = static_cast<int>(std::size(kRecordColumns));
static_assert(std::size(kRecordColumns) <= kRecordColumnLimit);

RecordFormat recordFormatOf(std::string_view path) {
    const auto endsWith = [&](std::string_view suffix) {
        if (path.size() < suffix.size()) return false;
        const std::string_view tail = path.substr(path.size() - suffix.size());
        for (size_t i = 0; i < suffix.size(); ++i)
            if ((tail[i] | 0x20) != suffix[i]) return false;
        return true;
    };
    return endsWith(".jsonl") || endsWith(".ndjson") ? RecordFormat::JsonLines : RecordFormat::Csv;
}

bool appendExportText(std::string& out, std::string_view text, bool escape) {
    for (size_t i = 0; i < text.size();) {
        // A run of ASCII goes as it is (but for a backslash when escaping).
        size_t run = i;
        while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80 && !(escape && text[run] == '\\')) ++run;
        out.append(text.data() + i, run - i);
        if ((i = run) == text.size()) break;
        const size_t length = utf8Length(text, i);
        if (length > 0 && text[i] != '\\') {
            out.append(text.data() + i, length);
            i += length;
            continue;
        }
        if (!escape) return false;
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
        out += hex;
        ++i;
    }
    return true;
}

namespace {

// Writes one record's row; the time's day is found once per run of one date.
class RowWriter {
public:
    RowWriter(const EngineState& state, RecordFormat format, const std::vector<std::string>& files)
        : state_(state), format_(format), files_(files) {
        for (int c = 0; c < kRecordColumnCount; ++c)
            keys_[c] = std::string(c == 0 ? "{\"" : ",\"") + kRecordColumns[c] + "\":";
        const char special = format_ == RecordFormat::Csv ? ',' : '\\';
        for (int escape = 0; escape < 2; ++escape)
            for (int c = 0x20; c <= 0x7E; ++c)
                plain_[escape][c] = c != '"' && c != special && !(escape && c == '\\');
    }

    // The row of record number `ordinal`, whose time is item `timeItem`.
    void write(std::string& out, const WalkRecord& r, int32_t timeItem, int32_t ordinal) {
        const size_t start = out.size();
        if (writeFields(out, r, timeItem, ordinal, false)) return;
        // A field that is not UTF-8: the row again, its bytes escaped.
        out.resize(start);
        writeFields(out, r, timeItem, ordinal, true);
    }

private:
    bool writeFields(std::string& out, const WalkRecord& r, int32_t timeItem, int32_t ordinal, bool escape) {
        out_ = &out;
        escape_ = escape;
        valid_ = true;
        column_ = 0;
        const RecordNote* note = noteOf(state_.notes, ordinal);
        dayOf(r.date);
        text(timeText(r, timeItem, note));
        symbol(r.client);
        number(isReal(state_, r.client) && symbolAt(state_, r.client).kind == kAddress ? 1 : 0);
        symbol(r.domain);
        symbol(r.topLevel);
        const bool isCountry = r.topLevel > 0 && symbolAt(state_, r.topLevel).kind == kCountry;
        optionalText(isCountry ? describeSymbol(kCountry, r.topLevel, symbolAt(state_, r.topLevel).name) : nullptr);
        if (isReal(state_, r.user)) text(undecoratedName(kUserName, symbolAt(state_, r.user).name));
        else none();
        noteText(note ? note->method : 0);
        const std::string_view site = siteOf(state_.sites, ordinal);
        path(r.file, site);
        symbol(r.fileType);
        noteText(note ? note->protocol : 0);
        status(r.code);
        if (r.size > 0 && isReal(state_, r.size)) number(sizeOf(state_, r.size));
        else none();
        symbol(r.source);
        symbol(r.search);
        symbol(r.agent);
        if (note) number(note->line);
        else none();
        if (!site.empty()) text(site);
        else none();
        noteText(note ? note->query : 0);
        noteText(note ? note->referrer : 0);
        symbol(r.browser);
        symbol(r.system);
        symbol(r.robot);
        text(std::string_view(day_, kIsoDateLength));
        number(symbolAt(state_, r.hour).link);
        if (note && static_cast<size_t>(note->file) < files_.size()) text(files_[static_cast<size_t>(note->file)]);
        else none();
        number(escape ? 1 : 0);
        // Visits are numbered from 1 in the order of their first records; a hidden record has none.
        const int32_t visit = visitOfRecord(state_, ordinal);
        if (visit != kNoVisit) number(int64_t{visit} + 1);
        else none();
        optionalText(r.robotClass != RobotClass::None ? kRobotClassNames[static_cast<int>(r.robotClass)].word : nullptr);
        *out_ += format_ == RecordFormat::Csv ? "\r\n" : "}\n";
        return valid_;
    }

    void startField() {
        const bool first = column_++ == 0;
        if (format_ == RecordFormat::Csv) {
            if (!first) *out_ += ',';
            return;
        }
        *out_ += keys_[column_ - 1];
    }

    void text(std::string_view value) {
        startField();
        if (plain(value)) {
            if (format_ == RecordFormat::Csv) {
                *out_ += value;
                return;
            }
            *out_ += '"';
            *out_ += value;
            *out_ += '"';
            return;
        }
        scratch_.clear();
        if (!appendExportText(scratch_, value, escape_)) valid_ = false;
        if (format_ == RecordFormat::Csv) appendCsvField(*out_, scratch_);
        else appendJsonText(scratch_);
    }

    // Printable ASCII that neither format quotes or escapes, as most log fields are.
    bool plain(std::string_view value) const {
        const bool* plain = plain_[escape_ ? 1 : 0];
        for (char c : value)
            if (!plain[static_cast<unsigned char>(c)]) return false;
        return true;
    }

    // JSON of text that is valid UTF-8 already: only quotes, backslashes and controls escaped.
    void appendJsonText(std::string_view value) {
        *out_ += '"';
        for (size_t i = 0; i < value.size();) {
            size_t run = i;
            while (run < value.size() && !needsJsonEscape(static_cast<unsigned char>(value[run]))) ++run;
            out_->append(value.data() + i, run - i);
            if ((i = run) == value.size()) break;
            const auto byte = static_cast<unsigned char>(value[i++]);
            if (byte == '"' || byte == '\\') {
                *out_ += '\\';
                *out_ += static_cast<char>(byte);
            } else {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                *out_ += escape;
            }
        }
        *out_ += '"';
    }

    static bool needsJsonEscape(unsigned char byte) { return byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\'; }

    void number(int64_t value) {
        startField();
        char digits[24];
        const auto done = std::to_chars(digits, digits + sizeof digits, value);
        out_->append(digits, done.ptr);
    }

    // A field the record does not have: empty in CSV, null in JSON.
    void none() {
        startField();
        if (format_ == RecordFormat::JsonLines) *out_ += "null";
    }

    void optionalText(const char* value) {
        if (value) text(value);
        else none();
    }

    // The file of a log of several sites is named by its site, which has a
    // column of its own: the path column holds the path alone.
    void path(int32_t file, std::string_view site) {
        const char* name = isReal(state_, file) ? symbolAt(state_, file).name : "";
        const bool named = !site.empty() && std::strncmp(name, site.data(), site.size()) == 0 && name[site.size()] == '/';
        symbol(file, named ? site.size() : 0);
    }

    // The name of symbol `s` from its character `skip` on.
    void symbol(int32_t s, size_t skip = 0) {
        cached(s, [&] {
            if (isReal(state_, s)) text(symbolAt(state_, s).name + skip);
            else none();
        });
    }

    void noteText(int32_t index) {
        cached(index, [&] {
            if (index != 0) text(state_.notes.texts.text(index));
            else none();
        });
    }

    // The field of `key` (a symbol or a note text, 0 for none) as `write`
    // writes it, or as it was last written in this column for that key:
    // records come in runs of one visitor, whose fields repeat.
    template <class Write>
    void cached(int32_t key, Write write) {
        ColumnCache& cache = cache_[column_];
        if (cache.key == key && cache.escape == escape_ && cache.known) {
            *out_ += cache.text;
            ++column_;
            return;
        }
        const size_t start = out_->size();
        write();
        // A field that made the row invalid is written again with the row.
        cache.known = valid_;
        cache.key = key;
        cache.escape = escape_;
        cache.text.assign(*out_, start, std::string::npos);
    }

    // A number in both formats when the code is one, as status codes are.
    void status(int32_t code) {
        if (!isReal(state_, code)) return none();
        const std::string_view name = symbolAt(state_, code).name;
        const bool digits = !name.empty() && name.size() < 10 &&
                            name.find_first_not_of("0123456789") == std::string_view::npos;
        if (!digits) return text(name);
        startField();
        *out_ += name;
    }

    void dayOf(int32_t date) {
        if (date == lastDate_) return;
        lastDate_ = date;
        dayStart_ = int64_t{logDateDay(symbolAt(state_, date).name)} * kSecondsPerDay;
        formatPeriodBound(dayStart_, day_, kBoundTextSize);
    }

    // The record's time on the log's clock, with the zone of its line when that was kept.
    std::string_view timeText(const WalkRecord& r, int32_t timeItem, const RecordNote* note) {
        char* at = time_;
        std::memcpy(at, day_, kIsoDateLength);
        at += kIsoDateLength;
        const int32_t seconds = symbolAt(state_, timeItem).link;
        *at++ = 'T';
        at = twoDigits(at, symbolAt(state_, r.hour).link);
        *at++ = ':';
        at = twoDigits(at, seconds / 60);
        *at++ = ':';
        at = twoDigits(at, seconds % 60);
        if (note && note->zoneMinutes != kNoZone) {
            const int minutes = note->zoneMinutes < 0 ? -note->zoneMinutes : note->zoneMinutes;
            *at++ = note->zoneMinutes < 0 ? '-' : '+';
            at = twoDigits(at, minutes / 60);
            *at++ = ':';
            at = twoDigits(at, minutes % 60);
        }
        return {time_, static_cast<size_t>(at - time_)};
    }

    static char* twoDigits(char* at, int value) {
        *at++ = static_cast<char>('0' + value / 10 % 10);
        *at++ = static_cast<char>('0' + value % 10);
        return at;
    }

    struct ColumnCache {
        int32_t key = 0;
        bool escape = false, known = false;
        std::string text;  // with the separator before it
    };

    const EngineState& state_;
    RecordFormat format_;
    ColumnCache cache_[kRecordColumnLimit];
    // Each column's key as a JSON row writes it before the value: {"time": and ,"client":
    std::string keys_[kRecordColumnLimit];
    const std::vector<std::string>& files_;
    std::string* out_ = nullptr;
    std::string scratch_;
    bool escape_ = false, valid_ = true;
    int column_ = 0;
    int32_t lastDate_ = 0;
    int64_t dayStart_ = 0;
    char day_[kBoundTextSize] = {};
    char time_[kIsoTimeTextSize] = {};
    // By escaping or not, the bytes plain() lets through.
    bool plain_[2][UCHAR_MAX + 1] = {};
};

// The history cut into chunks of the state's exportChunkRecords records each,
// every chunk with the state the walk from the first item has at its start,
// so that any thread can walk and format it. The walk's parts find the
// chunks' starts on their threads.
std::vector<WalkPart> chunksOfHistory(EngineState& state) {
    const std::vector<WalkPart> parts = partsOfHistory(state);
    std::vector<std::vector<WalkPart>> found(parts.size());
    std::atomic<bool> failed{false};
    const int32_t chunkRecords = std::max(state.exportChunkRecords, 1);
    runParts(parts.size(), [&](size_t k) {
        std::vector<WalkPart>& chunks = found[k];
        int32_t records = 0;
        try {
            chunks.push_back(parts[k]);
            walkPart(state, parts[k], [&](const WalkRecord& record, uint8_t hidden, const WalkPoint& point) {
                if (++records < chunkRecords || point.index + 1 >= parts[k].end) return;
                records = 0;
                chunks.back().end = point.index + 1;
                chunks.push_back(WalkPart{point.index + 1, parts[k].end, record, hidden, point.phrase, point.number + 1});
            });
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    });
    if (failed) throw std::bad_alloc();
    std::vector<WalkPart> chunks;
    for (const std::vector<WalkPart>& part : found) chunks.insert(chunks.end(), part.begin(), part.end());
    return chunks;
}

// The export's threads: each takes the next chunk and formats its rows into
// a text of its own, then takes the chunk's turn, in the chunks' order. Into
// a regular file the turn gives the chunk its place after the chunks before
// it, and the text is written there while later chunks take their turns, so
// that the file is written from every thread; into a stream (a pipe, a
// device, a file opened to append) the text is written in its turn. Either
// way the bytes are those of one thread, and one chunk's text a thread is
// all the text held.
struct Exporter {
    const EngineState& state;
    RecordFormat format;
    std::FILE* out;
    std::vector<std::string> files;
    std::vector<WalkPart> chunks;
    // The regular file's descriptor, -1 for a stream; where the chunks begin in it.
    int fd = -1;
    off_t start = 0;
    std::atomic<size_t> nextChunk{0};
    // The chunk whose turn it is, and the bytes of the chunks before it (changed in a turn only).
    std::atomic<size_t> turn{0};
    off_t placed = 0;
    std::atomic<bool> ok{true};
    std::atomic<bool> outOfMemory{false};
    std::atomic<int> writeError{0};
};

// The first failure stops every later write; its error number is the
// failing thread's, which the caller reads from here.
void failWrite(Exporter& e, int error) {
    if (e.ok.exchange(false)) e.writeError = error;
}

void waitForTurn(Exporter& e, size_t chunk) {
    for (size_t turn = e.turn.load(); turn != chunk; turn = e.turn.load()) e.turn.wait(turn);
}

// The chunk's turn: its place in the file, or its text written to the
// stream. Every chunk takes its turn, written or not, so that no thread
// waits for a turn that will not come. Returns the text's place, -1 when
// it is written already.
off_t takeTurn(Exporter& e, size_t chunk, const std::string& text) {
    waitForTurn(e, chunk);
    off_t at = -1;
    if (e.fd >= 0) {
        at = e.start + e.placed;
        e.placed += static_cast<off_t>(text.size());
    } else if (e.ok && std::fwrite(text.data(), 1, text.size(), e.out) != text.size()) {
        failWrite(e, errno);
    }
    e.turn.store(chunk + 1);
    e.turn.notify_all();
    return at;
}

// Writes a text at its place while the next chunks are formatted, and has
// the system start putting it on the disk, so that the file's flush at the
// end does not wait for all of it.
void writeAtPlace(Exporter& e, const std::string& text, off_t at) {
    if (!e.ok) return;
    if (const int error = writeWholeAt(e.fd, text, at)) return failWrite(e, error);
    ::sync_file_range(e.fd, at, static_cast<off_t>(text.size()), SYNC_FILE_RANGE_WRITE);
}

// Runs on a thread of its own: a text that cannot grow is told to the
// export's end, never thrown past the thread. Only the robots of the
// classes hidden leave the export, as they leave the reports.
void exportChunks(Exporter& e) {
    std::optional<RowWriter> writer;
    std::string text;
    const int32_t* items = e.state.history.items;
    const uint8_t hiddenClasses = e.state.hideRobots;
    for (size_t index = e.nextChunk++; index < e.chunks.size(); index = e.nextChunk++) {
        text.clear();
        if (e.ok) {
            try {
                if (!writer) writer.emplace(e.state, e.format, e.files);
                walkPart(e.state, e.chunks[index], [&](const WalkRecord& record, uint8_t, const WalkPoint& point) {
                    if (!holdsClass(hiddenClasses, record.robotClass))
                        writer->write(text, record, items[point.index], point.number);
                });
            } catch (const std::bad_alloc&) {
                e.outOfMemory = true;
                e.ok = false;
            }
        }
        const off_t at = takeTurn(e, index, text);
        if (at >= 0) writeAtPlace(e, text, at);
    }
}

// The descriptor of `out` (flushed) when it is a regular file written at
// its position, whose chunks can then be written at their places; -1 for a
// pipe, a device, a file opened to append or a stream of no file.
int regularFileOf(std::FILE* out, off_t& position) {
    const int fd = ::fileno(out);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_APPEND) != 0) return -1;
    position = ::lseek(fd, 0, SEEK_CUR);
    return position >= 0 ? fd : -1;
}

std::string headerRow() {
    std::string header;
    for (int c = 0; c < kRecordColumnCount; ++c) {
        if (c) header += ',';
        header += kRecordColumns[c];
    }
    return header + "\r\n";
}

// The export proper; a failed allocation on this thread is thrown to the caller.
bool exportAll(EngineState& state, RecordFormat format, std::FILE* out) {
    if (!ensureRecordVisits(state)) {
        errno = ENOMEM;
        return false;
    }
    Exporter exporter{state, format, out, {state.input.fileName}, chunksOfHistory(state)};
    for (const std::string& path : state.input.morePaths) exporter.files.push_back(path);
    if (format == RecordFormat::Csv) {
        const std::string header = headerRow();
        exporter.ok = std::fwrite(header.data(), 1, header.size(), out) == header.size();
    }
    if (exporter.ok && std::fflush(out) != 0) failWrite(exporter, errno);
    exporter.fd = exporter.ok ? regularFileOf(out, exporter.start) : -1;
    const size_t threads = std::min(exporter.chunks.size(), static_cast<size_t>(walkThreads(state)));
    runParts(threads, [&](size_t) { exportChunks(exporter); });
    if (exporter.outOfMemory) {
        errno = ENOMEM;
        return false;
    }
    if (exporter.writeError != 0) errno = exporter.writeError;
    // The file's position after the export, as writing it in order leaves it.
    if (exporter.ok && exporter.fd >= 0 && ::lseek(exporter.fd, exporter.start + exporter.placed, SEEK_SET) < 0)
        return false;
    return exporter.ok && std::fflush(out) == 0;
}

}  // namespace

bool exportRecords(EngineState& state, RecordFormat format, std::FILE* out) {
    if (!walkable(state)) return false;
    bool written = false;
    try {
        written = exportAll(state, format, out);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
    }
    // The visit of each record is made for the export alone.
    const int error = errno;
    forgetRecordVisits(state);
    errno = error;
    return written;
}

}  // namespace quarvex
