/*
 * Turns log lines of another format into the combined shape, one by one through rewriteLine or,
 * for a single file, ahead of the reads on worker threads. Each worker claims the next slot in a
 * ring of batches, fills it from the source and then rewrites it while another worker may fill the
 * next. The reads empty the slots in the order they were claimed, so the file's order is kept.
 * mutex_ guards the counters and flags, taking_ guards the source; start has to succeed before
 * read is called.
 */
#include "engine/reading/line_rewriting.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "engine/base/limits.h"
#include "engine/reading/json_line.h"

namespace quarvex {

Rewrite rewriteLine(const LogFormat& format, JsonLineReader* json, const unsigned char* line, int64_t& length,
                    unsigned char* target, FieldSpans& spans) {
    // A format without items fits no line; readW3cFields leaves one like that when a column the
    // records need is absent.
    const bool matches = !format.items.empty() &&
                         (json ? json->read(*format.json, line, length, spans) : matchLine(format, line, line + length, spans));
    if (matches) {
        length = writeCombined(format, spans, target) - target;
        return Rewrite::Rewritten;
    }
    if (!format.enforced) return Rewrite::AsRead;
    // Not of the format named: a bad record, not a line of the combined grammar.
    std::memmove(target + 1, line, static_cast<size_t>(length));
    // The move by one byte left this place for the mark, so a line of 40 bytes is delivered as 41.
    target[0] = kUnreadLineMark;
    length += 1;
    return Rewrite::Marked;
}

namespace {

// A batch holds whole lines, each with its line feed, while its lines and
// the room each may grow by stay within kRewriteBatchBytes; one line more
// (kLineChunkSize at most) may end it.
constexpr int64_t kBatchInputBytes = int64_t{kRewriteBatchBytes} + kLineChunkSize + 1;
// takeLines tests the sum before it adds a line, so the last line may bring its own slack on top.
constexpr int64_t kBatchOutputBytes = kBatchInputBytes + kConvertSlack;

}  // namespace

// One slot of the ring. The worker that claimed it owns its contents until it sets `ready` under
// mutex_; the reads own them from then until they clear the flag.
struct RewriteAhead::Batch {
    std::unique_ptr<unsigned char[]> in, out;
    int64_t inLength = 0;
    int64_t lines = 0;
    int64_t outLength = 0;
    int64_t pos = 0;  // of the reads in `out`
    // 1 while more follows, else what the read after the batch returns.
    int64_t outcome = 1;
    int64_t sourceBytes = 0;
    bool ready = false;
};

RewriteAhead::RewriteAhead(const LogFormat& format, LineSource& source) : format_(format), source_(source) {}

RewriteAhead::~RewriteAhead() {
    bool reading;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Taken under the lock because a worker may be setting it; a source that has ended has no
        // read left to wake.
        reading = !sourceDone_;
    }
    freed_.notify_all();
    // A thread may be waiting on a silent pipe.
    if (reading) source_.stopWaiting();
    // The workers use this object's batches, readers and mutexes, so they must have ended before
    // the members go.
    for (std::thread& thread : threads_) thread.join();
}

bool RewriteAhead::start(int threads) {
    for (int i = 0; i < threads + kRewriteSpareBatches; ++i) {
        std::unique_ptr<Batch> batch(new (std::nothrow) Batch);
        if (!batch) break;
        batch->in.reset(new (std::nothrow) unsigned char[kBatchInputBytes]);
        batch->out.reset(new (std::nothrow) unsigned char[kBatchOutputBytes]);
        if (!batch->in || !batch->out) break;
        batches_.push_back(std::move(batch));
    }
    // Fewer batches than asked for will do, but not one alone: a batch must be free to fill while
    // another is read.
    if (batches_.size() < 2) return false;
    for (int i = 0; i < threads && format_.json; ++i) {
        std::unique_ptr<JsonLineReader> reader(new (std::nothrow) JsonLineReader);
        if (!reader || !reader->ready()) break;
        readers_.push_back(std::move(reader));
    }
    // One thread for each reader that could be had; with none, no thread starts and the result is
    // false.
    if (format_.json) threads = static_cast<int>(readers_.size());
    for (int i = 0; i < threads; ++i) {
        JsonLineReader* json = format_.json ? readers_[static_cast<size_t>(i)].get() : nullptr;
        try {
            threads_.emplace_back([this, json] { work(json); });
        } catch (const std::system_error&) {
            break;  // the ones started do the work
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    return !threads_.empty();
}

void RewriteAhead::work(JsonLineReader* json) {
    for (;;) {
        // Held from the claim to the end of take, so that batch k gets the lines right after those
        // of batch k - 1.
        std::unique_lock<std::mutex> taking(taking_);
        size_t k;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // With 4 slots, claimed_ at 6 and taken_ at 2, all are in use: the next batch needs
            // slot 6 % 4 = 2, which the reads have yet to finish.
            freed_.wait(lock, [&] { return stopping_ || sourceDone_ || claimed_ - taken_ < batches_.size(); });
            if (stopping_ || sourceDone_) return;
            k = claimed_++;
        }
        Batch& batch = *batches_[k % batches_.size()];
        take(batch);
        const bool last = batch.outcome <= 0;
        // Set before taking_ is let go, so that the next worker to get it sees the end and leaves
        // the source alone.
        if (last) {
            std::lock_guard<std::mutex> lock(mutex_);
            sourceDone_ = true;
        }
        taking.unlock();
        rewrite(batch, json);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            batch.ready = true;
        }
        ready_.notify_all();
        if (last) {
            freed_.notify_all();  // the others wait for no more batches
            return;
        }
    }
}

void RewriteAhead::take(Batch& batch) {
    batch.inLength = batch.lines = batch.outLength = batch.pos = 0;
    batch.outcome = 1;
    try {
        takeLines(batch);
    } catch (const std::bad_alloc&) {
        batch.outcome = -1;  // the memory ran out: the reading fails there
    }
    // Noted while taking_ is still held, as the next worker moves the source on.
    batch.sourceBytes = source_.sourceBytes();
}

void RewriteAhead::takeLines(Batch& batch) {
    // Counts each line with the most it may grow by, so that the rewritten batch fits in `out`.
    while (batch.inLength + batch.lines * kConvertSlack < kRewriteBatchBytes) {
        const unsigned char* line = nullptr;
        int64_t length = 0;
        bool failed = false;
        if (!source_.nextLine(line, length, failed)) {
            // Lines gathered before the end or the failure stay in the batch and are delivered
            // first.
            batch.outcome = failed ? -1 : 0;
            return;
        }
        std::memcpy(batch.in.get() + batch.inLength, line, static_cast<size_t>(length));
        batch.inLength += length;
        batch.in[batch.inLength++] = '\n';
        batch.lines += 1;
    }
}

void RewriteAhead::rewrite(Batch& batch, JsonLineReader* json) const {
    const unsigned char* p = batch.in.get();
    const unsigned char* end = p + batch.inLength;
    unsigned char* out = batch.out.get();
    FieldSpans spans;
    while (p < end) {
        const auto* lineEnd = static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        int64_t length = lineEnd - p;
        // For AsRead nothing was written, so the line is copied here; otherwise `length` is by now
        // that of the new text.
        if (rewriteLine(format_, json, p, length, out, spans) == Rewrite::AsRead)
            std::memcpy(out, p, static_cast<size_t>(length));
        out += length;
        *out++ = '\n';
        p = lineEnd + 1;
    }
    batch.outLength = out - batch.out.get();
}

int64_t RewriteAhead::read(unsigned char* dst, int64_t n) {
    int64_t written = 0;
    while (written < n) {
        Batch& batch = *batches_[taken_ % batches_.size()];
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [&] { return batch.ready; });
        }
        sourceBytes_ = batch.sourceBytes;
        const int64_t got = std::min(n - written, batch.outLength - batch.pos);
        std::memcpy(dst + written, batch.out.get() + batch.pos, static_cast<size_t>(got));
        batch.pos += got;
        written += got;
        // Bytes left over mean that dst is full; pos keeps the place for the next call.
        if (batch.pos < batch.outLength) continue;
        // The last batch stays: it tells the end or the failure.
        if (batch.outcome <= 0) return written > 0 ? written : batch.outcome;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Both change under one lock: a slot given back with `ready` still set would be read
            // again before it is refilled.
            batch.ready = false;
            ++taken_;
        }
        freed_.notify_all();
    }
    return written;
}

}  // namespace quarvex
