// Several logs read as one, or a log of another line format: the lines of
// every file, rewritten into the combined shape where their format is
// another, delivered one stream in time order (a rotated set one file after
// the other, overlapping files merged line by line; at equal times the file
// with the earlier first record goes first, then the one named first).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/reading/line_rewriting.h"
#include "engine/reading/log_format.h"
#include "engine/reading/site_table.h"
#include "engine/reading/text_file.h"

namespace quarvex {

// Where the reading of a set ended, for reading on from there when its last
// file grows: that file's lines came last, after every other file's, so a
// whole reading of the grown set delivers the same lines and then its growth.
struct SetPlace {
    // The file, by its place among those added; -1 when the set cannot be
    // read on (its last line came while another file still had lines, from a
    // compressed file or a stream, or no line was delivered).
    int32_t member = -1;
    // Its path as the set was given it, and the bytes of it read: its
    // length as it was read to its end.
    std::string path;
    int64_t fileOffset = 0;
    // The last "#Fields:" line of a W3C file, which gave the columns its
    // lines after it are read with; empty when none came after its start.
    std::string fields;
    // The set rewrote lines: its data is what it delivered; else its size is
    // that of its files, `otherBytes` those of the files but the last.
    bool rewrites = false;
    int64_t otherBytes = 0;
    // The file as it was when the set ended: one put in its place is read whole.
    FileIdentity identity;
    bool operator==(const SetPlace&) const = default;
};

class LogSet {
public:
    // `sites`: where the origins of the lines go (their sites, when a
    // format names one), when they are kept. From two `threads` on, the
    // lines of a file of another format are rewritten on threads of their
    // own while it is read (of kRewriteFilesAtOnce files at most at a time).
    LogSet(SiteTable* sites, int threads);
    ~LogSet();
    LogSet(const LogSet&) = delete;
    LogSet& operator=(const LogSet&) = delete;

    // Adds an open file of the line format `format`; `owned` is closed with
    // the set, `file` must outlive it. False when the memory to read its
    // lines could not be had.
    bool add(TextFile* file, std::unique_ptr<TextFile> owned, const std::string& path, const LogFormat& format);
    // Reads the first line of every file; false on a read failure.
    bool start();
    // A set made of the one file `place` names, opened and read on from the
    // place's end, that goes on from the `delivered` bytes of the set it
    // ended: before start().
    void continueFrom(const SetPlace& place, int64_t delivered);
    // Where the reading ended, once ended().
    SetPlace endPlace() const;
    // The line format the file added as number m starts with.
    const LogFormat& startFormat(int m) const;
    const std::string& path(int m) const;
    SiteTable* sites() const { return sites_; }
    int files() const { return static_cast<int>(members_.size()); }
    // Up to n bytes of the lines into dst; 0 at the end, -1 on a read failure.
    int64_t read(unsigned char* dst, int64_t n);
    bool ended() const { return ended_; }
    // True when a file of the set is the standard input or a pipe.
    bool readsStream() const;
    // The size the general report gives: the bytes of the files' data, or of
    // the combined lines when they were rewritten.
    int64_t dataBytes() const;
    // Bytes of the files read so far, and their sizes on disk, for progress.
    int64_t sourceBytes() const;
    int64_t sourceSize() const;
    // The file whose read failed, and its path.
    const TextFile* failedFile() const;
    const std::string& failedPath() const;

    struct Member;

private:
    // Takes member m's next line; a rewritten line of a lone file goes to
    // `room` when it fits there.
    bool advance(int m, unsigned char* room, int64_t roomLength);
    bool before(int a, int b) const;
    void allocateChunks(Member& m);
    // False when a file of JSON lines could not have the memory of its reader.
    static bool readerReady(const Member& m);
    // Closes a file of a set of several while it is not read: after its
    // first line has placed it, and at its end.
    void park(Member& m);
    // Opens a parked file again and takes its first line; false on a read failure.
    bool wake(int m);
    // The file's lines rewritten on threads of their own from where it is
    // read, when they can be; false when the set rewrites them itself.
    bool startRewritingAhead(Member& m);
    void stopRewritingAhead(Member& m);
    void dropRewritingAhead(Member& m);
    // The reads of a lone file whose lines are rewritten ahead.
    int64_t readAhead(unsigned char* dst, int64_t n);
    // The heap order: its top is the earliest line.
    struct Later {
        const LogSet* set;
        bool operator()(int a, int b) const { return set->before(b, a); }
    };

    SiteTable* sites_;
    // True when a file's lines are rewritten: the data is what was delivered.
    bool rewrites_ = false;
    std::vector<std::unique_ptr<Member>> members_;
    std::vector<int> heap_;  // members with a line, the earliest first
    int failed_ = -1;
    bool ended_ = false;
    int64_t delivered_ = 0;
    // The line being delivered: its bytes and the line feed after them.
    const unsigned char* pending_ = nullptr;
    int64_t pendingLength_ = 0;
    bool pendingLineEnd_ = false;
    int pendingMember_ = -1;
    // The line being delivered came when no other file had one left.
    bool pendingAlone_ = false;
    // Of a set that goes on from another's end: the size of its other files,
    // and the place its one file had among them.
    int64_t otherBytes_ = 0;
    int32_t continuedMember_ = -1;
    int threads_ = 1;
    int rewritingAhead_ = 0;  // files whose lines are rewritten ahead now
};

// Seconds since 1970 of a combined line's "[dd/Mon/yyyy:hh:mm:ss +zzzz]" date,
// or `fallback` when the line has none.
int64_t lineTime(const unsigned char* line, const unsigned char* end, int64_t fallback);

}  // namespace quarvex
