#include "engine/symbol_table.h"

#include <cstring>
#include <new>

#include "engine/load_state.h"
#include "engine/reference_codes.h"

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
template <bool Folded>
uint32_t hashKey(const unsigned char* start, const unsigned char* end) {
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
    const char* name = symbol.name;
    // A name of the key's length holds that many bytes before its NUL.
    if (!Folded && length < 0xFFFF) return std::memcmp(name, start, static_cast<size_t>(length)) == 0;
    for (int32_t i = 0; i < length; ++i) {
        unsigned char a = static_cast<unsigned char>(name[i]);
        if (a == 0) return false;
        if (Folded ? foldByte(a) != foldByte(start[i]) : a != start[i]) return false;
    }
    return name[length] == 0;
}

template <bool Folded>
int32_t find(LoadState& state, const unsigned char* start, const unsigned char* end) {
    SymbolTable& table = state.symbols;
    const int32_t length = static_cast<int32_t>(end - start);
    uint32_t h = hashKey<Folded>(start, end);
    table.keyLength = length;
    uint32_t bucket = h % static_cast<uint32_t>(table.bucketCount);
    for (int probe = 0;; ++probe) {
        int32_t n = table.buckets[bucket];
        if (n < 0) break;
        if (sameKey<Folded>(table.entries[n], start, length)) return n;
        if (probe < kHashedProbes) {
            h *= 65549u;
            bucket = h / table.probeDivisor;
        } else {
            // A running value that the rehash maps onto itself (0, for one)
            // would probe one bucket forever; the table is never more than
            // half full, so stepping on ends at an empty bucket.
            bucket = bucket + 1 < static_cast<uint32_t>(table.bucketCount) ? bucket + 1 : 0;
        }
    }
    table.lastBucket = static_cast<int32_t>(bucket);
    return -1;
}

// A full table: when the filter list file's names took half of it or more,
// the file is what does not fit, and the message names it and its length.
void failOnFullTable(LoadState& state, LoadError error, const char* message, bool filterFileTookHalf) {
    const FilterFileState& filter = state.filterFile;
    if (filterFileTookHalf && filter.namesEntered > 0)
        setMessage(state, error, "The filter list file \"%s\" (%lld bytes) holds more names than the tables take.",
                   filter.path.c_str(), static_cast<long long>(filter.fileBytes));
    else
        setMessage(state, error, "%s", message);
    addLine(state, state.message);
}

// Enters the key at the bucket of the failed lookup that preceded it.
int32_t insert(LoadState& state, const unsigned char* start, const unsigned char* end, bool folded) {
    SymbolTable& table = state.symbols;
    const int64_t length = end - start;
    const FilterFileState& filter = state.filterFile;
    if (table.symbolCount >= table.symbolLimit) {
        failOnFullTable(state, LoadError::SymbolLimit, "Number of symbol names exceeds the limit.",
                        int64_t{filter.namesEntered} * 2 >= table.symbolLimit);
        return 0;
    }
    if (table.nameCursor + length >= table.nameEnd) {
        failOnFullTable(state, LoadError::NameSpaceFull, "Symbol name space too small.", filter.nameBytesEntered * 2 >= table.nameSpaceSize);
        return 0;
    }
    int32_t n = table.symbolCount;
    table.buckets[table.lastBucket] = n;
    char* copy = table.nameCursor;
    if (folded) {
        for (int64_t i = 0; i < length; ++i) copy[i] = static_cast<char>(foldByte(start[i]));
    } else {
        std::memcpy(copy, start, static_cast<size_t>(length));
    }
    copy[length] = 0;
    table.entries[n] = Symbol{copy, 0, lengthTag(length), 0, 0};
    table.nameCursor += length + 1;
    table.symbolCount += 1;
    return n;
}

// Enters a predefined symbol by pointing at its constant text.
void enterPredefined(LoadState& state, const char* text, int16_t kind, int32_t link) {
    const auto* start = reinterpret_cast<const unsigned char*>(text);
    find<false>(state, start, start + std::strlen(text));
    SymbolTable& table = state.symbols;
    int32_t n = table.symbolCount++;
    table.buckets[table.lastBucket] = n;
    table.entries[n] = Symbol{text, kind, lengthTag(static_cast<int64_t>(std::strlen(text))), link, 0};
}

}  // namespace

int32_t lookup(LoadState& state, const unsigned char* start, const unsigned char* end) {
    return find<false>(state, start, end);
}

int32_t lookupFolded(LoadState& state, const unsigned char* start, const unsigned char* end) {
    return find<true>(state, start, end);
}

int32_t intern(LoadState& state, const unsigned char* start, const unsigned char* end) {
    int32_t n = find<false>(state, start, end);
    return n >= 0 ? n : insert(state, start, end, false);
}

namespace {

// The previous symbol when the key is its text, else the interning of the key.
template <bool Folded>
int32_t internLike(LoadState& state, const unsigned char* start, const unsigned char* end, int32_t previous) {
    if (previous > 0 && previous < state.symbols.symbolCount &&
        sameKey<Folded>(state.symbols.entries[previous], start, static_cast<int32_t>(end - start)))
        return previous;
    return Folded ? internFolded(state, start, end) : intern(state, start, end);
}

}  // namespace

int32_t internRepeated(LoadState& state, const unsigned char* start, const unsigned char* end, int32_t previous) {
    return internLike<false>(state, start, end, previous);
}

int32_t internFoldedRepeated(LoadState& state, const unsigned char* start, const unsigned char* end,
                             int32_t previous) {
    return internLike<true>(state, start, end, previous);
}

int32_t internFolded(LoadState& state, const unsigned char* start, const unsigned char* end) {
    int32_t n = find<true>(state, start, end);
    return n >= 0 ? n : insert(state, start, end, true);
}

int32_t internRange(LoadState& state, const unsigned char* start, const unsigned char* end) {
    SymbolTable& table = state.symbols;
    const int32_t keyLength = table.keyLength;
    const int32_t lastBucket = table.lastBucket;
    int32_t n = intern(state, start, end);
    table.keyLength = keyLength;
    table.lastBucket = lastBucket;
    return n;
}

int32_t lookupText(LoadState& state, const char* text) {
    const auto* start = reinterpret_cast<const unsigned char*>(text);
    return lookup(state, start, start + std::strlen(text));
}

int32_t internText(LoadState& state, const char* text) {
    const auto* start = reinterpret_cast<const unsigned char*>(text);
    return intern(state, start, start + std::strlen(text));
}

void startSymbols(LoadState& state, const SymbolCapacity& capacity) {
    SymbolTable& table = state.symbols;
    table.symbolCount = 0;
    table.wideSizes.clear();
    table.entries.reset(new (std::nothrow) Symbol[capacity.symbols]);
    table.nameSpace.reset(new (std::nothrow) char[capacity.nameSpace]);
    table.buckets.reset(new (std::nothrow) int32_t[capacity.buckets]);
    if (!table.entries || !table.nameSpace || !table.buckets) {
        setMessage(state, LoadError::NoMemorySymbols, "Not enough memory available for symbol table.");
        addLine(state, state.message);
        return;
    }
    table.symbolLimit = capacity.symbols;
    table.nameSpaceSize = capacity.nameSpace;
    table.bucketCount = capacity.buckets;
    // Rehashed values map to 0 .. buckets - 1 (107,375 for 40,000 buckets).
    table.probeDivisor = static_cast<uint32_t>((uint64_t{1} << 32) / static_cast<uint32_t>(capacity.buckets) + 1);
    table.nameCursor = table.nameSpace.get();
    table.nameEnd = table.nameSpace.get() + capacity.nameSpace;
    for (int32_t i = 0; i < capacity.buckets; ++i) table.buckets[i] = -1;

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

void startPlaceholders(LoadState& state) {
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
    state.last = LastValues{};
}

void measureSymbolSpace(LoadState& state) {
    state.symbolSpace = static_cast<int64_t>(kSymbolEntryBytes) * state.symbols.symbolCount +
                        (state.symbols.nameCursor - state.symbols.nameSpace.get());
}

void releaseSymbols(LoadState& state) {
    SymbolTable& table = state.symbols;
    table.entries.reset();
    table.nameSpace.reset();
    table.buckets.reset();
    table.nameCursor = table.nameEnd = nullptr;
    table.symbolCount = 0;
}

}  // namespace quarvex
