#include "engine/filter_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/symbol_table.h"
#include "engine/text_file.h"

namespace quarvex {

std::string filterFilePath(const std::string& logPath) {
    size_t slash = logPath.rfind('/');
    if (slash == std::string::npos) return kFilterFileName;
    return logPath.substr(0, slash + 1) + kFilterFileName;
}

void readFilterFile(EngineState& state, const char* logPath) {
    FilterFileState& filter = state.filterFile;
    filter.path = filterFilePath(logPath);
    filter.read = true;
    TextFile file;
    if (!file.open(filter.path.c_str()) || file.size() == 0) return;
    std::vector<unsigned char> text(static_cast<size_t>(file.size()) + kBufferSlack);
    int64_t n = file.read(text.data(), file.size());
    file.close();
    if (n <= 0) return;
    const unsigned char* p = text.data();
    const unsigned char* end = p + n;
    while (p < end) {
        const unsigned char* lineEnd = static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!lineEnd) lineEnd = end;
        // A name holding a NUL byte cannot be any symbol's name.
        if (lineEnd > p && !std::memchr(p, 0, static_cast<size_t>(lineEnd - p))) {
            int32_t s = intern(state, p, lineEnd);
            if (failed(state)) return;
            symbolAt(state, s).count = kNegativeZero;
        }
        p = lineEnd + 1;
    }
}

namespace {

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

}  // namespace

void writeFilterFile(EngineState& state) {
    FilterFileState& filter = state.filterFile;
    if (!filter.read || !state.symbols.entries) return;
    std::string text;
    for (int32_t n = 0; n < state.symbols.symbolCount; ++n) {
        const Symbol& symbol = symbolAt(state, n);
        if (symbol.count < 0) {
            text += symbol.name;
            text += "\r\n";
        }
    }
    std::string temp = filter.path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return;
    bool written = writeAll(fd, text) && fsync(fd) == 0;
    written = ::fchmod(fd, S_IRUSR | S_IRGRP | S_IROTH) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temp.c_str(), filter.path.c_str()) != 0) ::unlink(temp.c_str());
}

}  // namespace quarvex
