// Reading a file in text mode: a carriage return directly before a line feed
// is not delivered, and a 0x1A byte ends the data.
#pragma once

#include <cstdint>
#include <memory>

namespace quarvex {

class TextFile {
public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Opens an existing regular file for reading; false when that is not possible.
    bool open(const char* path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // Length of the file on disk.
    int64_t size() const { return size_; }
    // Delivers up to n bytes of the translated file into dst and returns how
    // many were delivered; 0 at the end of the data, -1 on a read failure.
    // `consumed` receives the raw file bytes taken for them.
    int64_t read(unsigned char* dst, int64_t n, int64_t* consumed = nullptr);
    // True once a 0x1A byte was met: the data ends there.
    bool endMarkerSeen() const { return endMarker_; }

private:
    bool fill();

    int fd_ = -1;
    int64_t size_ = 0;
    std::unique_ptr<unsigned char[]> raw_;
    int32_t rawPos_ = 0;
    int32_t rawLen_ = 0;
    bool rawEof_ = false;
    bool endMarker_ = false;
    bool failed_ = false;
};

}  // namespace quarvex
