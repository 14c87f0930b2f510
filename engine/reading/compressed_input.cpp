#include "engine/reading/compressed_input.h"

#include <algorithm>
#include <bzlib.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <isa-l.h>
#include <lz4.h>
#include <lz4frame.h>
#include <lzma.h>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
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

// The decompression on a thread of its own: it fills a ring of blocks in
// order, each with what the reads would have met after it (the end of the
// data or the failure, and how far the compressed data was decoded), and
// the reads take the blocks in turn.
class Decompressor::Ahead {
public:
    explicit Ahead(Decompressor& owner) : owner_(owner) {}
    ~Ahead() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        freed_.notify_one();
        // A pipe's read may be waiting for data that never comes.
        if (owner_.stop_ && !ended_) owner_.stop_->raise();
        thread_.join();
    }
    Ahead(const Ahead&) = delete;
    Ahead& operator=(const Ahead&) = delete;

    // False when the blocks or the thread cannot be had.
    bool start() {
        compressedBytes_ = owner_.decodedCompressedBytes();
        for (Block& block : blocks_) {
            block.data.reset(new (std::nothrow) unsigned char[kInflateAheadBlockBytes]);
            if (!block.data) return false;
        }
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    int64_t read(unsigned char* dst, int64_t n) {
        Block& block = blocks_[taken_ % kInflateAheadBlocks];
        {
            std::unique_lock<std::mutex> lock(mutex_);
            filled_.wait(lock, [&] { return made_ > taken_; });
        }
        compressedBytes_ = block.compressedBytes;
        if (block.pos == block.length) {
            // Only the last block is taken empty: the end or the failure.
            if (block.outcome < 0) owner_.damage_ = block.damage;
            return block.outcome;
        }
        const int64_t got = std::min<int64_t>(n, block.length - block.pos);
        std::memcpy(dst, block.data.get() + block.pos, static_cast<size_t>(got));
        block.pos += got;
        if (block.pos == block.length && block.outcome > 0) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++taken_;
            }
            freed_.notify_one();
        }
        return got;
    }

    // Of the block the reads are in: how far its decoding went.
    int64_t compressedBytes() const { return compressedBytes_; }

private:
    struct Block {
        std::unique_ptr<unsigned char[]> data;
        int64_t length = 0;
        int64_t pos = 0;
        // 1 while more follows, else what the read after the block returns.
        int64_t outcome = 1;
        std::string damage;
        int64_t compressedBytes = 0;
    };

    void run() {
        for (size_t k = 0;; ++k) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                freed_.wait(lock, [&] { return stopping_ || k - taken_ < kInflateAheadBlocks; });
                if (stopping_) return;
            }
            Block& block = blocks_[k % kInflateAheadBlocks];
            fill(block);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                made_ = k + 1;
                ended_ = block.outcome <= 0;
            }
            filled_.notify_one();
            if (block.outcome <= 0) return;
        }
    }

    void fill(Block& block) {
        block.length = block.pos = 0;
        block.outcome = 1;
        while (block.length < kInflateAheadBlockBytes) {
            const int64_t got = owner_.decode(block.data.get() + block.length, kInflateAheadBlockBytes - block.length);
            if (got <= 0) {
                block.outcome = got;
                block.damage = owner_.damage_;
                break;
            }
            block.length += got;
        }
        block.compressedBytes = owner_.decodedCompressedBytes();
    }

    Decompressor& owner_;
    Block blocks_[kInflateAheadBlocks];
    std::mutex mutex_;
    std::condition_variable filled_, freed_;
    size_t made_ = 0, taken_ = 0;
    bool stopping_ = false;
    bool ended_ = false;  // the last block is made: the thread reads no more
    // Read by the reads alone.
    int64_t compressedBytes_ = 0;
    std::thread thread_;
};

Decompressor::Decompressor() = default;
Decompressor::~Decompressor() = default;

void Decompressor::goAhead() {
    if (ahead_ || !codec_ || !damage_.empty()) return;
    std::unique_ptr<Ahead> ahead(new (std::nothrow) Ahead(*this));
    // Until the thread runs, everything is the reading thread's as before.
    if (ahead && ahead->start()) ahead_ = std::move(ahead);
}

int64_t Decompressor::compressedBytes() const { return ahead_ ? ahead_->compressedBytes() : decodedCompressedBytes(); }

int64_t Decompressor::read(unsigned char* dst, int64_t n) { return ahead_ ? ahead_->read(dst, n) : decode(dst, n); }

bool Decompressor::start(Compression kind, int fd, const unsigned char* head, int32_t headLength, StreamStop* stop) {
    fd_ = fd;
    stop_ = stop;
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
        const ssize_t got = stop_ ? stop_->read(fd_, in_.get(), static_cast<size_t>(inCapacity_))
                                  : ::read(fd_, in_.get(), static_cast<size_t>(inCapacity_));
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

int64_t Decompressor::decode(unsigned char* dst, int64_t n) {
    if (!damage_.empty()) return -1;
    for (;;) {
        if (inPos_ == inLength_ && !inEnded_ && !refill()) return fail(std::strerror(errno));
        if (inPos_ == inLength_ && inEnded_ && atStreamEnd_) return 0;
        const Step step = codec_->run(in_.get() + inPos_, inLength_ - inPos_, dst, n, inEnded_);
        // At a failure too: the damage lies where the decoding stopped, however the reads fell.
        inPos_ += step.used;
        if (step.error) return fail(step.error);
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
