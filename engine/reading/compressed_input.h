// Compressed logs: the kind told by the first bytes, and the decompression
// of gzip, bzip2, xz, zstd and lz4 data through their own libraries, which
// check the data against its checksums.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/library_version.h"
#include "engine/reading/stream_stop.h"

namespace quarvex {

enum class Compression : int8_t { None, Gzip, Bzip2, Xz, Zstd, Lz4 };

// The compression the first bytes of a file show.
Compression compressionOf(const unsigned char* head, int64_t length);

// Delivers the decompressed bytes of one open file descriptor; one stream
// after another when several were written one after the other.
class Decompressor {
public:
    Decompressor();
    ~Decompressor();
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    // Starts on `fd`, whose first `headLength` bytes were taken already and
    // are in `head`; a pipe's reads wait on `stop`, when it has one. False
    // when the library cannot be set up.
    bool start(Compression kind, int fd, const unsigned char* head, int32_t headLength, StreamStop* stop);
    // Up to n decompressed bytes; 0 at the end of the data, -1 when the
    // compressed data is damaged or cut short (see damage()).
    int64_t read(unsigned char* dst, int64_t n);
    // From here on the data is decompressed on a thread of its own, a few
    // blocks ahead of the reads, which then only copy it; the reads and
    // their failures stay as they were. Stays on the reading thread when
    // that thread or its blocks cannot be had.
    void goAhead();
    // Compressed bytes decoded so far: at a failure, where the damage is.
    int64_t compressedBytes() const;
    // What is wrong with the data, after a failed read.
    const std::string& damage() const { return damage_; }

    struct Codec;
    class Ahead;

private:
    bool refill();
    int64_t fail(const std::string& why);
    // The decompression itself, as read() gives it.
    int64_t decode(unsigned char* dst, int64_t n);
    int64_t decodedCompressedBytes() const { return taken_ - (inLength_ - inPos_); }

    std::unique_ptr<Codec> codec_;
    int fd_ = -1;
    StreamStop* stop_ = nullptr;
    std::unique_ptr<unsigned char[]> in_;
    int32_t inCapacity_ = 0;
    int64_t inPos_ = 0;
    int64_t inLength_ = 0;
    bool inEnded_ = false;
    // True between streams: the data may end here.
    bool atStreamEnd_ = true;
    int64_t taken_ = 0;
    std::string damage_;
    // The last member: its thread stops before the rest goes.
    std::unique_ptr<Ahead> ahead_;
};

// The decompression libraries the program runs with: ISA-L, bzip2, liblzma, zstd, lz4.
LibraryVersions decompressionLibraries();

}  // namespace quarvex
