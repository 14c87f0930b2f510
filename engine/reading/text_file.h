// Reading a file in text mode: a carriage return directly before a line feed
// is not delivered, and a 0x1A byte ends the data (a log's data only when
// nothing but 0x1A, CR and LF bytes follow it to the end of the file). A log
// may also be compressed or come through a pipe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/reading/compressed_input.h"
#include "engine/base/page_buffer.h"

namespace quarvex {

// The byte that ends the data of a text file: nothing after it is read. The
// input buffer also writes it after the data as the scanner's end sentinel.
inline constexpr unsigned char kEndMarker = 0x1A;

// Why the last open failed.
enum class OpenFailure : int8_t {
    None,
    Missing,       // no such file (or a part of the path is no folder)
    Folder,        // the path names a folder
    NotRegular,    // a device, a pipe, a socket
    NoPermission,  // the file or its folder may not be read
    Other,         // any other error of the system; see openError()
};

// The file a path names, by its device and inode: two names of one file
// (a link, "-" and "/dev/stdin") are one.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of a log's path ("-" is the standard input); false when the
// path names nothing that can be told.
bool identityOf(const char* path, FileIdentity& identity);

class TextFile {
public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Opens an existing regular file for reading; false when that is not
    // possible, with the reason in openFailure(). Never blocks: a pipe or a
    // device is refused before it is opened, and the open itself does not
    // wait for a writer.
    bool open(const char* path);
    // Opens a log: a regular file, compressed or not, or, when `streams`
    // allows it, "-" for the standard input or a named pipe. Reading a pipe
    // waits for its writer.
    bool openLog(const char* path, bool streams);
    void close();
    // Closes a log file that is to be read again from the start of its data
    // and frees its chunk, keeping what it has told (its size and kind, the
    // bytes read); the next peek or read opens it again. A set of many files
    // holds open only those it reads. A stream cannot be read again: it
    // stays open.
    void park();
    OpenFailure openFailure() const { return failure_; }
    // The errno of the failed open.
    int openError() const { return error_; }
    // Length of the file on disk (0 for a pipe).
    int64_t size() const { return size_; }
    // True for a plain regular file: its length is that of its data.
    bool sized() const { return sized_; }
    // Bytes of data taken from the file (after decompression) so far.
    int64_t bytesTaken() const { return rawTotal_; }
    // Bytes of the file itself read so far (compressed bytes of a compressed file).
    int64_t sourceBytes() const {
        return parked_ ? parkedSourceBytes_ : unpack_ ? unpack_->compressedBytes() : rawTotal_;
    }
    bool compressed() const { return parked_ ? parkedCompressed_ : unpack_ != nullptr; }
    // True for the standard input or a named pipe: its data can be read once only.
    bool stream() const { return stream_; }
    // True when a thread reading the file can be stopped while it waits: a
    // file, or a pipe whose reads wait on its stop.
    bool stoppable() const { return !stream_ || stop_ != nullptr; }
    // Wakes a read waiting on a pipe and fails the reads after it; the file
    // is read no more.
    void stopWaiting() {
        if (stop_) stop_->raise();
    }
    // Why the last read failed when the compressed data is damaged; empty otherwise.
    std::string damage() const { return unpack_ ? unpack_->damage() : std::string(); }
    // True once a pipe or a compressed file has delivered all its data.
    bool streamEnded() const { return !sized_ && rawEof_ && rawPos_ >= rawLen_; }
    // Delivers up to n bytes of the translated file into dst and returns how
    // many were delivered; 0 at the end of the data, -1 on a read failure.
    // `consumed` receives the raw file bytes taken for them.
    int64_t read(unsigned char* dst, int64_t n, int64_t* consumed = nullptr);
    // True once the end marker was met: the data ends there.
    bool endMarkerSeen() const { return endMarker_; }

    // Up to n bytes from the start of the data (as they are on disk for a
    // plain file), without moving the read position; -1 on a read failure.
    int64_t peek(unsigned char* dst, int64_t n);
    // True when every byte of a plain file on disk is 0 (holes of a sparse
    // file are skipped, not read); false for any other source.
    bool onlyZeroBytes() const;
    // Up to n bytes of a plain file from byte `offset` on, as they are on
    // disk, without moving the read position; -1 on a read failure.
    int64_t peekAt(unsigned char* dst, int64_t n, int64_t offset);

    // A plain file read from byte `offset` on (just after a line end, where
    // no carriage return is held back); false when it cannot seek there.
    bool seekTo(int64_t offset);
    // A compressed regular file may be decompressed on a thread of its own,
    // ahead of the reads, once it has delivered kInflateAheadAfter bytes.
    void inflateAhead(bool allowed) { inflatesAhead_ = allowed; }

    // A plain file read as if it ended at byte `end`: the rest is read by a
    // later reading, so a 0x1A before `end` does not end its data.
    void endAt(int64_t end);

private:
    bool fill();
    // Opens a parked file again; false, with the reason, when it cannot.
    bool resume();
    bool onlyTailFollows();
    bool refuse(OpenFailure failure, int error);
    bool startStream(int fd);
    void startDecompression(Compression kind, const unsigned char* head, int32_t headLength);
    // False (and the file closed) when the read chunk cannot be had.
    bool startReading(int fd, int64_t size);
    void growRawChunk();

    int fd_ = -1;
    int64_t size_ = 0;
    OpenFailure failure_ = OpenFailure::None;
    int error_ = 0;
    PageBuffer raw_;
    int32_t rawPos_ = 0;
    int32_t rawLen_ = 0;
    int32_t rawCapacity_ = 0;
    bool rawEof_ = false;
    bool endMarker_ = false;
    bool logRules_ = false;
    bool sized_ = true;
    bool stream_ = false;
    int64_t rawTotal_ = 0;
    // Where the reading ends (the file's length unless endAt moved it).
    int64_t readEnd_ = INT64_MAX;
    // Of a pipe: before the decompression, which waits on it.
    std::unique_ptr<StreamStop> stop_;
    std::unique_ptr<Decompressor> unpack_;
    bool failed_ = false;
    // The log's path, for a parked file's next open.
    std::string path_;
    bool parked_ = false;
    bool inflatesAhead_ = false;
    bool parkedCompressed_ = false;
    int64_t parkedSourceBytes_ = 0;
};

}  // namespace quarvex
