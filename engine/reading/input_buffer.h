// The read buffer: one block of the log, refilled at line ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/reading/log_set.h"
#include "engine/base/page_buffer.h"
#include "engine/reading/text_file.h"

namespace quarvex {

struct LoadStatus;

// The read buffer and the file behind it.
struct InputState {
    PageBuffer storage;
    int32_t bufferSize = 0;
    unsigned char* buffer = nullptr;     // byte 0 is the artificial line feed
    unsigned char* dataEnd = nullptr;    // one past the valid data
    unsigned char* dataLimit = nullptr;  // refill mark, or two past the data after the last read
    unsigned char* lineStart = nullptr;
    int64_t remaining = 0;               // file bytes not yet requested
    int64_t bufferBase = 0;              // delivered bytes before buffer + 1
    bool moreToRead = false;
    int progress = -1;                   // the position last posted
    // A front end that cannot wait sets this false: pipes and "-" are refused.
    bool streamsAllowed = false;
    // The load's threads: from two on, the reading decompresses and rewrites
    // lines ahead of the parsing on threads of its own.
    int32_t readThreads = 1;
    // The files of the log after the first one, read with it as one log.
    std::vector<std::string> morePaths;
    // A preset name or a format string; empty: told from the first lines.
    std::string formatSetting;
    // After the open: the format when it is not Common/combined, the presets
    // that read some of the first lines, and the number of files.
    std::string formatName;
    std::string matchingPresets;
    // What the front end says about the files: one named twice, a copy.
    std::vector<std::string> notes;
    int32_t fileCount = 1;
    // Several files or another format: their lines come through the set.
    std::unique_ptr<LogSet> set;
    // The line before lineStart: a record found bad at its line end is there.
    unsigned char* previousLineStart = nullptr;
    // The byte the client actions replaced by the "[" that opens the user field.
    unsigned char* openedAt = nullptr;
    unsigned char openedByte = 0;
    // The first bad line of the load, cut to kBadLineShown bytes.
    std::string firstBadLine;
    // Until the first bad line is kept: the last line a record action
    // rewrote in place, saved as read before the rewrite (its first
    // kBadLineShown bytes), and the delivered offset of its start, -1 for none.
    bool savesLinesAsRead = true;
    unsigned char lineAsRead[kBadLineShown] = {};
    int32_t lineAsReadLength = 0;
    int64_t lineAsReadOffset = -1;
    // The last token shifted before a dropped line, with the byte before it.
    unsigned char heldToken[kBlockSize + kBufferSlack + 2] = {};
    std::string fileName;
    TextFile file;
    // A part of the log held in memory, read instead of the file: a load in
    // parts parses each one on its own.
    const unsigned char* partNext = nullptr;
    const unsigned char* partEnd = nullptr;
    bool fromPart = false;
    // A read on a thread of its own leaves a failure's message to the load's
    // thread (sayReadFailure), which says it when the reading has stopped.
    bool defersFailure = false;
    bool failedRead = false;
    // Bytes of data delivered from the log's files so far (parts aside).
    int64_t delivered = 0;
    // The file the log's path named when it was opened.
    FileIdentity identity;
    // Of a log read through the set: where its reading ended.
    SetPlace setEnd;
};

// A place in one plain file just after a line end: its byte offset in the
// file and the offset of the data delivered before it (carriage returns
// before line feeds are not delivered). Of a log read through the set, the
// file is the one `set` names, and the data that of the set.
struct ReadingPlace {
    int64_t fileOffset = 0;
    int64_t dataOffset = 0;
    SetPlace set;
};

// The scanner's registers: the token scanned last and the one before it.
// They point into the read buffer, so a refill moves them with its bytes;
// the record actions read the token the parser reduced through them.
struct ScannerRegisters {
    unsigned char* tokenStart = nullptr;
    unsigned char* tokenEnd = nullptr;
    unsigned char* prevStart = nullptr;
    unsigned char* prevEnd = nullptr;
};

// The reading phase's record: the buffer, the tokens in it and how far the
// log has been read. The load holds one (its parts too); the reading
// functions take it with the status they fail through.
struct ReadingState {
    InputState input;
    ScannerRegisters scan;
    // The log's bytes: the files' sizes, or after the last read what a pipe,
    // a compressed file or a set delivered.
    int64_t fileSize = 0;
    // The lines and the bytes scanned so far, counted at each line end.
    int32_t lineCount = 0;
    int64_t bytesScanned = 0;
};

// Delivered-data offset of a buffer position.
inline int64_t inputOffset(const InputState& in, const unsigned char* p) { return in.bufferBase + (p - in.buffer); }

// A record action is about to rewrite the bytes at `at`, in the line of the
// record being parsed: saves that line as read, unless a bad line is kept
// already or the line is saved.
void saveLineAsRead(InputState& in, const unsigned char* at);
// The line that starts at `start` in the buffer as it was read, cut to
// kBadLineShown bytes: the saved copy when a record action rewrote it.
std::string lineAsRead(const InputState& in, const unsigned char* start);

// Opens the log, reads the first block and prepares the buffer. Lines of
// several files, or of a format with a site field, are told apart in
// `sites`; `keepOrigins` asks for each record's file and line there too.
void openInput(LoadStatus& status, ReadingState& reading, SiteTable& sites, bool keepOrigins, const char* path);
// True when the opened log is one plain file read as it is on disk: it can
// be read again from any line end.
bool readsOnePlainFile(const InputState& in);
// Reads the opened plain file again from `from`, up to byte `end` of the
// file (-1: the length it was opened with), and reads the first block. Of a
// log read through the set, the set is made again of the one file the
// place names and read on from there to its end.
void readFrom(LoadStatus& status, ReadingState& reading, const ReadingPlace& from, int64_t end);
// True when the opened reading delivered no byte at all (a set read on
// whose file grew by W3C directives alone).
inline bool deliveredNothing(const InputState& in) { return !in.moreToRead && in.dataEnd == in.buffer + 1; }
void releaseInput(ReadingState& reading);

// Moves the bytes from `keepFrom` to the data end to the start of the buffer
// and fills the rest from the file; the scanner registers follow the move.
void refillFrom(LoadStatus& status, ReadingState& reading, unsigned char* keepFrom);

// Drops the bytes from `cut` up to the first line end at or after `from` (or
// the end of the data), reading on as needed; the data continues at `cut`
// with that line end.
void dropLineFrom(LoadStatus& status, ReadingState& reading, unsigned char* cut, unsigned char* from);

// Prepares the buffer to read the `size` bytes at `data` as the part of
// the log that starts at delivered offset `offset`, and reads its first block.
void openPart(LoadStatus& status, ReadingState& reading, const unsigned char* data, int64_t size, int64_t offset);
// Reads up to n bytes of the log after those delivered so far into dst; 0 at
// the end, -1 after a read error (the message is set, unless the input
// defers failures). The progress is the caller's to show.
int64_t readLogData(LoadStatus& status, ReadingState& reading, unsigned char* dst, int64_t n);
// Ends deferring read failures; fails the load with the message of one that
// came meanwhile, unless it failed already.
void sayReadFailure(LoadStatus& status, ReadingState& reading);
// Shows the progress at `position` (0..101) when it is further than shown.
void showProgress(LoadStatus& status, ReadingState& reading, int position);

// How far the load is, 0..100, from the bytes of the files read so far.
int progressPercent(const ReadingState& reading);

}  // namespace quarvex
