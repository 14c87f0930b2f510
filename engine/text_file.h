// Reading a file in text mode: a carriage return directly before a line feed
// is not delivered, and a 0x1A byte ends the data.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/page_buffer.h"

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
    void close();
    OpenFailure openFailure() const { return failure_; }
    // The errno of the failed open.
    int openError() const { return error_; }
    // Length of the file on disk.
    int64_t size() const { return size_; }
    // Delivers up to n bytes of the translated file into dst and returns how
    // many were delivered; 0 at the end of the data, -1 on a read failure.
    // `consumed` receives the raw file bytes taken for them.
    int64_t read(unsigned char* dst, int64_t n, int64_t* consumed = nullptr);
    // True once the end marker was met: the data ends there.
    bool endMarkerSeen() const { return endMarker_; }

    // Up to n bytes from the start of the file as they are on disk, without
    // moving the read position; -1 on a read failure.
    int64_t peek(unsigned char* dst, int64_t n) const;
    // True when every byte of the file on disk is 0 (holes of a sparse file
    // are skipped, not read).
    bool onlyZeroBytes() const;

private:
    bool fill();
    bool refuse(OpenFailure failure, int error);

    int fd_ = -1;
    int64_t size_ = 0;
    OpenFailure failure_ = OpenFailure::None;
    int error_ = 0;
    PageBuffer raw_;
    int32_t rawPos_ = 0;
    int32_t rawLen_ = 0;
    bool rawEof_ = false;
    bool endMarker_ = false;
    bool failed_ = false;
};

}  // namespace quarvex
