#include "engine/text_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/limits.h"

namespace quarvex {

namespace {
constexpr unsigned char kEndMarker = 0x1A;
}

TextFile::~TextFile() { close(); }

bool TextFile::open(const char* path) {
    close();
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    size_ = info.st_size;
    if (!raw_) raw_ = std::make_unique<unsigned char[]>(kRawChunkSize);
    rawPos_ = rawLen_ = 0;
    rawEof_ = endMarker_ = failed_ = false;
    return true;
}

void TextFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool TextFile::fill() {
    // Keeps a carriage return that ends the chunk: the next byte decides it.
    int32_t keep = rawLen_ - rawPos_;
    for (int32_t i = 0; i < keep; ++i) raw_[i] = raw_[rawPos_ + i];
    rawPos_ = 0;
    rawLen_ = keep;
    while (!rawEof_ && rawLen_ < kRawChunkSize) {
        ssize_t got = ::read(fd_, raw_.get() + rawLen_, kRawChunkSize - rawLen_);
        if (got < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        if (got == 0) {
            rawEof_ = true;
            break;
        }
        rawLen_ += static_cast<int32_t>(got);
        break;
    }
    return true;
}

int64_t TextFile::read(unsigned char* dst, int64_t n, int64_t* consumed) {
    int64_t delivered = 0;
    int64_t taken = 0;
    if (fd_ < 0 || failed_) return -1;
    while (delivered < n && !endMarker_) {
        if (rawPos_ >= rawLen_) {
            if (!fill()) return -1;
            if (rawPos_ >= rawLen_) break;
        }
        const unsigned char* run = raw_.get() + rawPos_;
        int64_t want = rawLen_ - rawPos_;
        if (want > n - delivered) want = n - delivered;
        // Copy the run up to the next carriage return or end marker in one go.
        const void* cr = std::memchr(run, '\r', static_cast<size_t>(want));
        int64_t plain = cr ? static_cast<const unsigned char*>(cr) - run : want;
        const void* marker = std::memchr(run, kEndMarker, static_cast<size_t>(plain));
        if (marker) plain = static_cast<const unsigned char*>(marker) - run;
        std::memcpy(dst + delivered, run, static_cast<size_t>(plain));
        delivered += plain;
        taken += plain;
        rawPos_ += static_cast<int32_t>(plain);
        if (marker) {
            endMarker_ = true;
            break;
        }
        if (!cr || plain < static_cast<const unsigned char*>(cr) - run) continue;
        // At a carriage return: dropped when a line feed follows it.
        if (rawPos_ + 1 >= rawLen_ && !rawEof_) {
            if (!fill()) return -1;
        }
        if (rawPos_ + 1 < rawLen_ && raw_[rawPos_ + 1] == '\n') {
            ++rawPos_;
            ++taken;
            continue;
        }
        dst[delivered++] = '\r';
        ++rawPos_;
        ++taken;
    }
    if (consumed) *consumed = taken;
    return delivered;
}

}  // namespace quarvex
