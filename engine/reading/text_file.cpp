#include "engine/reading/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/limits.h"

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

bool identityOf(const char* path, FileIdentity& identity) {
    struct stat info {};
    const int result = std::strcmp(path, "-") == 0 ? ::fstat(STDIN_FILENO, &info) : ::stat(path, &info);
    if (result != 0) return false;
    identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    return true;
}

bool TextFile::refuse(OpenFailure failure, int error) {
    failure_ = failure;
    error_ = error;
    return false;
}

bool TextFile::open(const char* path) {
    close();
    parked_ = false;
    failure_ = OpenFailure::None;
    error_ = 0;
    logRules_ = false;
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
    return startReading(fd, info.st_size);
}

bool TextFile::startReading(int fd, int64_t size) {
    fd_ = fd;
    size_ = size;
    sized_ = true;
    stream_ = false;
    unpack_.reset();
    if (!raw_ || rawCapacity_ != kRawChunkSize) raw_ = allocatePageBuffer(kRawChunkSize);
    rawCapacity_ = raw_ ? kRawChunkSize : 0;
    rawPos_ = rawLen_ = 0;
    rawTotal_ = 0;
    readEnd_ = INT64_MAX;
    rawEof_ = endMarker_ = failed_ = false;
    if (raw_) return true;
    close();
    return refuse(OpenFailure::Other, ENOMEM);
}

bool TextFile::openLog(const char* path, bool streams) {
    if (streams && std::strcmp(path, "-") == 0) {
        close();
        failure_ = OpenFailure::None;
        const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return refuse(failureOf(errno), errno);
        return startStream(fd);
    }
    struct stat info {};
    if (streams && ::stat(path, &info) == 0 && S_ISFIFO(info.st_mode)) {
        close();
        failure_ = OpenFailure::None;
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return refuse(failureOf(errno), errno);
        return startStream(fd);
    }
    if (!open(path)) return false;
    path_ = path;
    logRules_ = true;
    unsigned char head[kCompressionHeadBytes];
    const int64_t length = peek(head, kCompressionHeadBytes);
    const Compression kind = length > 0 ? compressionOf(head, length) : Compression::None;
    if (kind != Compression::None) startDecompression(kind, nullptr, 0);
    return true;
}

// A pipe: its first bytes, read to tell a compressed stream, stay in the
// raw chunk as the start of the data.
bool TextFile::startStream(int fd) {
    if (!startReading(fd, 0)) return false;
    sized_ = false;
    stream_ = true;
    // Without it the pipe is read on the load's thread alone.
    stop_.reset(new (std::nothrow) StreamStop);
    if (stop_ && !stop_->ready()) stop_.reset();
    growRawChunk();
    logRules_ = true;
    while (rawLen_ < kCompressionHeadBytes && !rawEof_) {
        if (!fill()) break;
    }
    if (const Compression kind = compressionOf(raw_.get(), rawLen_); kind != Compression::None) {
        startDecompression(kind, raw_.get(), rawLen_);
        rawPos_ = rawLen_ = 0;
        rawTotal_ = 0;
        rawEof_ = false;
    }
    return true;
}

// Data without a size on disk is peeked at through the raw chunk: a larger
// one holds the lines the line format is told from.
void TextFile::growRawChunk() {
    if (rawCapacity_ >= kDetectionBytes) return;
    PageBuffer larger = allocatePageBuffer(kDetectionBytes);
    if (!larger) {
        failed_ = true;
        return;
    }
    std::memcpy(larger.get(), raw_.get() + rawPos_, static_cast<size_t>(rawLen_ - rawPos_));
    rawLen_ -= rawPos_;
    rawPos_ = 0;
    raw_ = std::move(larger);
    rawCapacity_ = kDetectionBytes;
}

void TextFile::startDecompression(Compression kind, const unsigned char* head, int32_t headLength) {
    sized_ = false;
    growRawChunk();
    unpack_ = std::make_unique<Decompressor>();
    if (!unpack_->start(kind, fd_, head, headLength, stop_.get())) failed_ = true;
}

void TextFile::park() {
    if (stream_ || fd_ < 0) return;
    parkedCompressed_ = compressed();
    parkedSourceBytes_ = sourceBytes();
    close();
    raw_.reset();
    rawCapacity_ = 0;
    parked_ = true;
}

bool TextFile::resume() {
    const std::string path = path_;
    return openLog(path.c_str(), false);
}

int64_t TextFile::peek(unsigned char* dst, int64_t n) {
    if (parked_ && !resume()) return -1;
    if (fd_ < 0) return -1;
    if (sized_) return peekAt(dst, n, 0);
    // The raw chunk keeps what is read here for the reads that follow.
    if (failed_) return -1;
    while (rawLen_ - rawPos_ < n && !rawEof_ && rawLen_ < rawCapacity_) {
        if (!fill()) return -1;
    }
    const int64_t got = std::min<int64_t>(n, rawLen_ - rawPos_);
    std::memcpy(dst, raw_.get() + rawPos_, static_cast<size_t>(got));
    return got;
}

int64_t TextFile::peekAt(unsigned char* dst, int64_t n, int64_t offset) {
    if (fd_ < 0 || !sized_) return -1;
    int64_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd_, dst + got, static_cast<size_t>(n - got), offset + got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += r;
    }
    return got;
}

bool TextFile::seekTo(int64_t offset) {
    if (fd_ < 0 || !sized_ || ::lseek(fd_, offset, SEEK_SET) != offset) return false;
    rawPos_ = rawLen_ = 0;
    rawTotal_ = offset;
    rawEof_ = endMarker_ = false;
    return true;
}

void TextFile::endAt(int64_t end) { readEnd_ = end; }

bool TextFile::onlyZeroBytes() const {
    if (fd_ < 0 || !sized_) return false;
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
    unpack_.reset();
    stop_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool TextFile::fill() {
    // Keeps a carriage return that ends the chunk: the next byte decides it.
    int32_t keep = rawLen_ - rawPos_;
    for (int32_t i = 0; i < keep; ++i) raw_[i] = raw_[rawPos_ + i];
    rawPos_ = 0;
    rawLen_ = keep;
    // A stream's thread must be stoppable while the pipe is silent.
    if (unpack_ && inflatesAhead_ && stoppable() && rawTotal_ >= kInflateAheadAfter) unpack_->goAhead();
    while (!rawEof_ && rawLen_ < rawCapacity_) {
        const int64_t room = std::min<int64_t>(rawCapacity_ - rawLen_, readEnd_ - rawTotal_);
        if (room <= 0) {
            rawEof_ = true;
            break;
        }
        int64_t got = unpack_  ? unpack_->read(raw_.get() + rawLen_, room)
                      : stop_  ? stop_->read(fd_, raw_.get() + rawLen_, static_cast<size_t>(room))
                               : ::read(fd_, raw_.get() + rawLen_, static_cast<size_t>(room));
        if (got < 0) {
            if (!unpack_ && errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        if (got == 0) {
            rawEof_ = true;
            break;
        }
        rawLen_ += static_cast<int32_t>(got);
        rawTotal_ += got;
        break;
    }
    return true;
}

namespace {
bool isTailByte(unsigned char b) { return b == kEndMarker || b == '\r' || b == '\n'; }
}  // namespace

bool TextFile::onlyTailFollows() {
    // Reads on until a byte other than 0x1A, CR or LF shows or the data ends.
    // A tail longer than the raw chunk cannot be held back and is taken as data.
    int32_t checked = rawPos_;
    for (;;) {
        for (; checked < rawLen_; ++checked)
            if (!isTailByte(raw_[checked])) return false;
        // A reading that ends before the file does has more data after it.
        if (rawEof_) return rawTotal_ < readEnd_ || readEnd_ >= size_;
        if (rawPos_ == 0 && rawLen_ == rawCapacity_) return false;
        checked -= rawPos_;
        if (!fill()) return false;
    }
}

int64_t TextFile::read(unsigned char* dst, int64_t n, int64_t* consumed) {
    int64_t delivered = 0;
    int64_t taken = 0;
    if (parked_ && !resume()) return -1;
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
            if (!logRules_ || onlyTailFollows()) {
                endMarker_ = true;
                break;
            }
            // A 0x1A inside the data is an ordinary byte of its line.
            dst[delivered++] = kEndMarker;
            ++rawPos_;
            ++taken;
            continue;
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
