#include "engine/text_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/limits.h"

namespace quarvex {

TextFile::~TextFile() { close(); }

namespace {

OpenFailure failureOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return OpenFailure::Missing;
        case EACCES:
        case EPERM: return OpenFailure::NoPermission;
        case EISDIR: return OpenFailure::Folder;
        default: return OpenFailure::Other;
    }
}

OpenFailure failureOfType(mode_t mode) {
    return S_ISDIR(mode) ? OpenFailure::Folder : OpenFailure::NotRegular;
}

}  // namespace

bool TextFile::refuse(OpenFailure failure, int error) {
    failure_ = failure;
    error_ = error;
    return false;
}

bool TextFile::open(const char* path) {
    close();
    failure_ = OpenFailure::None;
    error_ = 0;
    // A pipe, a device or a folder is refused before it is opened: opening a
    // device can have effects of its own.
    struct stat info {};
    if (::stat(path, &info) != 0) return refuse(failureOf(errno), errno);
    if (!S_ISREG(info.st_mode)) return refuse(failureOfType(info.st_mode), 0);
    // O_NONBLOCK keeps a FIFO put in the file's place meanwhile from blocking the open.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return refuse(failureOf(errno), errno);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        return refuse(S_ISREG(info.st_mode) ? OpenFailure::Other : failureOfType(info.st_mode), error);
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    size_ = info.st_size;
    if (!raw_) raw_ = allocatePageBuffer(kRawChunkSize);
    if (!raw_) {
        close();
        return refuse(OpenFailure::Other, ENOMEM);
    }
    rawPos_ = rawLen_ = 0;
    rawEof_ = endMarker_ = failed_ = false;
    return true;
}

int64_t TextFile::peek(unsigned char* dst, int64_t n) const {
    if (fd_ < 0) return -1;
    int64_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd_, dst + got, static_cast<size_t>(n - got), got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += r;
    }
    return got;
}

bool TextFile::onlyZeroBytes() const {
    if (fd_ < 0) return false;
    std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[kRawChunkSize]);
    if (!chunk) return false;
    // The search for data moves the file position: the reads go on from where they were.
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    bool zeros = true;
    off_t at = 0;
    for (;;) {
        // Holes read as zero bytes: go on at the next part that holds data.
        off_t data = ::lseek(fd_, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // no data after `at`
        if (data < 0) data = at;               // no hole support: read it all
        ssize_t r = ::pread(fd_, chunk.get(), kRawChunkSize, data);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            zeros = r == 0;
            break;
        }
        for (ssize_t i = 0; i < r && zeros; ++i) zeros = chunk[i] == 0;
        if (!zeros) break;
        at = data + r;
    }
    if (position >= 0) ::lseek(fd_, position, SEEK_SET);
    return zeros;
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
