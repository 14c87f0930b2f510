// Interning of every text of a load in one open-addressed hash table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/tables/filter_mark.h"
#include "engine/base/growing_region.h"
#include "engine/base/limits.h"
#include "engine/base/symbols.h"

namespace quarvex {

struct LoadTables;

// One interned text. `count` carries the filter mark in its sign.
struct Symbol {
    const char* name;
    int16_t kind;
    int16_t spare;
    int32_t link;
    int64_t count;
};

// A response size beyond the 32-bit range of a symbol's link.
struct WideSize {
    int64_t bytes;
    bool clamped;  // the log's number was larger still than 2^63-1
};

struct SymbolTable {
    Symbol* entries = nullptr;
    // Sizes that do not fit a link, one per distinct size text.
    std::vector<WideSize> wideSizes;
    char* nameSpace = nullptr;
    // Each bucket holds an entry's number plus one in its low `indexBits`
    // bits (0: empty), above them a bit set when the name may hold capitals,
    // and above that the same bits of the name's hash as a tag: most probes
    // that miss then read neither the entry nor its name. Shared with the
    // views taken of the table (SymbolView), which keep a replaced array.
    std::shared_ptr<uint32_t[]> buckets;
    int indexBits = 0;
    uint32_t indexMask = 0;
    uint32_t tagMask = 0;
    GrowingRegion entryMemory;
    GrowingRegion nameMemory;
    // Entries usable now; a growing table makes more usable up to the large limit.
    int32_t symbolLimit = 0;
    bool grows = false;
    int32_t bucketCount = 0;
    uint32_t probeDivisor = 1;
    int32_t symbolCount = 0;
    char* nameCursor = nullptr;
    char* nameEnd = nullptr;
    int32_t keyLength = 0;
    int32_t lastBucket = 0;
    uint32_t lastHash = 0;
    int32_t firstHour = 0, firstDomType = 0, firstCountry = 0, firstStatus = 0, firstLoaded = 0;
    int32_t placeholders[kGrammarSymbols] = {};
    // A part of a log loaded in parts notes which symbols its folded look-ups
    // found or entered, and whether one found a name that holds capitals:
    // joining the parts looks those up folded again.
    bool notesFolded = false;
    std::vector<uint8_t> foldedMarks;
    bool foldedFoundCapitals = false;
    int32_t rootFile = 0;
    int32_t noFileType = 0;
    // What the filter list file's names took of the table, the file's path
    // and length: a full table that they took half of names the file.
    struct FilterFileShare {
        std::string path;
        int64_t fileBytes = 0;
        int32_t names = 0;
        int64_t nameBytes = 0;
    } filterFile;
};

// Kinds whose link names another symbol: the domain of a visitor, the top
// level of a domain, the country of an address, the type of a file, the
// news group of a referrer.
inline bool linksSymbol(int kind) {
    return kind == kClient || kind == kDomain || kind == kAddress || kind == kFile || kind == kSource;
}

// Sizes of the tables of one load: fixed, or the first sizes of tables
// that grow with the log's content (entries and buckets by doubling, the
// name space up to `largestNameSpace`).
struct SymbolCapacity {
    int32_t symbols = kSymbolLimit;
    int64_t nameSpace = kNameSpaceSize;
    int32_t buckets = kHashBuckets;
    bool grows = false;
    int64_t largestNameSpace = kNameSpaceSize;
    // Keeps the memory of the table started before (see GrowingRegion::restart).
    bool reuses = false;
};

// Allocates the tables and enters the 322 predefined symbols.
void startSymbols(LoadTables& state, const SymbolCapacity& capacity = {});
// Enters the 25 placeholders, "/" and "/?".
void startPlaceholders(LoadTables& state);
void releaseSymbols(LoadTables& state);
// Sets symbolSpace: the entries and the name bytes in use.
void measureSymbolSpace(LoadTables& state);

// Bytes of names held.
inline int64_t nameBytesUsed(const SymbolTable& table) { return table.nameCursor - table.nameSpace; }

// Keys are byte ranges [start, end); they are never read beyond `end`.
int32_t lookup(LoadTables& state, const unsigned char* start, const unsigned char* end);
int32_t lookupFolded(LoadTables& state, const unsigned char* start, const unsigned char* end);
int32_t intern(LoadTables& state, const unsigned char* start, const unsigned char* end);
int32_t internFolded(LoadTables& state, const unsigned char* start, const unsigned char* end);
// `intern` for a field that often repeats the previous record's value: the
// text is compared with that symbol's name before the table is searched.
int32_t internRepeated(LoadTables& state, const unsigned char* start, const unsigned char* end, int32_t previous);

// The same for `internFolded`: the previous symbol is what the folded
// look-up of an equal folded text finds again.
int32_t internFoldedRepeated(LoadTables& state, const unsigned char* start, const unsigned char* end, int32_t previous);

// Interns a range that is not the current field; leaves the key registers unchanged.
int32_t internRange(LoadTables& state, const unsigned char* start, const unsigned char* end);

// True when a name of `length` bytes can be entered without failing the load.
inline bool hasRoomFor(const SymbolTable& table, int64_t length) {
    return table.symbolCount < table.symbolLimit && table.nameCursor + length < table.nameEnd;
}

// True when `entries` more entries and `length` more bytes of name fit; a
// growing table grows to hold them. Never fails the load.
bool roomFor(LoadTables& state, int64_t entries, int64_t length);
// Makes symbol n, of kind 0 and entered under an agent or site item's key (see
// AgentKind), the item of `kind`: its name becomes the text after the prefix.
void makeKeyedItem(SymbolTable& table, int32_t n, int16_t kind);

// The key symbol n was entered with: its name, or for a placeholder the
// kind's byte before the "-" it names.
struct SymbolKey {
    const unsigned char* start;
    const unsigned char* end;
};
SymbolKey keyOf(const SymbolTable& table, int32_t n);
// The hash the table gives a name (of an exact look-up).
uint32_t nameHash(const unsigned char* start, const unsigned char* end);
// `lookup` of each of `count` keys, with their nameHash, into numbers[i].
// The buckets, entries and names of keys further on are fetched ahead, so
// that the cache misses of a large table overlap instead of following each other.
void lookupKeys(LoadTables& state, const SymbolKey* keys, const uint32_t* hashes, size_t count, int32_t* numbers);
// `intern` of a key the table does not hold, with its nameHash: the key's
// probe sequence ends at the bucket `intern` would take, found without
// reading any entry.
int32_t internNew(LoadTables& state, const unsigned char* start, const unsigned char* end, uint32_t hash);
// Symbols a table entered before, as a snapshot keeps them: their keys one
// after the other, each followed by its NUL, and the buckets of that table.
struct AdoptedSymbols {
    const char* names = nullptr;
    int64_t nameBytes = 0;
    const uint32_t* lengths = nullptr;  // of each key, without its NUL
    int32_t count = 0;
    const uint32_t* buckets = nullptr;
    int32_t bucketCount = 0;
};
// Enters the symbols after the table's own, which must be those the table
// that made them started with, and takes its buckets: no key is hashed or
// probed again. The entries are as `intern` leaves them (kind, link and
// count 0). False, the table unchanged, when they do not fit, the names do
// not match their lengths, or the buckets are not what this table can take.
bool adoptSymbols(LoadTables& state, const AdoptedSymbols& adopted);
// The table as it stood when the view was taken, for look-ups on other
// threads while the table's own thread goes on entering names: entries and
// names never move, a bucket once filled keeps its value (written
// atomically, since a view may read it), and the view holds its bucket
// array when a rehash replaces the table's. Symbols entered after the view
// was taken are passed over.
struct SymbolView {
    std::shared_ptr<const uint32_t[]> buckets;
    const Symbol* entries = nullptr;
    int32_t count = 0;
    int32_t bucketCount = 0;
    uint32_t probeDivisor = 1;
    uint32_t indexMask = 0;
    uint32_t tagMask = 0;
};
// Taken on the table's own thread, between two of its changes.
SymbolView viewOf(const SymbolTable& table);
// `lookupKeys` in a view, on any thread: numbers[i] is what `lookup` of the
// key finds, or -1 when the view cannot tell (not there, or a key it leaves
// to the table: one that may be an agent or site item's, or of a length the
// entries do not keep), fetched ahead as `lookupKeys` does.
void lookupKeysInView(const SymbolView& view, const SymbolKey* keys, const uint32_t* hashes, size_t count,
                      int32_t* numbers);
// True when the name holds a capital letter.
bool holdsCapitals(const unsigned char* start, const unsigned char* end);

// Convenience for NUL-terminated texts.
int32_t lookupText(LoadTables& state, const char* text);
int32_t internText(LoadTables& state, const char* text);

}  // namespace quarvex
