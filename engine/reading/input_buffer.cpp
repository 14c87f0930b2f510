#include "engine/reading/input_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/base/load_status.h"
#include "engine/reading/json_line.h"
#include "engine/reading/text_file.h"
#include "output/report_sink.h"

namespace quarvex {

namespace {

void readError(LoadStatus& status, const TextFile& file, const std::string& path) {
    addLine(status, " ");
    const std::string damage = file.damage();
    if (damage.empty()) {
        setMessage(status, LoadError::ReadFailed, "Read error on file \"%s\".", path.c_str());
    } else {
        setMessage(status, LoadError::ReadFailed, "File \"%s\" is damaged: %s (found at byte %lld of its compressed data).", path.c_str(),
                   damage.c_str(), static_cast<long long>(file.sourceBytes()));
    }
    addLine(status, status.message);
}

// The read failure of the log: of the file of the set that failed, or of the one file.
void readError(LoadStatus& status, const InputState& in) {
    if (in.set && in.set->failedFile()) readError(status, *in.set->failedFile(), in.set->failedPath());
    else readError(status, in.file, in.fileName);
}

// After the last read: a pipe, a compressed file or a set is as large as
// the data it held.
void finishReading(ReadingState& reading) {
    InputState& in = reading.input;
    if (in.set) {
        reading.fileSize = in.set->dataBytes();
        in.setEnd = in.set->endPlace();
    } else if (!in.file.sized()) reading.fileSize = in.file.bytesTaken();
    in.file.close();
}

// Marks the end of the valid data: a sentinel while more is to be read, the
// two end markers after the last read.
void markDataEnd(ReadingState& reading) {
    InputState& in = reading.input;
    if (in.moreToRead) {
        in.dataLimit = in.dataEnd - kRefillMargin;
        in.dataEnd[0] = kEndMarker;
    } else {
        in.dataEnd[0] = kEndMarker;
        in.dataEnd[1] = kEndMarker;
        in.dataLimit = in.dataEnd + 2;
        if (!in.fromPart) finishReading(reading);
    }
}

// Moves the progress with the bytes read, so that a file of few long lines
// shows it as well as one of many short ones.
void postProgress(LoadStatus& status, ReadingState& reading) { showProgress(status, reading, progressPercent(reading)); }

// Up to n bytes of the part in memory.
int64_t readPart(InputState& in, unsigned char* dst, int64_t n) {
    const int64_t got = std::min<int64_t>(n, in.partEnd - in.partNext);
    std::memcpy(dst, in.partNext, static_cast<size_t>(got));
    in.partNext += got;
    return got;
}

// Reads up to n bytes to dst from the part, the set or the file; -1 after a
// read error, whose message it sets.
int64_t readData(LoadStatus& status, ReadingState& reading, unsigned char* dst, int64_t n) {
    InputState& in = reading.input;
    if (n > in.remaining) n = in.remaining;
    int64_t consumed = 0;
    int64_t got;
    bool ended;
    if (in.fromPart) {
        got = consumed = n <= 0 ? 0 : readPart(in, dst, n);
        ended = in.partNext == in.partEnd;
    } else {
        got = n <= 0 ? 0 : in.set ? in.set->read(dst, n) : in.file.read(dst, n, &consumed);
        ended = in.set ? in.set->ended() : in.file.endMarkerSeen() || in.file.streamEnded();
    }
    // Nothing asked of a file read to its end (one read on from its last byte) is no failure.
    if (got < 0 || (got == 0 && !ended && n > 0)) {
        in.moreToRead = false;
        in.failedRead = true;
        if (!in.defersFailure) readError(status, in);
        return -1;
    }
    in.remaining -= consumed;
    if (!in.fromPart && got > 0) in.delivered += got;
    if (ended || in.remaining < 0) in.remaining = 0;
    in.moreToRead = in.remaining > 0;
    return got;
}

// Reads up to n bytes to buffer + k; sets the data end.
void readBlock(LoadStatus& status, ReadingState& reading, int64_t n, int64_t k) {
    InputState& in = reading.input;
    const int64_t got = readData(status, reading, in.buffer + k, n);
    in.dataEnd = in.buffer + k + std::max<int64_t>(got, 0);
    // After a failure the buffer stays terminated so nothing reads past the data.
    markDataEnd(reading);
    if (got >= 0 && !in.fromPart) postProgress(status, reading);
}

// Files a user opens by mistake, told by their first bytes. A log line starts
// with a host name or address; each signature holds a byte that none has
// (a control byte, one above 0x7E, "%", "!", "&"), GIF with its screen size.
struct Signature {
    const char* bytes;
    int length;
    const char* kind;
};

constexpr Signature kSignatures[] = {
    {"PK\x03\x04", 4, "a zip archive"},
    {"PK\x05\x06", 4, "a zip archive"},
    {"7z\xbc\xaf\x27\x1c", 6, "a 7-Zip archive"},
    {"Rar!\x1a\x07", 6, "a RAR archive"},
    {"\x89PNG\r\n\x1a\n", 8, "a PNG image"},
    {"\xff\xd8\xff", 3, "a JPEG image"},
    {"GIF87a", 6, "a GIF image"},
    {"GIF89a", 6, "a GIF image"},
    {"%PDF-", 5, "a PDF document"},
    {"\x7f" "ELF", 4, "a program"},
    {"\xff\xfe", 2, "UTF-16 text"},
    {"\xfe\xff", 2, "UTF-16 text"},
};
// A tar archive has no signature at its start: its first header names the
// format at this offset.
constexpr int kTarMagicOffset = 257;
constexpr char kTarMagic[] = "ustar";
constexpr int kTarHeadBytes = kTarMagicOffset + sizeof kTarMagic - 1;

bool isTextByte(unsigned char b) { return b >= 0x20 && b <= 0x7E; }

// The signature made of letters alone needs the bytes that follow it.
bool signatureHolds(const Signature& s, const unsigned char* head, int64_t length) {
    if (s.bytes[0] == 'G') {
        // The screen size: four bytes, of which the high ones are small.
        return length >= 10 && !std::all_of(head + 6, head + 10, isTextByte);
    }
    return true;
}

// What kind of file the first bytes show, or nullptr when they may begin a log.
const char* binaryKind(const unsigned char* head, int64_t length) {
    for (const Signature& s : kSignatures) {
        if (length < s.length || std::memcmp(head, s.bytes, static_cast<size_t>(s.length)) != 0) continue;
        if (signatureHolds(s, head, length)) return s.kind;
    }
    if (length >= kTarHeadBytes && std::memcmp(head + kTarMagicOffset, kTarMagic, sizeof kTarMagic - 1) == 0)
        return "a tar archive";
    return nullptr;
}

void setOpenFailureMessage(LoadStatus& status, const TextFile& file, const char* path) {
    switch (file.openFailure()) {
        case OpenFailure::Folder: setMessage(status, LoadError::NotALogFile, "\"%s\" is a folder, not a log file.", path); return;
        case OpenFailure::NotRegular: setMessage(status, LoadError::NotALogFile, "\"%s\" is a device or a pipe, not a log file.", path); return;
        case OpenFailure::NoPermission: setMessage(status, LoadError::NoPermission, "File \"%s\" cannot be read: permission denied.", path); return;
        case OpenFailure::Other:
            setMessage(status, LoadError::OpenFailed, "File \"%s\" cannot be opened: %s.", path, std::strerror(file.openError()));
            return;
        case OpenFailure::Missing:
        case OpenFailure::None: break;
    }
    setMessage(status, LoadError::FileMissing, "File \"%s\" does not exist.", path);
}

// A file that is not loaded: a blank line and the message on the report list.
void reportRefusal(LoadStatus& status) {
    addLine(status, " ");
    addLine(status, status.message);
}

// The data size the tables are made for before the data is read: a pipe or a
// compressed file tells its size only at its end.
int64_t sizeEstimate(const TextFile& file) {
    if (file.sized()) return file.size();
    return file.compressed() && file.size() > 0 ? file.size() * kCompressionRatioEstimate : kStreamSizeEstimate;
}

void shiftRegisters(ReadingState& reading, int64_t delta) {
    ScannerRegisters& scan = reading.scan;
    scan.prevStart -= delta;
    scan.prevEnd -= delta;
    scan.tokenStart -= delta;
    scan.tokenEnd -= delta;
    reading.input.lineStart -= delta;
}

}  // namespace

namespace {

// Opens one file of the log and refuses what is no log; true when it may be
// read. An empty file is refused only when it is the whole log.
bool openLogFile(LoadStatus& status, const InputState& in, TextFile& file, const char* path, bool alone) {
    file.inflateAhead(in.readThreads > 1);
    if (!file.openLog(path, in.streamsAllowed)) {
        setOpenFailureMessage(status, file, path);
        reportRefusal(status);
        return false;
    }
    unsigned char head[kTarHeadBytes] = {};
    const int64_t headLength = file.peek(head, kTarHeadBytes);
    if ((file.sized() && file.size() == 0) || headLength == 0) {
        if (!alone) return true;
        file.close();
        addLine(status, " ");
        setMessage(status, LoadError::FileEmpty, "File \"%s\" is empty.", path);
        addLine(status, status.message);
        return false;
    }
    if (headLength < 0) {
        readError(status, file, path);
        file.close();
        return false;
    }
    if (const char* kind = binaryKind(head, headLength)) {
        file.close();
        setMessage(status, LoadError::NotALogFile, "File \"%s\" is %s, not a log file.", path, kind);
        reportRefusal(status);
        return false;
    }
    if (std::all_of(head, head + headLength, [](unsigned char b) { return b == 0; }) && file.onlyZeroBytes()) {
        file.close();
        setMessage(status, LoadError::NotALogFile, "File \"%s\" holds nothing but zero bytes, not a log file.", path);
        reportRefusal(status);
        return false;
    }
    return true;
}

// JSON lines told from the first lines: the JSON preset that reads most of
// them, when one reads any.
bool jsonLinesFormat(const unsigned char* sample, int64_t length, bool whole, LogFormat& format) {
    if (!startsLikeJson(sample, length)) return false;
    const LogFormat* best = nullptr;
    int most = 0;
    for (const LogFormat& preset : jsonPresets()) {
        const int read = linesRead(preset, sample, length, whole);
        if (read <= most) continue;
        most = read;
        best = &preset;
    }
    if (best) format = *best;
    return best != nullptr;
}

// The line format of one file told from its first lines: the preset that
// reads most of them, or combined or Common with fields of its own after
// it when that reads more. `matching` gets the formats that read some of
// them. False on a read failure, whose message it sets.
bool detectFormat(LoadStatus& status, TextFile& file, const std::string& path, LogFormat& format,
                  std::string* matching) {
    std::unique_ptr<unsigned char[]> sample(new (std::nothrow) unsigned char[kDetectionBytes]);
    const int64_t length = sample ? file.peek(sample.get(), kDetectionBytes) : 0;
    if (length < 0) {
        readError(status, file, path);
        return false;
    }
    const bool whole = length < kDetectionBytes;
    const std::vector<int> matches = presetMatches(sample.get(), length, whole);
    const std::vector<LogFormat>& presets = presetFormats();
    auto noteMatching = [&](const std::string& name) {
        if (!matching) return;
        if (!matching->empty()) *matching += ", ";
        *matching += name;
    };
    for (size_t i = 0; i < presets.size(); ++i)
        if (matches[i] > 0) noteMatching(presets[i].name);
    if (w3cFormat(sample.get(), length, format) || jsonLinesFormat(sample.get(), length, whole, format)) {
        noteMatching(format.name);
        return true;
    }
    LogFormat extended;
    const int extendedLines = length > 0 && extendedFormat(sample.get(), length, extended)
                                  ? linesRead(extended, sample.get(), length, whole) : 0;
    if (extendedLines > 0) noteMatching(extended.name);
    format = detectedFormat(matches);
    if (extendedLines > *std::max_element(matches.begin(), matches.end())) format = std::move(extended);
    return true;
}

// The line format of every file: the one asked for, enforced, or each
// file's own. Notes which formats read some of the first lines of the first.
bool chooseFormats(LoadStatus& status, InputState& in, const std::vector<TextFile*>& files,
                   const std::vector<std::string>& paths, std::vector<LogFormat>& formats) {
    formats.assign(files.size(), LogFormat{});
    const bool named = !in.formatSetting.empty();
    for (size_t i = 0; i < (named ? 1 : files.size()); ++i) {
        if (!detectFormat(status, *files[i], paths[i], formats[i], i == 0 ? &in.matchingPresets : nullptr)) return false;
        if (i > 0) files[i]->park();
    }
    if (!named) return true;
    std::string error;
    LogFormat asked;
    if (makeLogFormat(in.formatSetting, asked, error)) {
        asked.enforced = true;
        // A W3C log's columns are its own: each file's first ones, where it has any.
        for (size_t i = 0; i < files.size(); ++i) {
            if (asked.w3c && i > 0 && !detectFormat(status, *files[i], paths[i], formats[i], nullptr)) return false;
            if (i > 0) files[i]->park();
            if (!asked.w3c || !formats[i].w3c) formats[i] = asked;
        }
        return true;
    }
    setMessage(status, LoadError::BadFormat, "Log format \"%s\" cannot be used: %s.", in.formatSetting.c_str(), error.c_str());
    reportRefusal(status);
    return false;
}

// The format the general report names: none for today's grammar, the one
// of every file, or each file's own after its name when they differ.
std::string formatsName(const std::vector<LogFormat>& formats, const std::vector<std::string>& paths) {
    const bool same = std::all_of(formats.begin(), formats.end(),
                                  [&](const LogFormat& f) { return f.name == formats[0].name; });
    if (same) return formats[0].combinedShape ? std::string() : formats[0].name;
    std::string names;
    for (size_t i = 0; i < formats.size(); ++i) names += (i > 0 ? ", " : "") + paths[i] + ": " + formats[i].name;
    return names;
}

// Several files or another line format: the lines come through a set.
bool startSet(LoadStatus& status, InputState& in, SiteTable& sites, bool keepOrigins,
              const std::vector<LogFormat>& formats, std::vector<std::unique_ptr<TextFile>>& others,
              const std::vector<std::string>& paths) {
    const bool siteFields = std::any_of(formats.begin(), formats.end(),
                                        [](const LogFormat& f) { return hasField(f, FieldKind::Site); });
    // An export of several files names each record's file and line in it.
    const bool origins = keepOrigins && !others.empty();
    clearSites(sites, siteFields, origins);
    in.set = std::make_unique<LogSet>(siteFields || origins ? &sites : nullptr, in.readThreads);
    bool added = in.set->add(&in.file, nullptr, in.fileName, formats[0]);
    for (size_t i = 0; i < others.size(); ++i) {
        TextFile* file = others[i].get();
        added = in.set->add(file, std::move(others[i]), paths[i + 1], formats[i + 1]) && added;
    }
    if (!added) {
        setMessage(status, LoadError::NoMemoryInput, "Not enough memory available for the input buffer.");
        addLine(status, status.message);
        return false;
    }
    in.formatName = formatsName(formats, paths);
    if (in.set->start()) return true;
    readError(status, in);
    return false;
}

std::string shownName(const std::string& path) { return path == "-" ? "the standard input" : "\"" + path + "\""; }

// The paths of the log, each file once: a file named twice (under any
// name) is read at its first place, with a note.
std::vector<std::string> distinctPaths(InputState& in, const char* path) {
    std::vector<std::string> paths{path};
    paths.insert(paths.end(), in.morePaths.begin(), in.morePaths.end());
    std::vector<FileIdentity> seen;
    std::vector<std::string> kept;
    for (const std::string& p : paths) {
        FileIdentity identity;
        const bool known = identityOf(p.c_str(), identity);
        const auto earlier = std::find(seen.begin(), seen.end(), identity);
        if (known && earlier != seen.end()) {
            const std::string& first = kept[static_cast<size_t>(earlier - seen.begin())];
            in.notes.push_back(shownName(p) + (p == first ? " is named twice" : " names the same file as " + shownName(first)) +
                               ": it is read once.");
            continue;
        }
        // A path that cannot be told keeps its place: its open says why.
        seen.push_back(known ? identity : FileIdentity{UINT64_MAX, seen.size()});
        kept.push_back(p);
    }
    return kept;
}

// The first line of a file's data, at most kCopyCheckBytes of it; empty
// when it has none or cannot be read.
std::string firstLine(TextFile& file) {
    char head[kCopyCheckBytes];
    const int64_t got = file.peek(reinterpret_cast<unsigned char*>(head), kCopyCheckBytes);
    const void* end = got > 0 ? std::memchr(head, '\n', static_cast<size_t>(got)) : nullptr;
    return end ? std::string(head, static_cast<size_t>(static_cast<const char*>(end) - head)) : std::string();
}

// A compressed file of the set whose first line is that of a plain one is
// likely its copy (access.log.1 and access.log.1.gz): both are read, with a note.
void noteCompressedCopies(InputState& in, const std::vector<TextFile*>& files, const std::vector<std::string>& paths) {
    std::vector<std::string> lines;
    for (TextFile* file : files) {
        lines.push_back(firstLine(*file));
        if (file != files.front()) file->park();
    }
    for (size_t c = 0; c < files.size(); ++c) {
        if (!files[c]->compressed() || lines[c].empty()) continue;
        for (size_t p = 0; p < files.size(); ++p) {
            if (files[p]->compressed() || lines[p] != lines[c]) continue;
            in.notes.push_back(shownName(paths[c]) + " begins with the lines of " + shownName(paths[p]) +
                               ": it may be a compressed copy; both are read.");
            break;
        }
    }
}

}  // namespace

void openInput(LoadStatus& status, ReadingState& reading, SiteTable& sites, bool keepOrigins, const char* path) {
    InputState& in = reading.input;
    in.fileName = path;
    in.formatName.clear();
    in.matchingPresets.clear();
    in.notes.clear();
    in.set.reset();
    in.defersFailure = in.failedRead = false;
    in.savesLinesAsRead = true;
    in.lineAsReadOffset = -1;
    in.delivered = 0;
    in.setEnd = {};
    clearSites(sites, false);
    const std::vector<std::string> paths = distinctPaths(in, path);
    in.fileCount = static_cast<int32_t>(paths.size());
    in.identity = {};
    identityOf(path, in.identity);
    if (!openLogFile(status, in, in.file, path, paths.size() == 1)) return;
    reading.fileSize = sizeEstimate(in.file);
    std::vector<std::unique_ptr<TextFile>> others;
    std::vector<TextFile*> files{&in.file};
    const std::vector<std::string> otherPaths(paths.begin() + 1, paths.end());
    for (const std::string& more : otherPaths) {
        others.push_back(std::make_unique<TextFile>());
        files.push_back(others.back().get());
        if (!openLogFile(status, in, *others.back(), more.c_str(), false)) {
            in.file.close();
            return;
        }
        reading.fileSize += sizeEstimate(*others.back());
        // Opened again when it is read: hundreds of files need not be open at once.
        others.back()->park();
    }
    if (files.size() > 1) noteCompressedCopies(in, files, paths);
    std::vector<LogFormat> formats;
    if (!chooseFormats(status, in, files, paths, formats) ||
        ((!others.empty() || !formats[0].combinedShape) &&
         !startSet(status, in, sites, keepOrigins, formats, others, paths))) {
        in.file.close();
        in.set.reset();
        return;
    }
    // One plain file of today's format is read as it always was.
    const bool plain = !in.set && in.file.sized();
    in.remaining = plain ? reading.fileSize : INT64_MAX;
    int64_t block = plain && reading.fileSize < kBlockSize ? reading.fileSize : kBlockSize;
    in.bufferSize = static_cast<int32_t>(block + kBufferSlack);
    in.storage = allocatePageBuffer(static_cast<size_t>(in.bufferSize) + kRunReadAhead);
    if (!in.storage) {
        in.file.close();
        setMessage(status, LoadError::NoMemoryInput, "Not enough memory available for the input buffer.");
        addLine(status, status.message);
        return;
    }
    in.buffer = in.storage.get();
    in.buffer[0] = '\n';
    in.bufferBase = -1;  // buffer + 1 is offset 0 of the data
    readBlock(status, reading, block, 1);
    in.lineStart = in.buffer + 1;
}

namespace {

// A buffer of one block; false when there is no memory for it (the load failed).
bool holdBlockBuffer(LoadStatus& status, InputState& in) {
    const int32_t bufferSize = kBlockSize + kBufferSlack;
    if (!in.storage || in.bufferSize != bufferSize) {
        in.storage = allocatePageBuffer(static_cast<size_t>(bufferSize) + kRunReadAhead);
        if (!in.storage) {
            setMessage(status, LoadError::NoMemoryInput, "Not enough memory available for the input buffer.");
            return false;
        }
        in.bufferSize = bufferSize;
    }
    return true;
}

// The buffer holds the data from delivered offset `offset` on: its first block.
void readFirstBlock(LoadStatus& status, ReadingState& reading, int64_t offset) {
    InputState& in = reading.input;
    in.buffer = in.storage.get();
    in.buffer[0] = '\n';
    in.bufferBase = offset - 1;
    in.previousLineStart = in.openedAt = nullptr;
    in.savesLinesAsRead = true;
    in.lineAsReadOffset = -1;
    readBlock(status, reading, kBlockSize, 1);
    in.lineStart = in.buffer + 1;
}

}  // namespace

void openPart(LoadStatus& status, ReadingState& reading, const unsigned char* data, int64_t size, int64_t offset) {
    InputState& in = reading.input;
    if (!holdBlockBuffer(status, in)) return;
    in.fromPart = true;
    in.partNext = data;
    in.partEnd = data + size;
    in.remaining = size;
    readFirstBlock(status, reading, offset);
}

bool readsOnePlainFile(const InputState& in) { return !in.set && in.file.sized() && !in.file.stream(); }

namespace {

// Opens the log's file at `path` again at byte `offset`; false, the load
// failed, when it cannot, or another file is in the place of `identity`.
bool reopenAt(LoadStatus& status, TextFile& file, const std::string& path, const FileIdentity& identity,
              int64_t offset) {
    if (!file.openLog(path.c_str(), false)) {
        setOpenFailureMessage(status, file, path.c_str());
        reportRefusal(status);
        return false;
    }
    // A log rotated meanwhile is another file: the next load reads it.
    FileIdentity now;
    if (!identityOf(path.c_str(), now) || !(now == identity)) {
        setMessage(status, LoadError::ReadFailed, "File \"%s\" was replaced while it was read.", path.c_str());
        reportRefusal(status);
        return false;
    }
    if (!file.seekTo(offset)) {
        readError(status, file, path);
        return false;
    }
    return true;
}

// The set made again of the file the place names, read on from its place;
// false, the load failed, when it cannot.
bool continueSet(LoadStatus& status, InputState& in, const ReadingPlace& from) {
    const SetPlace& place = from.set;
    const LogFormat format = in.set->startFormat(place.member);
    const std::string path = in.set->path(place.member);
    SiteTable* sites = in.set->sites();
    in.set.reset();
    // The first file is the input's own; another is the set's.
    auto owned = place.member == 0 ? nullptr : std::make_unique<TextFile>();
    TextFile* file = owned ? owned.get() : &in.file;
    if (!reopenAt(status, *file, path, place.identity, from.fileOffset)) return false;
    in.set = std::make_unique<LogSet>(sites, in.readThreads);
    if (!in.set->add(file, std::move(owned), path, format)) {
        setMessage(status, LoadError::NoMemoryInput, "Not enough memory available for the input buffer.");
        return false;
    }
    in.set->continueFrom(place, from.dataOffset);
    if (in.set->start()) return true;
    readError(status, in);
    return false;
}

}  // namespace

void readFrom(LoadStatus& status, ReadingState& reading, const ReadingPlace& from, int64_t end) {
    InputState& in = reading.input;
    if (in.set) {
        if (!continueSet(status, in, from)) return;
        in.remaining = INT64_MAX;
    } else {
        if (!reopenAt(status, in.file, in.fileName, in.identity, from.fileOffset)) return;
        if (end < 0) end = reading.fileSize;
        in.file.endAt(end);
        in.remaining = end - from.fileOffset;
    }
    if (!holdBlockBuffer(status, in)) return;
    in.fromPart = false;
    in.delivered = from.dataOffset;
    readFirstBlock(status, reading, from.dataOffset);
}

int64_t readLogData(LoadStatus& status, ReadingState& reading, unsigned char* dst, int64_t n) {
    const int64_t got = readData(status, reading, dst, n);
    if (got < 0) return got;
    if (!reading.input.moreToRead) finishReading(reading);
    return got;
}

void sayReadFailure(LoadStatus& status, ReadingState& reading) {
    InputState& in = reading.input;
    in.defersFailure = false;
    if (in.failedRead && !failed(status)) readError(status, in);
}

void showProgress(LoadStatus& status, ReadingState& reading, int position) {
    InputState& in = reading.input;
    // Posted when it moves on: a load read again from the start on one
    // thread shows no step back.
    if (position <= in.progress) return;
    in.progress = position;
    status.sink->setProgress(position);
}

void refillFrom(LoadStatus& status, ReadingState& reading, unsigned char* keepFrom) {
    InputState& in = reading.input;
    int64_t keep = in.dataEnd - keepFrom;
    int64_t delta = keepFrom - in.buffer;
    std::memmove(in.buffer, keepFrom, static_cast<size_t>(keep));
    in.bufferBase += delta;
    shiftRegisters(reading, delta);
    readBlock(status, reading, kBlockSize - keep, keep);
}

void dropLineFrom(LoadStatus& status, ReadingState& reading, unsigned char* cut, unsigned char* from) {
    InputState& in = reading.input;
    for (;;) {
        auto* newline = static_cast<unsigned char*>(std::memchr(from, '\n', static_cast<size_t>(in.dataEnd - from)));
        if (newline || !in.moreToRead) {
            unsigned char* end = newline ? newline : in.dataEnd;
            // The dropped bytes still count as scanned: later offsets move up.
            int64_t dropped = end - cut;
            int64_t tail = in.dataEnd - end + (in.moreToRead ? 1 : 2);
            std::memmove(cut, end, static_cast<size_t>(tail));
            in.dataEnd -= dropped;
            in.bufferBase += dropped;
            in.dataLimit = in.moreToRead ? in.dataEnd - kRefillMargin : in.dataEnd + 2;
            return;
        }
        // No line end in the buffer yet: discard everything after the cut and read on.
        in.bufferBase += in.dataEnd - cut;
        in.dataEnd = cut;
        from = cut;
        readBlock(status, reading, kBlockSize - (cut - in.buffer), cut - in.buffer);
        if (failed(status)) return;
    }
}

int progressPercent(const ReadingState& reading) {
    const InputState& in = reading.input;
    if (in.set) {
        const int64_t size = in.set->sourceSize();
        return size > 0 ? static_cast<int>(in.set->sourceBytes() * 101 / size) : 0;
    }
    // 64-bit products: a byte count times 101 stays far inside the range for any file.
    if (in.file.sized()) return reading.fileSize > 0 ? static_cast<int>((reading.fileSize - in.remaining) * 101 / reading.fileSize) : 0;
    return in.file.size() > 0 ? static_cast<int>(in.file.sourceBytes() * 101 / in.file.size()) : 0;
}

namespace {

// The end of the line from `start` as far as it is shown: its line end, the
// data's end or kBadLineShown bytes on.
const unsigned char* shownLineEnd(const InputState& in, const unsigned char* start) {
    const unsigned char* end = start;
    while (end < in.dataEnd && *end != '\n' && end - start < kBadLineShown) ++end;
    return end;
}

}  // namespace

void saveLineAsRead(InputState& in, const unsigned char* at) {
    if (!in.savesLinesAsRead || at < in.buffer || at >= in.dataEnd) return;
    // The record's line: the current one, or the one before when the
    // record's line end has been scanned already.
    const unsigned char* start = in.lineStart <= at ? in.lineStart : in.previousLineStart;
    if (!start) return;
    if (*start == kUnreadLineMark) ++start;
    const int64_t offset = inputOffset(in, start);
    if (offset == in.lineAsReadOffset) return;
    const unsigned char* end = shownLineEnd(in, start);
    std::memcpy(in.lineAsRead, start, static_cast<size_t>(end - start));
    in.lineAsReadLength = static_cast<int32_t>(end - start);
    in.lineAsReadOffset = offset;
}

std::string lineAsRead(const InputState& in, const unsigned char* start) {
    const bool saved = inputOffset(in, start) == in.lineAsReadOffset;
    const unsigned char* from = saved ? in.lineAsRead : start;
    const unsigned char* end = saved ? in.lineAsRead + in.lineAsReadLength : shownLineEnd(in, start);
    std::string line(reinterpret_cast<const char*>(from), static_cast<size_t>(end - from));
    // The "[" the client actions put in to open the user field: the byte it replaced.
    const int64_t opened = in.openedAt ? in.openedAt - start : -1;
    if (opened >= 0 && opened < static_cast<int64_t>(line.size()) && line[static_cast<size_t>(opened)] == '[')
        line[static_cast<size_t>(opened)] = static_cast<char>(in.openedByte);
    return line;
}

void releaseInput(ReadingState& reading) {
    InputState& in = reading.input;
    in.set.reset();
    in.file.close();
    in.storage.reset();
    in.buffer = in.dataEnd = in.dataLimit = in.lineStart = nullptr;
}

}  // namespace quarvex
