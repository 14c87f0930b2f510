// Reading a file in text mode: a carriage return directly before a line feed
// is not delivered, and a 0x1A byte ends the data (a log's data only when
// nothing but 0x1A, CR and LF bytes follow it to the end of the file).
#pragma once

#include <cstdint>
#include <memory>

namespace quarvex {

// Why the last open failed.
enum class OpenFailure : int8_t {
    None,
    Missing,       // no such file (or a part of the path is no folder)
    Folder,        // the path names a folder
    NotRegular,    // a device, a pipe, a socket
    NoPermission,  // the file or its folder may not be read
    Other,         // any other error of the system; see openError()
};

// Where a 0x1A byte ends the data.
enum class EndMarker : int8_t {
    Anywhere,   // the first one ends it
    AtFileEnd,  // only one followed by nothing but 0x1A, CR and LF
};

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
    bool open(const char* path, EndMarker marker = EndMarker::Anywhere);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    OpenFailure openFailure() const { return failure_; }
    // The errno of the failed open.
    int openError() const { return error_; }
    // Length of the file on disk.
    int64_t size() const { return size_; }
    // Delivers up to n bytes of the translated file into dst and returns how
    // many were delivered; 0 at the end of the data, -1 on a read failure.
    // `consumed` receives the raw file bytes taken for them.
    int64_t read(unsigned char* dst, int64_t n, int64_t* consumed = nullptr);
    // True once a 0x1A byte was met: the data ends there.
    bool endMarkerSeen() const { return endMarker_; }

    // Up to n bytes from the start of the file as they are on disk, without
    // moving the read position; -1 on a read failure.
    int64_t peek(unsigned char* dst, int64_t n) const;
    // True when every byte of the file on disk is 0 (holes of a sparse file
    // are skipped, not read).
    bool onlyZeroBytes() const;

private:
    bool fill();
    bool onlyTailFollows();
    bool refuse(OpenFailure failure, int error);

    int fd_ = -1;
    int64_t size_ = 0;
    OpenFailure failure_ = OpenFailure::None;
    int error_ = 0;
    std::unique_ptr<unsigned char[]> raw_;
    int32_t rawPos_ = 0;
    int32_t rawLen_ = 0;
    bool rawEof_ = false;
    bool endMarker_ = false;
    EndMarker markerRule_ = EndMarker::Anywhere;
    bool failed_ = false;
};

}  // namespace quarvex
