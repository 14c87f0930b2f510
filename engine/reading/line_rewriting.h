// Lines of another format rewritten into the combined shape: one at a time,
// and those of a lone file in batches on threads of their own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/reading/log_format.h"

namespace quarvex {

class JsonLineReader;

enum class Rewrite : int8_t {
    AsRead,     // the line is delivered as it was read
    Rewritten,  // the line's fields in the combined shape
    Marked      // not of the named format: a bad record
};

// Writes the line of `format` (with `json` for a file of JSON lines) at
// `target`, which has room for its length and kConvertSlack bytes, and sets
// `length` to what it wrote there; AsRead leaves both alone. `spans` gets the
// fields of a line rewritten.
Rewrite rewriteLine(const LogFormat& format, JsonLineReader* json, const unsigned char* line, int64_t& length,
                    unsigned char* target, FieldSpans& spans);

// The lines of one file, in order, as a set takes them.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line, without its line feed; false at the end, `failed` after a read failure.
    virtual bool nextLine(const unsigned char*& line, int64_t& length, bool& failed) = 0;
    // Bytes of the file read so far.
    virtual int64_t sourceBytes() const = 0;
    // Wakes a read waiting on a pipe; the source is read no more.
    virtual void stopWaiting() = 0;
};

// The lines of a file rewritten on threads of their own: a thread takes a
// batch of lines from the source (one thread at a time, in order; the
// decompression of a compressed file goes with it), then rewrites it while
// the next thread takes the next; the reads take the batches in order, each
// line followed by a line feed, as the set delivers them.
class RewriteAhead {
public:
    // `format` is of lines without W3C directives.
    RewriteAhead(const LogFormat& format, LineSource& source);
    ~RewriteAhead();
    RewriteAhead(const RewriteAhead&) = delete;
    RewriteAhead& operator=(const RewriteAhead&) = delete;

    // False when neither the batches nor a thread can be had: the set
    // rewrites the lines itself then, nothing taken from the source.
    bool start(int threads);
    // Up to n bytes of the rewritten lines; 0 at the end, -1 after a read failure.
    int64_t read(unsigned char* dst, int64_t n);
    // Bytes of the file read for the batches read so far.
    int64_t sourceBytes() const { return sourceBytes_; }

private:
    struct Batch;
    void work(JsonLineReader* json);
    void take(Batch& batch);
    void takeLines(Batch& batch);
    void rewrite(Batch& batch, JsonLineReader* json) const;

    const LogFormat& format_;
    LineSource& source_;
    std::vector<std::unique_ptr<Batch>> batches_;
    // One a thread for JSON lines: a reader serves one line at a time.
    std::vector<std::unique_ptr<JsonLineReader>> readers_;
    // One thread takes from the source at a time.
    std::mutex taking_;
    std::mutex mutex_;
    std::condition_variable ready_, freed_;
    size_t claimed_ = 0, taken_ = 0;  // batches handed to a thread, and read whole
    bool sourceDone_ = false, stopping_ = false;
    int64_t sourceBytes_ = 0;  // the reads' own
    std::vector<std::thread> threads_;
};

}  // namespace quarvex
