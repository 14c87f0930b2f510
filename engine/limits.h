// Every fixed size of the system, in one place.
#pragma once

#include <cstdint>

namespace quarvex {

// Engine message buffer; after a load the reports format their lines in it.
inline constexpr int kMessageSize = 2048;

// Symbol table (standard capacity).
inline constexpr int32_t kSymbolLimit = 20000;
inline constexpr int32_t kNameSpaceSize = 1024000;
inline constexpr int32_t kHashBuckets = 40000;
// Bytes per symbol entry as reported in the load statistics.
inline constexpr int32_t kSymbolEntryBytes = 16;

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

// Threads of a load or a walk, at most; a walk gives a thread no fewer items.
inline constexpr int kMostThreads = 16;
inline constexpr int32_t kParallelWalkItems = 1 << 12;
inline constexpr int16_t kCountingItemsPerSymbol = 4;

// Progress is posted every this many lines.
inline constexpr int32_t kProgressLines = 100;

}  // namespace quarvex
