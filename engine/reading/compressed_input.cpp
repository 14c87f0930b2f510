#include "engine/reading/compressed_input.h"

#include <algorithm>
#include <bzlib.h>
#include <cerrno>
#include <cstring>
#include <isa-l.h>
#include <lz4.h>
#include <lz4frame.h>
#include <lzma.h>
#include <new>
#include <string>
#include <unistd.h>
#include <zstd.h>

#include "engine/base/limits.h"

namespace quarvex {

namespace {

struct Magic {
    const char* bytes;
    int length;
    Compression kind;
};

constexpr Magic kMagics[] = {
    {"\x1f\x8b", 2, Compression::Gzip},
    {"BZh", 3, Compression::Bzip2},
    {"\xfd" "7zXZ\x00", 6, Compression::Xz},
    {"\x28\xb5\x2f\xfd", 4, Compression::Zstd},
    {"\x04\x22\x4d\x18", 4, Compression::Lz4},
};

// "BZh" may begin a host name: a bzip2 stream has a block size digit and
// the block magic 0x314159265359 after it.
bool bzip2Holds(const unsigned char* head, int64_t length) {
    return length >= 10 && head[3] >= '1' && head[3] <= '9' && std::memcmp(head + 4, "1AY&SY", 6) == 0;
}

}  // namespace

Compression compressionOf(const unsigned char* head, int64_t length) {
    for (const Magic& m : kMagics) {
        if (length < m.length || std::memcmp(head, m.bytes, static_cast<size_t>(m.length)) != 0) continue;
        if (m.kind == Compression::Bzip2 && !bzip2Holds(head, length)) continue;
        return m.kind;
    }
    return Compression::None;
}

// One step of a library: input and output moved on, and whether a stream ended.
struct Step {
    int64_t used = 0;
    int64_t made = 0;
    bool streamEnd = false;
    const char* error = nullptr;
};

// The five libraries behind one step function.
struct Decompressor::Codec {
    Compression kind;
    // ISA-L's inflate: several times zlib's speed on the reading thread,
    // which bounds a load of a gzip log on many threads.
    inflate_state gzip{};
    bz_stream bzip2{};
    lzma_stream xz = LZMA_STREAM_INIT;
    ZSTD_DStream* zstd = nullptr;
    LZ4F_dctx* lz4 = nullptr;

    explicit Codec(Compression k) : kind(k) {}
    ~Codec() {
        switch (kind) {
            case Compression::Gzip: break;
            case Compression::Bzip2: BZ2_bzDecompressEnd(&bzip2); break;
            case Compression::Xz: lzma_end(&xz); break;
            case Compression::Zstd: ZSTD_freeDStream(zstd); break;
            case Compression::Lz4: LZ4F_freeDecompressionContext(lz4); break;
            case Compression::None: break;
        }
    }

    bool begin() {
        switch (kind) {
            case Compression::Gzip: startGzipMember(); return true;
            case Compression::Bzip2: return BZ2_bzDecompressInit(&bzip2, 0, 0) == BZ_OK;
            case Compression::Xz: return lzma_stream_decoder(&xz, UINT64_MAX, LZMA_CONCATENATED) == LZMA_OK;
            case Compression::Zstd: return (zstd = ZSTD_createDStream()) != nullptr && !ZSTD_isError(ZSTD_initDStream(zstd));
            case Compression::Lz4: return !LZ4F_isError(LZ4F_createDecompressionContext(&lz4, LZ4F_VERSION));
            case Compression::None: break;
        }
        return false;
    }

    Step run(const unsigned char* in, int64_t inLength, unsigned char* out, int64_t outLength, bool lastInput) {
        switch (kind) {
            case Compression::Gzip: return runGzip(in, inLength, out, outLength);
            case Compression::Bzip2: return runBzip2(in, inLength, out, outLength);
            case Compression::Xz: return runXz(in, inLength, out, outLength, lastInput);
            case Compression::Zstd: return runZstd(in, inLength, out, outLength);
            case Compression::Lz4: return runLz4(in, inLength, out, outLength);
            case Compression::None: break;
        }
        return Step{0, 0, false, "no compression"};
    }

    // A gzip header and trailer, the CRC and the length checked.
    void startGzipMember() {
        isal_inflate_init(&gzip);
        gzip.crc_flag = ISAL_GZIP;
    }

    Step runGzip(const unsigned char* in, int64_t inLength, unsigned char* out, int64_t outLength) {
        gzip.next_in = const_cast<uint8_t*>(in);
        gzip.avail_in = static_cast<uint32_t>(inLength);
        gzip.next_out = out;
        gzip.avail_out = static_cast<uint32_t>(outLength);
        const int r = isal_inflate(&gzip);
        Step step{inLength - gzip.avail_in, outLength - gzip.avail_out, false, nullptr};
        if (r != ISAL_DECOMP_OK) {
            step.error = gzipError(r);
        } else if (gzip.block_state == ISAL_BLOCK_FINISH) {
            step.streamEnd = true;
            startGzipMember();  // another member may follow
        }
        return step;
    }

    static const char* gzipError(int code) {
        switch (code) {
            case ISAL_INCORRECT_CHECKSUM: return "incorrect data check";
            case ISAL_INVALID_WRAPPER: return "incorrect gzip header";
            case ISAL_UNSUPPORTED_METHOD: return "unknown compression method";
            default: return "invalid compressed data";
        }
    }

    Step runBzip2(const unsigned char* in, int64_t inLength, unsigned char* out, int64_t outLength) {
        bzip2.next_in = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
        bzip2.avail_in = static_cast<unsigned>(inLength);
        bzip2.next_out = reinterpret_cast<char*>(out);
        bzip2.avail_out = static_cast<unsigned>(outLength);
        const int r = BZ2_bzDecompress(&bzip2);
        Step step{inLength - bzip2.avail_in, outLength - bzip2.avail_out, r == BZ_STREAM_END, nullptr};
        if (r == BZ_STREAM_END) {
            // Another stream may follow (pbzip2 writes many).
            BZ2_bzDecompressEnd(&bzip2);
            bzip2 = bz_stream{};
            if (BZ2_bzDecompressInit(&bzip2, 0, 0) != BZ_OK) step.error = "out of memory";
        } else if (r != BZ_OK) {
            step.error = r == BZ_DATA_ERROR ? "bzip2 data error (checksum)" : "bzip2 data error";
        }
        return step;
    }

    Step runXz(const unsigned char* in, int64_t inLength, unsigned char* out, int64_t outLength, bool lastInput) {
        xz.next_in = in;
        xz.avail_in = static_cast<size_t>(inLength);
        xz.next_out = out;
        xz.avail_out = static_cast<size_t>(outLength);
        const lzma_ret r = lzma_code(&xz, lastInput ? LZMA_FINISH : LZMA_RUN);
        Step step{inLength - static_cast<int64_t>(xz.avail_in), outLength - static_cast<int64_t>(xz.avail_out),
                  r == LZMA_STREAM_END, nullptr};
        if (r != LZMA_OK && r != LZMA_STREAM_END && r != LZMA_BUF_ERROR)
            step.error = r == LZMA_DATA_ERROR ? "xz data error" : r == LZMA_FORMAT_ERROR ? "not xz data" : "xz error";
        if (r == LZMA_BUF_ERROR && lastInput) step.error = "xz data cut short";
        return step;
    }

    Step runZstd(const unsigned char* in, int64_t inLength, unsigned char* out, int64_t outLength) {
        ZSTD_inBuffer input{in, static_cast<size_t>(inLength), 0};
        ZSTD_outBuffer output{out, static_cast<size_t>(outLength), 0};
        const size_t r = ZSTD_decompressStream(zstd, &output, &input);
        Step step{static_cast<int64_t>(input.pos), static_cast<int64_t>(output.pos), r == 0, nullptr};
        if (ZSTD_isError(r)) step.error = ZSTD_getErrorName(r);
        return step;
    }

    Step runLz4(const unsigned char* in, int64_t inLength, unsigned char* out, int64_t outLength) {
        size_t made = static_cast<size_t>(outLength);
        size_t used = static_cast<size_t>(inLength);
        // 0 once a frame is whole; the context then starts on the next one.
        const size_t r = LZ4F_decompress(lz4, out, &made, in, &used, nullptr);
        Step step{static_cast<int64_t>(used), static_cast<int64_t>(made), r == 0, nullptr};
        if (LZ4F_isError(r)) step.error = LZ4F_getErrorName(r);
        return step;
    }
};

Decompressor::Decompressor() = default;
Decompressor::~Decompressor() = default;

bool Decompressor::start(Compression kind, int fd, const unsigned char* head, int32_t headLength) {
    fd_ = fd;
    // The head a stream was told by may be larger than one chunk (a
    // regular file behind the standard input fills the whole peek at once):
    // the input buffer holds it, whatever its size.
    inCapacity_ = std::max(kRawChunkSize, headLength);
    in_.reset(new (std::nothrow) unsigned char[static_cast<size_t>(inCapacity_)]);
    if (!in_) {
        fail("not enough memory for the decompression");
        return false;
    }
    if (headLength > 0) std::memcpy(in_.get(), head, static_cast<size_t>(headLength));
    inPos_ = 0;
    inLength_ = taken_ = headLength;
    codec_ = std::make_unique<Codec>(kind);
    if (codec_->begin()) return true;
    fail("the decompression cannot start");
    return false;
}

bool Decompressor::refill() {
    for (;;) {
        const ssize_t got = ::read(fd_, in_.get(), static_cast<size_t>(inCapacity_));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        inPos_ = 0;
        inLength_ = got;
        taken_ += got;
        inEnded_ = got == 0;
        return true;
    }
}

int64_t Decompressor::fail(const std::string& why) {
    damage_ = why;
    return -1;
}

int64_t Decompressor::read(unsigned char* dst, int64_t n) {
    if (!damage_.empty()) return -1;
    for (;;) {
        if (inPos_ == inLength_ && !inEnded_ && !refill()) return fail(std::strerror(errno));
        if (inPos_ == inLength_ && inEnded_ && atStreamEnd_) return 0;
        const Step step = codec_->run(in_.get() + inPos_, inLength_ - inPos_, dst, n, inEnded_);
        if (step.error) return fail(step.error);
        inPos_ += step.used;
        if (step.streamEnd) atStreamEnd_ = true;
        else if (step.used > 0 || step.made > 0) atStreamEnd_ = false;
        if (step.made > 0) return step.made;
        if (inPos_ == inLength_ && inEnded_ && !atStreamEnd_) return fail("the data is cut short");
        if (step.used == 0 && inPos_ < inLength_ && !step.streamEnd) return fail("undecodable data");
    }
}

LibraryVersions decompressionLibraries() {
    return {{"ISA-L", std::to_string(ISAL_MAJOR_VERSION) + "." + std::to_string(ISAL_MINOR_VERSION) + "." +
                          std::to_string(ISAL_PATCH_VERSION)},
            {"bzip2", versionWord(BZ2_bzlibVersion())},
            {"liblzma", lzma_version_string()},
            {"zstd", ZSTD_versionString()},
            {"lz4", LZ4_versionString()}};
}

}  // namespace quarvex
