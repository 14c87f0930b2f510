#include "engine/filter_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/filter_mark.h"
#include "engine/load_state.h"
#include "engine/symbol_table.h"
#include "engine/text_file.h"

namespace quarvex {

namespace {

// A filter list file larger than this is no file the writer made: it is left alone.
constexpr int64_t kLargestFileRead = int64_t{1} << 30;

// The lines of a filter list file as the reader sees them: the data ends at
// the first 0x1A, a carriage return before a line feed is dropped. Empty
// lines are left out.
std::vector<std::string> linesOf(const std::string& raw) {
    std::vector<std::string> lines;
    std::string line;
    const size_t end = std::min(raw.find(static_cast<char>(kEndMarker)), raw.size());
    for (size_t i = 0; i < end; ++i) {
        const char c = raw[i];
        if (c == '\r' && i + 1 < end && raw[i + 1] == '\n') continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

enum class OldFile { Missing, Read, Untouchable };

// What the folder holds under the file's name. A regular file, also one
// behind a symbolic link, is read whole into `raw`; a folder, a device, a
// pipe or a file that cannot be read is untouchable. A link that leads
// nowhere counts as missing: replacing it loses nothing.
OldFile readOldFile(const std::string& path, std::string& raw) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) return OldFile::Untouchable;
        struct stat link {};
        return (::lstat(path.c_str(), &link) == 0 && !S_ISLNK(link.st_mode)) ? OldFile::Untouchable
                                                                             : OldFile::Missing;
    }
    if (!S_ISREG(info.st_mode) || info.st_size > kLargestFileRead) return OldFile::Untouchable;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return OldFile::Untouchable;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestFileRead) {
        ::close(fd);
        return OldFile::Untouchable;
    }
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[kRawChunkSize]);
    bool ok = chunk != nullptr;
    while (ok) {
        ssize_t n = ::read(fd, chunk.get(), kRawChunkSize);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (static_cast<int64_t>(raw.size()) + n > kLargestFileRead) ok = false;
        else raw.append(chunk.get(), static_cast<size_t>(n));
    }
    ::close(fd);
    return ok ? OldFile::Read : OldFile::Untouchable;
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Replaces the file by `text` through a temporary file of the same folder;
// a failure at any step leaves the old file as it was.
void replaceFile(const std::string& path, const std::string& text) {
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return;
    bool written = writeAll(fd, text) && fsync(fd) == 0;
    written = ::fchmod(fd, S_IRUSR | S_IRGRP | S_IROTH) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) ::unlink(temp.c_str());
}

}  // namespace

std::string filterFilePath(const std::string& logPath) {
    size_t slash = logPath.rfind('/');
    if (slash == std::string::npos) return kFilterFileName;
    return logPath.substr(0, slash + 1) + kFilterFileName;
}

void readFilterFile(LoadState& state, const char* logPath) {
    FilterFileState& filter = state.filterFile;
    filter.path = filterFilePath(logPath);
    filter.read = true;
    TextFile file;
    if (!file.open(filter.path.c_str()) || file.size() == 0 || file.size() > kLargestFileRead) return;
    const int64_t size = file.size();
    std::unique_ptr<unsigned char[]> text(new (std::nothrow) unsigned char[static_cast<size_t>(size) + kBufferSlack]);
    if (!text) return;
    int64_t n = file.read(text.get(), size);
    file.close();
    if (n <= 0) return;
    const unsigned char* p = text.get();
    const unsigned char* end = p + n;
    for (; p < end; ++p) {
        const unsigned char* lineEnd = static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!lineEnd) lineEnd = end;
        const unsigned char* lineStart = p;
        p = lineEnd;
        // A name holding a zero byte cannot be any symbol's name.
        if (lineEnd == lineStart || std::memchr(lineStart, 0, static_cast<size_t>(lineEnd - lineStart))) continue;
        int32_t s = lookup(state, lineStart, lineEnd);
        if (s < 0) {
            if (!roomForName(state.symbols, lineEnd - lineStart)) {
                // More names than the table holds: this load takes the first
                // ones and never writes the file, which keeps all of them.
                filter.read = false;
                return;
            }
            s = intern(state, lineStart, lineEnd);
            if (failed(state)) return;
        }
        // The grammar symbols name no item: such a line is kept in the file, not marked.
        if (s >= kGrammarSymbols) symbolAt(state, s).count = kNegativeZero;
    }
}

void writeFilterFile(LoadState& state) {
    FilterFileState& filter = state.filterFile;
    if (!filter.read || !state.symbols.entries) return;

    std::string raw;
    const OldFile old = readOldFile(filter.path, raw);
    if (old == OldFile::Untouchable) return;
    const std::vector<std::string> oldLines = linesOf(raw);

    std::set<std::string> names;
    std::string text;
    auto add = [&](const std::string& name) {
        if (!names.insert(name).second) return;
        text += name;
        text += "\r\n";
    };
    for (int32_t n = kGrammarSymbols; n < state.symbols.symbolCount; ++n) {
        const Symbol& symbol = symbolAt(state, n);
        if (isMarked(symbol.count)) add(symbol.name);
    }
    // Lines of the old file that this load holds no item for stay: lines that
    // are no name, names another program added meanwhile.
    for (const std::string& line : oldLines) {
        const auto* start = reinterpret_cast<const unsigned char*>(line.data());
        const int32_t s = line.find('\0') == std::string::npos ? lookup(state, start, start + line.size()) : -1;
        if (s < kGrammarSymbols) add(line);
    }
    // Nothing changed: the file stays as it is, byte for byte.
    if (old == OldFile::Read && names == std::set<std::string>(oldLines.begin(), oldLines.end())) return;
    // What follows an end marker is no part of the list, but it is kept.
    if (const size_t marker = raw.find(static_cast<char>(kEndMarker)); marker != std::string::npos)
        text.append(raw, marker);
    replaceFile(filter.path, text);
}

}  // namespace quarvex
