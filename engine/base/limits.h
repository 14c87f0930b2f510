// Every fixed size of the system, in one place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quarvex {

// The engine's message text, and the line buffer the reports format their lines in.
inline constexpr int kMessageSize = 2048;
inline constexpr int kLineBufferSize = 2048;

// Symbol table (standard capacity).
inline constexpr int32_t kSymbolLimit = 20000;
inline constexpr int32_t kNameSpaceSize = 1024000;
inline constexpr int32_t kHashBuckets = 40000;
// Bytes per symbol entry as reported in the load statistics.
inline constexpr int32_t kSymbolEntryBytes = 16;

// Logs of more bytes than this load with the large tables in the program
// whatever File > Large logs says: the standard tables would not hold them.
inline constexpr int64_t kLargeLogsByDefaultBytes = 100'000'000;
// With File > Keep Snapshots on, the program keeps a snapshot of a log of at
// least this many bytes (about 100,000 lines) after its load: a smaller one
// loads whole in a few tens of milliseconds, less than keeping one costs.
inline constexpr int64_t kSnapshotsByDefaultBytes = 20'000'000;

// History store (standard capacity); index 0 is never used.
inline constexpr int32_t kHistoryLimit = 1000000;

// Input buffer: one block, plus room for the leading line feed and the end markers.
inline constexpr int32_t kBlockSize = 65000;
inline constexpr int32_t kBufferSlack = 10;
// A refill at a line end is due when the line ends within this margin of the data end.
inline constexpr int32_t kRefillMargin = 3000;
// Readable bytes after the data of the input buffer: a vector skip of a
// scanner run reads up to one vector past the end marker.
inline constexpr int32_t kRunReadAhead = 32;
// Raw read chunk of the text-mode reader.
inline constexpr int32_t kRawChunkSize = 65536;
// First bytes of a log that tell whether it is compressed.
inline constexpr int32_t kCompressionHeadBytes = 16;

// Snapshots of a load: the bytes at each end of the log read whose
// checksums tell a changed log, and the buffer they are written through.
inline constexpr int64_t kSnapshotEdgeBytes = 64 * 1024;
inline constexpr size_t kSnapshotWriteBuffer = 1 << 20;
// A snapshot's history items start at a multiple of this many bytes of its
// file, so that they are mapped in place on any page size up to it.
inline constexpr size_t kSnapshotItemsAlignment = 64 * 1024;

// quarvex-cli --follow: the seconds between two updates at least (the
// default, the least and the most --interval takes), and the buffer of the
// events of the log's folder.
inline constexpr int kDefaultFollowSeconds = 2;
inline constexpr int kLeastFollowSeconds = 1;
inline constexpr int kMostFollowSeconds = 3600;
inline constexpr size_t kWatchEventBytes = 4096;

// Parser stack entries.
inline constexpr int kParseStackSize = 50;

// Search phrase assembly buffer.
inline constexpr int kPhraseBufferSize = 2048;

// Working list of summary and filter-list reports.
inline constexpr int32_t kItemListSize = 10000;
// Longer lists than this are ranked with an O(n log n) sort instead of the
// exchange sorts, whose tie order belongs to the standard reports.
inline constexpr int32_t kExchangeSortLimit = 10000;

// Report buffers.
inline constexpr int kSmallBufferSize = 256;
inline constexpr int kHistoryLineSize = 1024;
inline constexpr int kTrackingDays = 366;
inline constexpr int kBarLength = 30;
// The rows an HTML table shows unless --top says otherwise: the page stays small whatever the log.
inline constexpr int kHtmlDefaultRows = 100;
// Count columns: the grouped form of a count (d,ddd,ddd,ddd), and the last
// characters of it that hits use in summary and tracking lines. A report with
// a larger count widens its whole column.
inline constexpr int kGroupedWidth = 13;
inline constexpr int kHitsWidth = 9;
// The record export cuts the history into chunks of this many records; each
// thread formats and writes one chunk at a time.
inline constexpr int32_t kExportChunkRecords = 1 << 11;
// Room for the record export's columns, and for those later exports add.
inline constexpr int kRecordColumnLimit = 40;
// The characters of an ISO date, 2015-05-17.
inline constexpr size_t kIsoDateLength = 10;
// Room for an ISO time with its offset, 2015-05-17T10:00:00+01:00.
inline constexpr size_t kIsoTimeTextSize = 32;

// Large capacity: the same tables, started small and grown by doubling as
// the log's content fills them (the hash buckets at half full), so that
// memory follows what the log holds.
inline constexpr int32_t kLargeFirstSymbols = 16384;
inline constexpr int64_t kLargeFirstNameSpace = 1 << 20;
inline constexpr int32_t kLargeFirstHistoryItems = 1 << 20;
// Name space: the log's own text twice over bounds every name a load can
// make; address space for it is reserved, memory only as names arrive.
inline constexpr int64_t kLargeNameSpacePerByte = 2;
// Upper bound of symbol numbers and item indexes (32-bit).
inline constexpr int64_t kLargeIndexLimit = INT32_MAX / 2;
// Growing symbol tables stop at half the largest bucket count (2^30).
inline constexpr int64_t kLargeSymbolLimit = int64_t{1} << 29;

// The settings' ranges, as the program's menus offer them: the width of the
// first column, the history length limit, and Top N (a 16-bit setting).
inline constexpr int kLeastWidth = 30;
inline constexpr int kMostWidth = 80;
inline constexpr int kLeastHistoryLength = 1000;
inline constexpr int kMostHistoryLength = 30000;
inline constexpr int kMostTopItems = 32767;

// Threads of a load or a walk, at most; a walk gives a thread no fewer items.
inline constexpr int kMostThreads = 16;
// The CPU affinity mask is first asked for this many CPUs (glibc's
// cpu_set_t), then twice as many until the kernel's fits, up to the last.
inline constexpr int kAffinityMaskCpus = 1024;
inline constexpr int kMostAffinityMaskCpus = 1 << 20;
// Room for a library's version text (PCRE2 asks for 24 characters at least).
inline constexpr int kLibraryVersionSize = 64;
// A load on several threads splits the log at line ends into parts of about
// this many bytes; it is done on one thread when a line is longer than half
// a read block, since the read buffer keeps or drops such a line by where it
// falls in the buffer.
inline constexpr int32_t kLoadPartBytes = 1 << 20;
// A file of fewer parts than this loads on one thread: starting the threads
// and joining the parts costs more than they save.
inline constexpr int kLeastLoadParts = 4;
// The parts read ahead of the join: two a thread, and no more than this many
// bytes of them where one a thread and two more fit (many threads then keep
// the memory of a few).
inline constexpr int64_t kPartsInFlightBytes = int64_t{16} << 20;
inline constexpr int32_t kLongestPartLine = kBlockSize / 2;
// The first sizes of a part's own tables, which grow as it needs.
inline constexpr int32_t kPartFirstSymbols = 2048;
inline constexpr int64_t kPartFirstNameSpace = 1 << 16;
inline constexpr int32_t kPartFirstHistoryItems = 1 << 14;
// The join of the parts keeps the names it found lately in a cache of this
// many slots (of 64 bytes), names of up to kRecentNameBytes bytes.
inline constexpr int kRecentNameBits = 14;
inline constexpr int kRecentNameBytes = 54;
// The join adds a part's counts into the load's entries in the part's
// order, which is no order of the load's: it fetches the entry of the symbol
// this many ahead while it adds into one.
inline constexpr int32_t kJoinFetchAhead = 8;
// The visits' join reads each visitor's runs in every part, where they lie
// in the order of the part's first accesses: it fetches the runs of the
// visitor this many ahead while it joins one.
inline constexpr size_t kVisitJoinFetchAhead = 8;
inline constexpr int32_t kParallelWalkItems = 1 << 12;
inline constexpr int16_t kCountingItemsPerSymbol = 4;
// What the parts of a walk write as they go lies this far apart: a cache line
// and the one the processor fetches with it, so that no two parts' writes
// take a line from each other.
inline constexpr size_t kPartResultAlignment = 128;
// The records a part of a history's walk keeps for the history at most,
// whatever the length limit.
inline constexpr int64_t kMostHistoryMatches = 1 << 16;

// A filter list file larger than this is no file the writer made: it is
// neither read nor replaced, and no longer list is written.
inline constexpr int64_t kLargestFilterFile = int64_t{1} << 30;
// A temporary file of the filter list writer older than this was left by a
// writer that was killed: the next write in its folder removes it.
inline constexpr int64_t kStaleTemporarySeconds = 3600;
// The random part of those temporary names, as mkstemp makes it ("XXXXXX").
inline constexpr size_t kTemporarySuffixLength = 6;
// A folder lock held by another program is waited for this long, tried
// again at this interval, and then given up.
inline constexpr int kFolderLockWaitMilliseconds = 3000;
inline constexpr int kFolderLockPollMilliseconds = 25;
// Record notes: a good record takes at least this many bytes of the log (its
// date field alone has 22), which bounds the notes a load can keep.
inline constexpr int64_t kSmallestRecordBytes = 24;
// The line format is told from this many first lines of the first file, read
// from at most this many bytes.
inline constexpr int kDetectionLines = 1000;
inline constexpr int32_t kDetectionBytes = 512 * 1024;
// Several logs or another line format: the lines of each file are taken from
// a chunk of this size (a longer line is cut there and is a bad record), and
// a line rewritten into the combined shape grows by at most this much.
inline constexpr int32_t kLineChunkSize = 2 * kBlockSize;
inline constexpr int32_t kConvertSlack = 64;
// A load on several threads reads ahead of the parsing: a compressed file
// of more than kInflateAheadAfter bytes of data is decompressed on a thread
// of its own, kInflateAheadBlocks blocks of kInflateAheadBlockBytes ahead,
// and the lines of a file of another format are rewritten on threads
// of their own, in batches of about kRewriteBatchBytes, one a thread and
// kRewriteSpareBatches more (one being read, one being taken from the file);
// so are those of kRewriteFilesAtOnce files of a set at a time, whose lines
// the set then takes from a chunk of kRewrittenChunkSize (a line rewritten
// and its line feed).
inline constexpr int64_t kInflateAheadAfter = int64_t{1} << 20;
inline constexpr int kInflateAheadBlocks = 4;
inline constexpr int32_t kInflateAheadBlockBytes = 256 * 1024;
inline constexpr int32_t kRewriteBatchBytes = 512 * 1024;
inline constexpr int kRewriteSpareBatches = 2;
inline constexpr int kRewriteFilesAtOnce = 2;
inline constexpr int32_t kRewrittenChunkSize = kLineChunkSize + kConvertSlack + 1;
// JSON lines: a line nesting objects and arrays deeper than this is a bad
// record (real logs nest a few levels), and a mapping names at most this
// many key paths (one bit each while a line is read).
inline constexpr int kJsonNesting = 32;
inline constexpr int kJsonPaths = 64;
// A load keeps at most this many distinct sites (virtual hosts); the records
// of any further site have none, so that a log of made-up hosts cannot make
// the table grow without bound.
inline constexpr int32_t kSiteLimit = 1 << 20;
// The queue of the origins (site, file, line) of lines read ahead of the
// parser drops the parsed ones when this many have gathered at its front.
inline constexpr size_t kSiteQueueCompaction = 4096;
// The table of (site, visitor) pairs a part of the sites' count keeps starts
// with this many slots and doubles when half are taken.
inline constexpr size_t kSitePairSlots = 4096;
// The record export's notes are taken in blocks of this many records (a
// part of a parallel load takes one at least).
inline constexpr int32_t kNoteBlockRecords = 1 << 12;

// Large capacity of a compressed file: its data taken as this many times
// its size; of a pipe: this data size.
inline constexpr int64_t kCompressionRatioEstimate = 10;
inline constexpr int64_t kStreamSizeEstimate = int64_t{256} << 20;

// A compressed file of a set is taken for a copy of a plain one when their
// first lines agree, compared within this many first bytes.
inline constexpr int kCopyCheckBytes = 4096;

// Room for the canonical text of an IPv6 address (the system's longest is 45 bytes).
inline constexpr int kAddressTextSize = 48;

// The first bad line of a load is kept to this many bytes for its message.
inline constexpr int kBadLineShown = 200;

// Reverse name look-ups of numeric visitors: at most this many at once, each
// given up after this many milliseconds; cached names older than this many
// days are looked up again.
inline constexpr int kNameLookupsAtOnce = 64;
inline constexpr int kNameLookupTimeoutMs = 2000;
inline constexpr int kNameCacheDays = 30;

// An address database older than this is named as old in the general report.
inline constexpr int64_t kOldAddressDatabaseSeconds = int64_t{365} * 24 * 3600;

// An agent this short may be a tool's bare name ("curl", "wget"), looked up in the robot table as a whole.
inline constexpr size_t kLongestBareToolName = 16;

// Distinct agents are handed to the threads that classify them in batches of this many.
inline constexpr int32_t kAgentBatch = 500;

// The compiled agent rules cache: no rules file holds more rules or makes a
// larger cache (Debian's holds about 1,200 rules, 1.5 MB compiled); the
// rules file is hashed in blocks of this many bytes.
inline constexpr uint64_t kMostCachedRules = 100000;
inline constexpr int64_t kMostRulesCacheBytes = int64_t{256} << 20;
inline constexpr int kRulesHashBlock = 64 * 1024;
// Caches of one rules file made by different programs (other versions or
// builds) kept side by side; the oldest beyond these are removed.
inline constexpr size_t kKeptRulesCaches = 4;

}  // namespace quarvex
