#include "engine/tables/symbol_table.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <new>

#include "engine/tables/load_tables.h"
#include "engine/classifiers/reference_codes.h"

namespace quarvex {

namespace {

// Rehashed probes before a look-up steps bucket by bucket.
constexpr int kHashedProbes = 64;

inline unsigned char foldByte(unsigned char b) { return (b >= 'A' && b <= 'Z') ? b + 32 : b; }

// Bytes enter the hash as signed values, folded ones as well: a text stored
// folded then hashes alike for the exact look-up of its name (a referrer with
// bytes above 0x7F must be found again by name for its history and filter).
template <bool Folded>
inline uint32_t byteValue(unsigned char b) {
    const unsigned char v = Folded ? foldByte(b) : b;
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(v)));
}

// The running hash of a key. The shifts 0, 3, ... 24 repeat every nine bytes.
// Kept inline in the look-up, its hot path.
template <bool Folded>
[[gnu::always_inline]] inline uint32_t hashKey(const unsigned char* start, const unsigned char* end) {
    uint32_t h = static_cast<uint32_t>(end - start);
    const unsigned char* p = start;
    for (; end - p >= 9; p += 9) {
        h += byteValue<Folded>(p[0]) + (byteValue<Folded>(p[1]) << 3) + (byteValue<Folded>(p[2]) << 6) +
             (byteValue<Folded>(p[3]) << 9) + (byteValue<Folded>(p[4]) << 12) + (byteValue<Folded>(p[5]) << 15) +
             (byteValue<Folded>(p[6]) << 18) + (byteValue<Folded>(p[7]) << 21) + (byteValue<Folded>(p[8]) << 24);
    }
    for (unsigned shift = 0; p < end; ++p, shift += 3) h += byteValue<Folded>(*p) << shift;
    return h;
}

// Symbols keep the length of their text in `spare` (saturated at 0xFFFF)
// so that most mismatches are rejected without reading the text.
inline int16_t lengthTag(int64_t length) { return static_cast<int16_t>(length < 0xFFFF ? length : 0xFFFF); }

template <bool Folded>
bool sameKey(const Symbol& symbol, const unsigned char* start, int32_t length) {
    if (symbol.spare != lengthTag(length)) return false;
    // An agent or site item's name follows its key's prefix.
    const char* name = symbol.name - (isKeyedKind(symbol.kind) ? kAgentKeyPrefix : 0);
    // A name of the key's length holds that many bytes before its NUL.
    if (!Folded && length < 0xFFFF) return std::memcmp(name, start, static_cast<size_t>(length)) == 0;
    for (int32_t i = 0; i < length; ++i) {
        unsigned char a = static_cast<unsigned char>(name[i]);
        if (a == 0) return false;
        if (Folded ? foldByte(a) != foldByte(start[i]) : a != start[i]) return false;
    }
    return name[length] == 0;
}

// The next bucket of a key's probe sequence; `h` is its running hash. The
// table is a SymbolTable or a SymbolView of it.
template <class Table>
inline uint32_t nextProbe(const Table& table, uint32_t& h, uint32_t bucket, int probe) {
    if (probe < kHashedProbes) {
        h *= 65549u;
        return h / table.probeDivisor;
    }
    // A running value that the rehash maps onto itself (0, for one) would
    // probe one bucket forever; the table is never more than half full, so
    // stepping on ends at an empty bucket.
    return bucket + 1 < static_cast<uint32_t>(table.bucketCount) ? bucket + 1 : 0;
}


// Buckets a view may read at the same time are written and read whole.
inline uint32_t loadBucket(const uint32_t& bucket) {
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(bucket)).load(std::memory_order_relaxed);
}
inline void storeBucket(uint32_t& bucket, uint32_t value) {
    std::atomic_ref<uint32_t>(bucket).store(value, std::memory_order_relaxed);
}

// An entry's name, which making an agent or site item moves while views may read it.
inline const char* loadName(const Symbol& symbol) {
    return std::atomic_ref<const char*>(const_cast<const char*&>(symbol.name)).load(std::memory_order_relaxed);
}

// An array of `count` buckets, null when the memory is not there.
std::shared_ptr<uint32_t[]> newBuckets(int64_t count) {
    try {
        return std::make_shared_for_overwrite<uint32_t[]>(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

inline uint32_t capitalsBit(const SymbolTable& table) { return uint32_t{1} << table.indexBits; }

inline uint32_t bucketValue(const SymbolTable& table, int32_t n, uint32_t hash, bool capitals) {
    return (hash & table.tagMask) | (capitals ? capitalsBit(table) : 0) | static_cast<uint32_t>(n + 1);
}

// True when the entry behind the bucket can be the key's. An exact key
// equals its entry's name, so their hashes agree; a folded key hashes as
// its entry's name only when the name holds no capitals.
template <bool Folded>
inline bool tagAdmits(const SymbolTable& table, uint32_t value, uint32_t keyHash) {
    if (Folded && (value & capitalsBit(table)) != 0) return true;
    return ((value ^ keyHash) & table.tagMask) == 0;
}

// Takes `count` empty buckets; the entry numbers need room up to half of them.
void setBuckets(SymbolTable& table, std::shared_ptr<uint32_t[]> buckets, int64_t count, int64_t entries) {
    table.buckets = std::move(buckets);
    table.bucketCount = static_cast<int32_t>(count);
    // Rehashed values map to 0 .. buckets - 1 (107,375 for 40,000 buckets).
    table.probeDivisor = static_cast<uint32_t>((uint64_t{1} << 32) / static_cast<uint32_t>(count) + 1);
    table.indexBits = std::bit_width(static_cast<uint64_t>(entries) + 1);
    table.indexMask = (uint32_t{1} << table.indexBits) - 1;
    table.tagMask = ~((uint32_t{2} << table.indexBits) - 1);
    std::fill_n(table.buckets.get(), count, 0u);
}

template <bool Folded>
int32_t findHashed(LoadTables& state, const unsigned char* start, const unsigned char* end, uint32_t keyHash) {
    SymbolTable& table = state.symbols;
    const int32_t length = static_cast<int32_t>(end - start);
    uint32_t h = keyHash;
    table.keyLength = length;
    table.lastHash = keyHash;
    uint32_t bucket = h % static_cast<uint32_t>(table.bucketCount);
    for (int probe = 0;; ++probe) {
        const uint32_t value = table.buckets[bucket];
        if (value == 0) break;
        const int32_t n = static_cast<int32_t>(value & table.indexMask) - 1;
        if (tagAdmits<Folded>(table, value, keyHash) && sameKey<Folded>(table.entries[n], start, length)) {
            if (Folded && (value & capitalsBit(table)) != 0) table.foldedFoundCapitals = true;
            return n;
        }
        bucket = nextProbe(table, h, bucket, probe);
    }
    table.lastBucket = static_cast<int32_t>(bucket);
    return -1;
}

template <bool Folded>
int32_t find(LoadTables& state, const unsigned char* start, const unsigned char* end) {
    return findHashed<Folded>(state, start, end, hashKey<Folded>(start, end));
}

// A full table: when the filter list file's names took half of it or more,
// the file is what does not fit, and the message names it and its length.
void failOnFullTable(LoadTables& state, LoadError error, const char* message, bool filterFileTookHalf) {
    const SymbolTable::FilterFileShare& filter = state.symbols.filterFile;
    if (filterFileTookHalf && filter.names > 0)
        setMessage(state, error, "The filter list file \"%s\" (%lld bytes) holds more names than the tables take.",
                   filter.path.c_str(), static_cast<long long>(filter.fileBytes));
    else
        setMessage(state, error, "%s", message);
    addLine(state, state.message);
}

// Doubles the buckets and enters every symbol again in number order, when
// a growing table is half full.
bool rehash(LoadTables& state) {
    SymbolTable& table = state.symbols;
    const int64_t count = static_cast<int64_t>(table.bucketCount) * 2;
    std::shared_ptr<uint32_t[]> buckets = newBuckets(count);
    if (!buckets) return false;
    setBuckets(table, std::move(buckets), count, count / 2);
    for (int32_t n = 0; n < table.symbolCount; ++n) {
        const SymbolKey key = keyOf(table, n);
        const uint32_t keyHash = hashKey<false>(key.start, key.end);
        uint32_t h = keyHash;
        const uint32_t value = bucketValue(table, n, keyHash, holdsCapitals(key.start, key.end));
        uint32_t bucket = h % static_cast<uint32_t>(count);
        for (int probe = 0; table.buckets[bucket] != 0; ++probe) bucket = nextProbe(table, h, bucket, probe);
        table.buckets[bucket] = value;
    }
    return true;
}

void noMemory(LoadTables& state, LoadError error, const char* table) {
    setMessage(state, error, "Not enough memory available to grow the %s.", table);
    addLine(state, state.message);
}

enum class Room { Made, EntriesFull, NamesFull, NoMemoryEntries, NoMemoryNames };

// Room for `entries` more entries and `length` more bytes of name, which a
// growing table makes up to its largest size.
Room growFor(SymbolTable& table, int64_t entries, int64_t length) {
    if (table.symbolCount + entries > table.symbolLimit) {
        if (!table.grows || table.symbolCount + entries > kLargeSymbolLimit) return Room::EntriesFull;
        const size_t wanted = static_cast<size_t>(table.symbolCount + entries) * sizeof(Symbol);
        if (!table.entryMemory.growTo(wanted)) return Room::NoMemoryEntries;
        table.symbolLimit = static_cast<int32_t>(
            std::min<size_t>(table.entryMemory.usable() / sizeof(Symbol), static_cast<size_t>(kLargeSymbolLimit)));
    }
    if (table.nameCursor + length >= table.nameEnd) {
        if (!table.grows) return Room::NamesFull;
        if (!table.nameMemory.growTo(static_cast<size_t>(nameBytesUsed(table) + length + 1))) return Room::NoMemoryNames;
        table.nameEnd = table.nameSpace + table.nameMemory.usable();
    }
    return Room::Made;
}

// Room for one more entry and `length` bytes of name; a growing table makes
// it, a fixed one fails the load with its limit's message.
bool makeRoom(LoadTables& state, int64_t length) {
    SymbolTable& table = state.symbols;
    const SymbolTable::FilterFileShare& filter = table.filterFile;
    switch (growFor(table, 1, length)) {
        case Room::Made: return true;
        case Room::EntriesFull: {
            const int64_t limit = table.grows ? kLargeSymbolLimit : table.symbolLimit;
            failOnFullTable(state, LoadError::SymbolLimit, "Number of symbol names exceeds the limit.",
                            int64_t{filter.names} * 2 >= limit);
            return false;
        }
        case Room::NamesFull:
            failOnFullTable(state, LoadError::NameSpaceFull, "Symbol name space too small.",
                            filter.nameBytes * 2 >= table.nameEnd - table.nameSpace);
            return false;
        case Room::NoMemoryEntries: noMemory(state, LoadError::NoMemorySymbols, "symbol table"); return false;
        case Room::NoMemoryNames: noMemory(state, LoadError::NoMemoryNames, "symbol name space"); return false;
    }
    return false;
}

// Writes the new entry into the bucket of the failed look-up that preceded it.
int32_t placeEntry(LoadTables& state, const Symbol& symbol, bool capitals) {
    SymbolTable& table = state.symbols;
    const int32_t n = table.symbolCount++;
    storeBucket(table.buckets[table.lastBucket], bucketValue(table, n, table.lastHash, capitals));
    table.entries[n] = symbol;
    if (table.grows && 2 * static_cast<int64_t>(table.symbolCount) >= table.bucketCount && !rehash(state)) {
        noMemory(state, LoadError::NoMemorySymbols, "hash table of the symbols");
        return 0;
    }
    return n;
}

// Enters the key at the bucket of the failed lookup that preceded it.
int32_t insert(LoadTables& state, const unsigned char* start, const unsigned char* end, bool folded) {
    SymbolTable& table = state.symbols;
    const int64_t length = end - start;
    if (!makeRoom(state, length)) return 0;
    char* copy = table.nameCursor;
    if (folded) {
        for (int64_t i = 0; i < length; ++i) copy[i] = static_cast<char>(foldByte(start[i]));
    } else {
        std::memcpy(copy, start, static_cast<size_t>(length));
    }
    copy[length] = 0;
    table.nameCursor += length + 1;
    return placeEntry(state, Symbol{copy, 0, lengthTag(length), 0, 0}, !folded && holdsCapitals(start, end));
}

// Enters a predefined symbol by pointing at its constant text.
void enterPredefined(LoadTables& state, const char* text, int16_t kind, int32_t link) {
    const auto* start = reinterpret_cast<const unsigned char*>(text);
    const auto* end = start + std::strlen(text);
    find<false>(state, start, end);
    placeEntry(state, Symbol{text, kind, lengthTag(end - start), link, 0}, holdsCapitals(start, end));
}

// Notes a symbol that a folded look-up found or entered.
int32_t foldedResult(SymbolTable& table, int32_t n) {
    if (!table.notesFolded || n < 0) return n;
    if (static_cast<size_t>(n) >= table.foldedMarks.size())
        table.foldedMarks.resize(std::max<size_t>(2 * table.foldedMarks.size(), static_cast<size_t>(n) + 1));
    table.foldedMarks[static_cast<size_t>(n)] = 1;
    return n;
}

// What `fetchAhead` reads of a table or a view: entries from `entryCount` on
// are not the reader's.
struct ProbedTable {
    const uint32_t* buckets;
    int32_t bucketCount;
    uint32_t indexMask;
    const Symbol* entries;
    int32_t entryCount;
};

// Calls find(k) for each of `count` keys with their hashes, the first
// bucket, its entry and its name fetched three steps apart ahead of it, so
// that the cache misses of a large table overlap instead of following each other.
template <class Find>
void fetchAhead(const ProbedTable& table, const uint32_t* hashes, size_t count, Find find) {
    constexpr size_t kStep = 8;
    constexpr size_t kRing = 4 * kStep;
    uint32_t buckets[kRing];
    int32_t entries[kRing];
    for (size_t i = 0; i < count + 3 * kStep; ++i) {
        if (i < count) {
            const uint32_t bucket = hashes[i] % static_cast<uint32_t>(table.bucketCount);
            buckets[i % kRing] = bucket;
            __builtin_prefetch(&table.buckets[bucket]);
        }
        if (i >= kStep && i - kStep < count) {
            const uint32_t value = loadBucket(table.buckets[buckets[(i - kStep) % kRing]]);
            const int32_t n = static_cast<int32_t>(value & table.indexMask) - 1;
            entries[(i - kStep) % kRing] = n < table.entryCount ? n : -1;
            if (n >= 0 && n < table.entryCount) __builtin_prefetch(&table.entries[n]);
        }
        if (i >= 2 * kStep && i - 2 * kStep < count) {
            const int32_t n = entries[(i - 2 * kStep) % kRing];
            if (n >= 0) __builtin_prefetch(loadName(table.entries[n]));
        }
        if (i >= 3 * kStep) find(i - 3 * kStep);
    }
}

// A key a view leaves to the table. An agent or site item's key begins with
// the key mark, and its entry's name moves past the key's prefix when the
// item is made, so a view may read the name either way: a key that begins
// with the mark is left, and so is one whose last byte but one is a NUL,
// where a moved name of the key's length holds its terminator (see
// `viewHolds`). Beyond the length an entry keeps, the table compares up to the NUL.
bool leftToTable(const unsigned char* start, int32_t length) {
    return length >= 0xFFFF || (length > 0 && start[0] == kAgentKeyMark) || (length >= 2 && start[length - 2] == 0);
}

// True when the entry's name is the key, for a key not left to the table:
// a moved name differs at its NUL before the last byte is read, so that
// nothing past its terminator is compared.
bool viewHolds(const Symbol& symbol, const unsigned char* start, int32_t length) {
    if (symbol.spare != lengthTag(length)) return false;
    if (length == 0) return true;
    const char* name = loadName(symbol);
    const auto most = static_cast<size_t>(length - 1);
    return std::memcmp(name, start, most) == 0 && static_cast<unsigned char>(name[most]) == start[most];
}

int32_t findInView(const SymbolView& view, const unsigned char* start, const unsigned char* end, uint32_t keyHash) {
    const auto length = static_cast<int32_t>(end - start);
    if (leftToTable(start, length)) return -1;
    uint32_t h = keyHash;
    uint32_t bucket = h % static_cast<uint32_t>(view.bucketCount);
    for (int probe = 0;; ++probe) {
        const uint32_t value = loadBucket(view.buckets[bucket]);
        if (value == 0) return -1;
        const int32_t n = static_cast<int32_t>(value & view.indexMask) - 1;
        if (n < view.count && ((value ^ keyHash) & view.tagMask) == 0 && viewHolds(view.entries[n], start, length))
            return n;
        bucket = nextProbe(view, h, bucket, probe);
    }
}

}  // namespace

bool holdsCapitals(const unsigned char* start, const unsigned char* end) {
    for (const unsigned char* p = start; p < end; ++p)
        if (*p >= 'A' && *p <= 'Z') return true;
    return false;
}

SymbolKey keyOf(const SymbolTable& table, int32_t n) {
    const Symbol& symbol = table.entries[n];
    const auto* name = reinterpret_cast<const unsigned char*>(symbol.name);
    const int kind = symbol.kind;
    if (kind > 0 && kind < kGrammarSymbols && table.placeholders[kind] == n) return {name - 1, name + 1};
    const auto* key = name - (isKeyedKind(kind) ? kAgentKeyPrefix : 0);
    const uint16_t length = static_cast<uint16_t>(symbol.spare);
    return {key, length < 0xFFFF ? key + length : name + std::strlen(symbol.name)};
}

bool roomFor(LoadTables& state, int64_t entries, int64_t length) {
    return growFor(state.symbols, entries, length) == Room::Made;
}

void makeKeyedItem(SymbolTable& table, int32_t n, int16_t kind) {
    Symbol& symbol = table.entries[n];
    symbol.kind = kind;
    std::atomic_ref<const char*>(symbol.name).store(symbol.name + kAgentKeyPrefix, std::memory_order_relaxed);
}

int32_t lookup(LoadTables& state, const unsigned char* start, const unsigned char* end) {
    return find<false>(state, start, end);
}

namespace {

// True when every key of `adopted` ends at its NUL where its length says.
bool namesMatchLengths(const AdoptedSymbols& adopted) {
    int64_t at = 0;
    for (int32_t i = 0; i < adopted.count; ++i) {
        at += adopted.lengths[i];
        if (at >= adopted.nameBytes || adopted.names[at] != 0) return false;
        at += 1;
    }
    return at == adopted.nameBytes;
}

// True when the buckets name entries of the table alone, as many as it
// holds: the look-ups index the entries with them.
bool bucketsFit(const uint32_t* buckets, int32_t count, uint32_t indexMask, int32_t symbols) {
    int64_t used = 0;
    for (int32_t b = 0; b < count; ++b) {
        const uint32_t n = buckets[b] & indexMask;
        if (buckets[b] != 0 && (n == 0 || n > static_cast<uint32_t>(symbols))) return false;
        used += buckets[b] != 0;
    }
    return used == symbols;
}

// The table's buckets become `adopted`'s: of the same count, or for a
// growing table of the count its doublings reached. False, the table
// unchanged, when they cannot be.
bool takeBuckets(SymbolTable& table, const AdoptedSymbols& adopted, int32_t symbols) {
    const int32_t count = adopted.bucketCount;
    const bool same = count == table.bucketCount;
    const bool doubled = table.grows && count > table.bucketCount && count % table.bucketCount == 0 &&
                         std::has_single_bit(static_cast<uint32_t>(count / table.bucketCount));
    if (!same && !doubled) return false;
    const uint32_t indexMask = same ? table.indexMask : (uint32_t{1} << std::bit_width(uint64_t{0} + count / 2 + 1)) - 1;
    if (2 * int64_t{symbols} > count || !bucketsFit(adopted.buckets, count, indexMask, symbols)) return false;
    if (doubled) {
        std::unique_ptr<uint32_t[]> buckets(new (std::nothrow) uint32_t[count]);
        if (!buckets) return false;
        setBuckets(table, std::move(buckets), count, count / 2);
    }
    std::memcpy(table.buckets.get(), adopted.buckets, static_cast<size_t>(count) * sizeof(uint32_t));
    return true;
}

}  // namespace

bool adoptSymbols(LoadTables& state, const AdoptedSymbols& adopted) {
    SymbolTable& table = state.symbols;
    const int64_t symbols = int64_t{table.symbolCount} + adopted.count;
    if (!namesMatchLengths(adopted) || symbols > kLargeSymbolLimit || !roomFor(state, adopted.count, adopted.nameBytes) ||
        !takeBuckets(table, adopted, static_cast<int32_t>(symbols)))
        return false;
    char* name = table.nameCursor;
    std::memcpy(name, adopted.names, static_cast<size_t>(adopted.nameBytes));
    for (int32_t i = 0; i < adopted.count; ++i) {
        table.entries[table.symbolCount++] = Symbol{name, 0, lengthTag(adopted.lengths[i]), 0, 0};
        name += adopted.lengths[i] + 1;
    }
    table.nameCursor = name;
    return true;
}

uint32_t nameHash(const unsigned char* start, const unsigned char* end) { return hashKey<false>(start, end); }

void lookupKeys(LoadTables& state, const SymbolKey* keys, const uint32_t* hashes, size_t count, int32_t* numbers) {
    const SymbolTable& table = state.symbols;
    const ProbedTable probed{table.buckets.get(), table.bucketCount, table.indexMask, table.entries, table.symbolCount};
    fetchAhead(probed, hashes, count, [&](size_t k) {
        numbers[k] = findHashed<false>(state, keys[k].start, keys[k].end, hashes[k]);
    });
}

SymbolView viewOf(const SymbolTable& table) {
    return SymbolView{table.buckets, table.entries, table.symbolCount, table.bucketCount,
                      table.probeDivisor, table.indexMask, table.tagMask};
}

void lookupKeysInView(const SymbolView& view, const SymbolKey* keys, const uint32_t* hashes, size_t count,
                      int32_t* numbers) {
    const ProbedTable probed{view.buckets.get(), view.bucketCount, view.indexMask, view.entries, view.count};
    fetchAhead(probed, hashes, count, [&](size_t k) {
        numbers[k] = findInView(view, keys[k].start, keys[k].end, hashes[k]);
    });
}

int32_t lookupFolded(LoadTables& state, const unsigned char* start, const unsigned char* end) {
    return foldedResult(state.symbols, find<true>(state, start, end));
}

int32_t intern(LoadTables& state, const unsigned char* start, const unsigned char* end) {
    int32_t n = find<false>(state, start, end);
    return n >= 0 ? n : insert(state, start, end, false);
}

int32_t internNew(LoadTables& state, const unsigned char* start, const unsigned char* end, uint32_t keyHash) {
    SymbolTable& table = state.symbols;
    uint32_t h = keyHash;
    uint32_t bucket = h % static_cast<uint32_t>(table.bucketCount);
    for (int probe = 0; table.buckets[bucket] != 0; ++probe) bucket = nextProbe(table, h, bucket, probe);
    table.keyLength = static_cast<int32_t>(end - start);
    table.lastHash = keyHash;
    table.lastBucket = static_cast<int32_t>(bucket);
    return insert(state, start, end, false);
}

namespace {

// The previous symbol when the key is its text, else the interning of the key.
template <bool Folded>
int32_t internLike(LoadTables& state, const unsigned char* start, const unsigned char* end, int32_t previous) {
    if (previous > 0 && previous < state.symbols.symbolCount &&
        sameKey<Folded>(state.symbols.entries[previous], start, static_cast<int32_t>(end - start)))
        return previous;
    return Folded ? internFolded(state, start, end) : intern(state, start, end);
}

}  // namespace

int32_t internRepeated(LoadTables& state, const unsigned char* start, const unsigned char* end, int32_t previous) {
    return internLike<false>(state, start, end, previous);
}

int32_t internFoldedRepeated(LoadTables& state, const unsigned char* start, const unsigned char* end,
                             int32_t previous) {
    return foldedResult(state.symbols, internLike<true>(state, start, end, previous));
}

int32_t internFolded(LoadTables& state, const unsigned char* start, const unsigned char* end) {
    int32_t n = find<true>(state, start, end);
    return foldedResult(state.symbols, n >= 0 ? n : insert(state, start, end, true));
}

int32_t internRange(LoadTables& state, const unsigned char* start, const unsigned char* end) {
    SymbolTable& table = state.symbols;
    const int32_t keyLength = table.keyLength;
    const int32_t lastBucket = table.lastBucket;
    int32_t n = intern(state, start, end);
    table.keyLength = keyLength;
    table.lastBucket = lastBucket;
    return n;
}

int32_t lookupText(LoadTables& state, const char* text) {
    const auto* start = reinterpret_cast<const unsigned char*>(text);
    return lookup(state, start, start + std::strlen(text));
}

int32_t internText(LoadTables& state, const char* text) {
    const auto* start = reinterpret_cast<const unsigned char*>(text);
    return intern(state, start, start + std::strlen(text));
}

void startSymbols(LoadTables& state, const SymbolCapacity& capacity) {
    SymbolTable& table = state.symbols;
    if (capacity.reuses) {
        table.buckets.reset();
        table.symbolCount = 0;
        table.wideSizes.clear();
        table.notesFolded = table.foldedFoundCapitals = false;
        table.foldedMarks.clear();
    } else {
        releaseSymbols(state);
    }
    const int64_t largestEntries = capacity.grows ? kLargeSymbolLimit : capacity.symbols;
    const int64_t largestNames = capacity.grows ? capacity.largestNameSpace : capacity.nameSpace;
    const auto take = [&](GrowingRegion& region, int64_t largest, int64_t first) {
        const auto l = static_cast<size_t>(largest), f = static_cast<size_t>(first);
        return capacity.reuses ? region.restart(l, f) : region.reserve(l, f);
    };
    const bool entries = take(table.entryMemory, largestEntries * static_cast<int64_t>(sizeof(Symbol)),
                              capacity.symbols * static_cast<int64_t>(sizeof(Symbol)));
    const bool names = entries && take(table.nameMemory, largestNames, capacity.nameSpace);
    std::shared_ptr<uint32_t[]> buckets = names ? newBuckets(capacity.buckets) : nullptr;
    if (!buckets) {
        releaseSymbols(state);
        setMessage(state, LoadError::NoMemorySymbols, "Not enough memory available for symbol table.");
        addLine(state, state.message);
        return;
    }
    table.entries = static_cast<Symbol*>(table.entryMemory.data());
    table.nameSpace = static_cast<char*>(table.nameMemory.data());
    table.grows = capacity.grows;
    table.symbolLimit = capacity.symbols;
    setBuckets(table, std::move(buckets), capacity.buckets,
               capacity.grows ? capacity.buckets / 2 : std::max(capacity.buckets / 2, capacity.symbols));
    table.nameCursor = table.nameSpace;
    table.nameEnd = table.nameSpace + capacity.nameSpace;

    for (int16_t i = 0; i < kGrammarSymbols; ++i) enterPredefined(state, kGrammarSymbolNames[i], i, 0);
    table.firstHour = table.symbolCount;
    for (int32_t h = 0; h < kHourCount; ++h) enterPredefined(state, kHourNames[h], kHour, h);
    table.firstDomType = table.symbolCount;
    for (const CodeRow& row : kDomTypeRows) enterPredefined(state, row.code, 0, 0);
    table.firstCountry = table.symbolCount;
    for (const CodeRow& row : kCountryRows) enterPredefined(state, row.code, 0, 0);
    table.firstStatus = table.symbolCount;
    for (const CodeRow& row : kStatusRows) enterPredefined(state, row.code, 0, 0);
    table.firstLoaded = table.symbolCount;
}

void startPlaceholders(LoadTables& state) {
    SymbolTable& table = state.symbols;
    for (int k = 1; k < kGrammarSymbols; ++k) {
        const unsigned char key[2] = {static_cast<unsigned char>(k), '-'};
        int32_t n = intern(state, key, key + 2);
        if (failed(state)) return;
        table.placeholders[k] = n;
        Symbol& symbol = table.entries[n];
        symbol.kind = static_cast<int16_t>(k);
        symbol.link = 0;
        symbol.name += 1;
    }
    table.rootFile = internText(state, "/");
    table.noFileType = internText(state, "/?");
}

void measureSymbolSpace(LoadTables& state) {
    state.symbolSpace = static_cast<int64_t>(kSymbolEntryBytes) * state.symbols.symbolCount +
                        nameBytesUsed(state.symbols);
}

void releaseSymbols(LoadTables& state) {
    SymbolTable& table = state.symbols;
    table.entryMemory.release();
    table.nameMemory.release();
    table.buckets.reset();
    table.entries = nullptr;
    table.nameSpace = table.nameCursor = table.nameEnd = nullptr;
    table.symbolCount = table.symbolLimit = 0;
    table.wideSizes.clear();
    table.notesFolded = table.foldedFoundCapitals = false;
    table.foldedMarks.clear();
}

}  // namespace quarvex
