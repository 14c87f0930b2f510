#include "engine/load/parallel_load.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/base/cores.h"
#include "engine/tables/agent_table.h"
#include "engine/tables/history_store.h"
#include "engine/reading/input_buffer.h"
#include "engine/load/load_state.h"
#include "engine/parsing/parser.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/record_bounds.h"
#include "engine/parsing/scanner.h"
#include "engine/tables/symbol_table.h"
#include "output/report_sink.h"

namespace quarvex {

namespace {

// What every part starts from: the symbols the load made before its first
// record (the predefined ones, the placeholders, the filter list file's),
// as they were then.
struct Seed {
    std::vector<Symbol> entries;
    std::vector<SymbolKey> keys;
    std::vector<WideSize> wideSizes;
    int64_t nameBytes = 0;
    int32_t count() const { return static_cast<int32_t>(entries.size()); }
};

Seed takeSeed(const LoadState& load) {
    const SymbolTable& table = load.symbols;
    Seed seed;
    seed.entries.assign(table.entries, table.entries + table.symbolCount);
    for (int32_t n = 0; n < table.symbolCount; ++n) seed.keys.push_back(keyOf(table, n));
    seed.wideSizes = table.wideSizes;
    seed.nameBytes = nameBytesUsed(table);
    return seed;
}

// A 64-bit hash of a name with its capitals folded: two names that a folded
// look-up takes for one hash alike.
uint64_t foldedHash(const SymbolKey& key) {
    uint64_t h = 14695981039346656037ull;
    for (const unsigned char* p = key.start; p < key.end; ++p) {
        const unsigned char b = (*p >= 'A' && *p <= 'Z') ? *p + 32 : *p;
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

// One part of the log and the tables its parse makes.
struct Part {
    std::vector<unsigned char> data;
    int64_t offset = 0;  // of its first byte in the delivered data
    bool longLine = false;
    // The part's tables could not be started as the load's were.
    bool unusable = false;
    bool parsed = false;
    // How far the load is when the part is joined: the reading's position after its data.
    int progress = 0;
    LoadState tables;
    // Takes the lines of a part that fails: the load's tables parse it
    // again and say why.
    NullSink sink;
    // For each symbol after the seed: its key, the hash the load's table
    // gives its name, and the folded hash of its name when it holds
    // capitals, else 0; those folded hashes sorted; and the folded hashes of
    // the symbols the part's folded look-ups found or entered.
    std::vector<SymbolKey> keys;
    std::vector<uint32_t> hashes;
    std::vector<uint64_t> capitals;
    std::vector<uint64_t> sortedCapitals;
    std::vector<uint64_t> markedFolds;
    // For each symbol after the seed: its number in the load's table as the
    // part's thread found it there, -1 where the view it looked in could not
    // tell (the join looks those up).
    std::vector<int32_t> known;
};

// The view of the load's table that a part's thread looks its names up in:
// taken on the joining thread after each join, handed to the parts as they
// finish their parse.
class PublishedView {
public:
    void publish(const SymbolTable& table) {
        SymbolView view = viewOf(table);
        std::lock_guard<std::mutex> lock(mutex_);
        // The view replaced, and with it perhaps a bucket array no part
        // reads any more, goes when the lock is given back.
        std::swap(view_, view);
    }
    SymbolView current() {
        std::lock_guard<std::mutex> lock(mutex_);
        return view_;
    }

private:
    std::mutex mutex_;
    SymbolView view_;
};

bool holdsLongLine(const std::vector<unsigned char>& data) {
    const unsigned char* p = data.data();
    const unsigned char* end = p + data.size();
    while (p < end) {
        const auto* lineEnd = static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const unsigned char* next = lineEnd ? lineEnd + 1 : end;
        if (next - p > kLongestPartLine) return true;
        p = next;
    }
    return false;
}

// The part's tables start as the load's did before its first record; false
// when they cannot.
bool startPartTables(Part& part, const Seed& seed, const LoadState& load) {
    LoadState& s = part.tables;
    s.sink = &part.sink;
    SymbolCapacity capacity;
    capacity.symbols = kPartFirstSymbols;
    capacity.buckets = 2 * kPartFirstSymbols;
    capacity.nameSpace = kPartFirstNameSpace;
    capacity.grows = true;
    // The same for every part (none is longer than a part and a block), so
    // that a slot's next part keeps the memory of its last.
    capacity.largestNameSpace =
        kNameSpaceSize + seed.nameBytes + kLargeNameSpacePerByte * (int64_t{load.loadPartBytes} + kBlockSize);
    capacity.reuses = true;
    startSymbols(s, capacity);
    if (failed(s)) return false;
    startPlaceholders(s);
    SymbolTable& table = s.symbols;
    for (int32_t n = table.symbolCount; n < seed.count(); ++n)
        if (intern(s, seed.keys[n].start, seed.keys[n].end) != n || failed(s)) return false;
    for (int32_t n = kGrammarSymbols; n < seed.count(); ++n) {
        table.entries[n].kind = seed.entries[n].kind;
        table.entries[n].link = seed.entries[n].link;
        table.entries[n].count = seed.entries[n].count;
    }
    table.wideSizes = seed.wideSizes;
    table.notesFolded = true;
    initHistory(s, kPartFirstHistoryItems, true, true);
    startAgents(s);
    s.notes.keep = load.notes.keep;
    startNotes(s.notes);
    clearSites(s.sites, false);
    s.addressCountries.load = &load.addressCountries;
    s.opening = PartOpening{};
    s.opening.noted = true;
    s.last = s.recordLast = LastValues{};
    s.lineCount = s.badRecords = 0;
    s.input.firstBadLine.clear();
    return !failed(s);
}

// Done on the part's thread, so that the join only compares.
void hashNames(Part& part, const Seed& seed) {
    const SymbolTable& table = part.tables.symbols;
    part.keys.clear();
    part.hashes.clear();
    part.capitals.clear();
    part.sortedCapitals.clear();
    part.markedFolds.clear();
    for (int32_t n = seed.count(); n < table.symbolCount; ++n) {
        const SymbolKey key = keyOf(table, n);
        part.keys.push_back(key);
        part.hashes.push_back(nameHash(key.start, key.end));
        const uint64_t h = holdsCapitals(key.start, key.end) ? foldedHash(key) : 0;
        part.capitals.push_back(h);
        if (h != 0) part.sortedCapitals.push_back(h);
    }
    std::sort(part.sortedCapitals.begin(), part.sortedCapitals.end());
    const size_t marked = std::min(table.foldedMarks.size(), static_cast<size_t>(table.symbolCount));
    for (size_t n = 0; n < marked; ++n)
        if (table.foldedMarks[n]) part.markedFolds.push_back(foldedHash(keyOf(table, static_cast<int32_t>(n))));
}

// The part's names that the load's table held when the view was taken.
void findKnownNames(Part& part, const SymbolView& view) {
    part.known.resize(part.keys.size());
    lookupKeysInView(view, part.keys.data(), part.hashes.data(), part.keys.size(), part.known.data());
}

// Runs on a thread of the pool: parses one part into its own tables.
void parsePart(Part& part, const Seed& seed, const LoadState& load, PublishedView& published) {
    LoadState& s = part.tables;
    clearMessage(s);
    part.longLine = holdsLongLine(part.data);
    if (part.longLine) return;
    part.unusable = !startPartTables(part, seed, load);
    if (part.unusable) return;
    openPart(s, s, part.data.data(), static_cast<int64_t>(part.data.size()), part.offset);
    if (failed(s)) return;
    startScanner(s);
    startParser(s.parser);
    s.parser.part = true;
    parse(s);
    hashNames(part, seed);
    findKnownNames(part, published.current());
}

// The threads that parse the parts, in the order they are handed in.
class PartPool {
public:
    // Throws std::system_error when no thread can be started.
    PartPool(int threads, const Seed& seed, const LoadState& load, PublishedView& published)
        : seed_(seed), load_(load), published_(published) {
        for (int i = 0; i < threads; ++i) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                // The ones started do the work (a limited address space
                // may hold few thread stacks).
                if (threads_.empty()) throw;
                break;
            }
        }
    }
    ~PartPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        handed_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    void hand(Part& part) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            part.parsed = false;
            queue_.push_back(&part);
        }
        handed_.notify_one();
    }
    bool parsed(const Part& part) {
        std::lock_guard<std::mutex> lock(mutex_);
        return part.parsed;
    }
    void waitFor(const Part& part) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return part.parsed; });
    }

private:
    void work() {
        for (;;) {
            Part* part;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                handed_.wait(lock, [this] { return closing_ || !queue_.empty(); });
                if (closing_) return;
                part = queue_.front();
                queue_.pop_front();
            }
            try {
                parsePart(*part, seed_, load_, published_);
            } catch (const std::bad_alloc&) {
                // The load's tables parse it again, as one pass would.
                part->unusable = true;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                part->parsed = true;
            }
            done_.notify_all();
        }
    }

    const Seed& seed_;
    const LoadState& load_;
    PublishedView& published_;
    std::mutex mutex_;
    std::condition_variable handed_, done_;
    std::deque<Part*> queue_;
    bool closing_ = false;
    std::vector<std::thread> threads_;
};

// The length up to the last line end in the first n bytes, 0 without one.
size_t lastLineEnd(const std::vector<unsigned char>& data, size_t n) {
    if (n == 0) return 0;
    const auto* end = static_cast<const unsigned char*>(memrchr(data.data(), '\n', n));
    return end ? static_cast<size_t>(end + 1 - data.data()) : 0;
}

// The length up to the first line end from byte `from` on, 0 without one.
size_t firstLineEnd(const std::vector<unsigned char>& data, size_t from) {
    if (from == data.size()) return 0;
    const auto* end = static_cast<const unsigned char*>(std::memchr(data.data() + from, '\n', data.size() - from));
    return end ? static_cast<size_t>(end + 1 - data.data()) : 0;
}

// Cuts the delivered data into parts at line ends.
class PartReader {
public:
    explicit PartReader(LoadState& load) : load_(load) {
        const InputState& in = load.input;
        pending_.assign(in.buffer + 1, in.dataEnd);
        ended_ = !in.moreToRead;
        offset_ = in.bufferBase + 1;
    }
    bool ended() const { return ended_ && pending_.empty(); }

    // False after a read error (the load's message says it).
    bool fill(Part& part) {
        const auto wanted = static_cast<size_t>(load_.loadPartBytes);
        part.offset = offset_;
        // Room for a part and a line end once; copied, not swapped, so that
        // the part keeps that room from part to part.
        part.data.reserve(wanted + kBlockSize);
        part.data.assign(pending_.begin(), pending_.end());
        pending_.clear();
        while (!ended_ && part.data.size() < wanted)
            if (!readMore(part.data, std::min<size_t>(wanted - part.data.size(), kBlockSize))) return false;
        // A part ends after its last line end within the bytes wanted; one
        // without a line end there takes more until it has one or the data ends.
        const size_t within = std::min(part.data.size(), wanted);
        size_t kept = lastLineEnd(part.data, within);
        if (kept == 0) kept = firstLineEnd(part.data, within);
        // A line too long for a part is not held whole: once it is longer
        // than that, the part ends in it and the load goes on one thread.
        while (kept == 0 && !ended_ && part.data.size() <= within + kLongestPartLine) {
            const size_t searched = part.data.size();
            if (!readMore(part.data, std::min<size_t>(wanted, kBlockSize))) return false;
            kept = firstLineEnd(part.data, searched);
        }
        if (kept == 0) kept = part.data.size();
        pending_.assign(part.data.begin() + static_cast<std::ptrdiff_t>(kept), part.data.end());
        part.data.resize(kept);
        offset_ += static_cast<int64_t>(part.data.size());
        part.progress = progressPercent(load_);
        return true;
    }

private:
    bool readMore(std::vector<unsigned char>& data, size_t n) {
        const size_t old = data.size();
        data.resize(old + n);
        const int64_t got = readLogData(load_, load_, data.data() + old, static_cast<int64_t>(n));
        data.resize(old + static_cast<size_t>(std::max<int64_t>(got, 0)));
        ended_ = !load_.input.moreToRead;
        return got >= 0;
    }

    LoadState& load_;
    std::vector<unsigned char> pending_;
    int64_t offset_ = 0;
    bool ended_ = false;
};

// Names the join found or entered lately with their numbers in the load's
// table. Most of a part's names are in the parts before it; one found here
// costs one cache line instead of the table's bucket, entry and name. A
// name's number never changes, so a slot stays true until it is taken over.
class RecentNames {
public:
    RecentNames() : slots_(size_t{1} << kRecentNameBits) {}

    int32_t find(const SymbolKey& key, uint32_t hash) const {
        const Slot& slot = slots_[slotOf(hash)];
        const auto length = static_cast<size_t>(key.end - key.start);
        if (slot.number < 0 || slot.hash != hash || slot.length != length) return -1;
        return std::memcmp(slot.name, key.start, length) == 0 ? slot.number : -1;
    }
    void note(const SymbolKey& key, uint32_t hash, int32_t number) {
        const auto length = static_cast<size_t>(key.end - key.start);
        if (length > sizeof(Slot::name)) return;
        Slot& slot = slots_[slotOf(hash)];
        slot.hash = hash;
        slot.number = number;
        slot.length = static_cast<uint16_t>(length);
        std::memcpy(slot.name, key.start, length);
    }

private:
    struct alignas(64) Slot {
        uint32_t hash = 0;
        int32_t number = -1;
        uint16_t length = 0;
        unsigned char name[kRecentNameBytes];
    };
    // The table's hash sums its bytes shifted; a multiply spreads it over the slots.
    static size_t slotOf(uint32_t hash) { return (hash * 0x9E3779B1u) >> (32 - kRecentNameBits); }
    std::vector<Slot> slots_;
};

// Joins the parsed parts into the load's tables, one after the other.
class PartJoiner {
public:
    PartJoiner(LoadState& load, const Seed& seed) : load_(load), seed_(seed) {
        for (int32_t n = 1; n < seed.count(); ++n)
            if (holdsCapitals(seed.keys[n].start, seed.keys[n].end)) capitalFolds_.insert(foldedHash(seed.keys[n]));
    }

    // False when the join cannot reproduce what one pass over the part does:
    // the part must then be parsed again on the load's tables.
    bool join(const Part& whole) {
        const LoadState& part = whole.tables;
        if (!findSymbols(whole) || !leaveOutDerived(part) || !classificationsAgree(part)) return false;
        noteDroppedItems(part);
        if (!fitsFixedTables(part)) return false;
        enterSymbols(whole);
        if (failed(load_)) return true;
        joinCounts(part);
        joinHistory(part);
        if (failed(load_)) return true;
        joinAgents(part);
        if (!joinNotes(load_.notes, part.notes, load_.lineCount)) sayNoNoteMemory(load_);
        joinRegisters(part);
        return true;
    }

private:
    // Maps each of the part's symbols to the load's, -1 where the load has
    // none. False when a folded look-up of one pass might have found a name
    // of other capitals than the part found.
    bool findSymbols(const Part& whole) {
        const SymbolTable& local = whole.tables.symbols;
        if (local.foldedFoundCapitals) return false;
        const int32_t count = local.symbolCount;
        map_.assign(static_cast<size_t>(count), -1);
        for (int32_t n = 0; n < seed_.count(); ++n) map_[n] = n;
        missingSymbols_ = missingBytes_ = 0;
        sought_.clear();
        soughtKeys_.clear();
        soughtHashes_.clear();
        for (int32_t n = seed_.count(); n < count; ++n) {
            const auto k = static_cast<size_t>(n - seed_.count());
            const SymbolKey& key = whole.keys[k];
            const uint32_t hash = whole.hashes[k];
            map_[n] = whole.known[k];
            if (map_[n] < 0) map_[n] = recent_.find(key, hash);
            if (map_[n] >= 0) continue;
            sought_.push_back(n);
            soughtKeys_.push_back(key);
            soughtHashes_.push_back(hash);
        }
        found_.resize(sought_.size());
        lookupKeys(load_, soughtKeys_.data(), soughtHashes_.data(), sought_.size(), found_.data());
        for (size_t i = 0; i < sought_.size(); ++i) {
            const SymbolKey& key = soughtKeys_[i];
            map_[sought_[i]] = found_[i];
            if (found_[i] >= 0) {
                recent_.note(key, soughtHashes_[i], found_[i]);
                continue;
            }
            missingSymbols_ += 1;
            missingBytes_ += key.end - key.start + 1;
        }
        const std::vector<uint64_t>& capitals = whole.sortedCapitals;
        for (const uint64_t h : whole.markedFolds)
            if (capitalFolds_.count(h) || std::binary_search(capitals.begin(), capitals.end(), h)) return false;
        return true;
    }

    // A symbol the part entered for a classification that one pass does not
    // make here (the load has made it already) is no symbol of that pass:
    // it is left out. False when something the join keeps uses it, or when
    // the part classified anew such a symbol that the load has unclassified.
    bool leaveOutDerived(const LoadState& part) {
        const SymbolTable& local = part.symbols;
        leftOut_.assign(map_.size(), 0);
        bool any = false;
        for (const PartOpening::Derivation& d : part.opening.derived) {
            const int32_t p = d.parent;
            const bool parentFirst = !leftOut_[p] && (map_[p] < 0 || symbolAt(load_, map_[p]).kind == 0);
            if (parentFirst) continue;
            const int32_t x = d.symbol;
            if (map_[x] >= 0) {
                if (firstClassifiedHere(x, local.entries[x]) && symbolAt(load_, map_[x]).kind == 0) return false;
                continue;
            }
            leftOut_[x] = 1;
            missingSymbols_ -= 1;
            const SymbolKey key = keyOf(local, x);
            missingBytes_ -= key.end - key.start + 1;
            any = true;
        }
        if (!any) return true;
        for (int32_t i = 1; i < part.history.itemCount; ++i)
            if (leftOut_[part.history.items[i]]) return false;
        for (int32_t n = kGrammarSymbols; n < local.symbolCount; ++n) {
            const Symbol& ls = local.entries[n];
            if (leftOut_[n] || !firstClassifiedHere(n, ls) || !linksSymbol(ls.kind) || ls.link == 0) continue;
            if (leftOut_[ls.link]) return false;
        }
        return true;
    }

    bool firstClassifiedHere(int32_t n, const Symbol& local) const {
        return local.kind != 0 && (n >= seed_.count() || seed_.entries[n].kind == 0);
    }

    int32_t mapLink(int32_t link) const { return link == 0 ? 0 : map_[link]; }

    // A symbol the part classified anew that the load has classified already
    // must have the same kind and link there.
    bool classificationsAgree(const LoadState& part) const {
        const SymbolTable& local = part.symbols;
        for (int32_t n = kGrammarSymbols; n < local.symbolCount; ++n) {
            const Symbol& ls = local.entries[n];
            const int32_t g = map_[n];
            if (g < 0 || !firstClassifiedHere(n, ls)) continue;
            const Symbol& gs = symbolAt(load_, g);
            if (gs.kind == 0) continue;
            if (gs.kind != ls.kind) return false;
            if (linksSymbol(ls.kind)) {
                if (mapLink(ls.link) != gs.link) return false;
            } else if (ls.kind == kSize && ls.link < 0) {
                if (gs.link >= 0) return false;
                const WideSize& a = local.wideSizes[static_cast<size_t>(-static_cast<int64_t>(ls.link) - 1)];
                const WideSize& b = load_.symbols.wideSizes[static_cast<size_t>(-static_cast<int64_t>(gs.link) - 1)];
                if (a.bytes != b.bytes || a.clamped != b.clamped) return false;
            } else if (ls.link != gs.link) {
                return false;
            }
        }
        return true;
    }

    // The part started with unknown registers: the first item of each field
    // is one a single pass writes only when it differs from the register
    // the part before left.
    void noteDroppedItems(const LoadState& part) {
        dropped_.clear();
        const PartOpening& opening = part.opening;
        for (int32_t k = 0; k < opening.firstItemCount; ++k) {
            const auto& first = opening.firstItems[k];
            const int32_t g = map_[part.history.items[first.index]];
            if (g == load_.last.*kFieldRegisters[first.field]) dropped_.push_back(first.index);
        }
        std::sort(dropped_.begin(), dropped_.end());
    }

    // Tables of fixed size: the part joins only when one pass would not fill
    // them; else that pass, parsing the part again, fails where it fills.
    bool fitsFixedTables(const LoadState& part) const {
        const SymbolTable& table = load_.symbols;
        const int64_t items = part.history.itemCount - 1 - static_cast<int64_t>(dropped_.size());
        if (!load_.history.grows && load_.history.itemCount + items >= load_.history.capacity) return false;
        if (table.grows) return true;
        return table.symbolCount + missingSymbols_ <= table.symbolLimit && table.nameCursor + missingBytes_ <= table.nameEnd;
    }

    // The part's new symbols enter in the part's order, as one pass enters them.
    void enterSymbols(const Part& whole) {
        const SymbolTable& local = whole.tables.symbols;
        for (int32_t n = seed_.count(); n < local.symbolCount; ++n) {
            if (map_[n] >= 0 || leftOut_[n]) continue;
            const auto k = static_cast<size_t>(n - seed_.count());
            const SymbolKey& key = whole.keys[k];
            map_[n] = internNew(load_, key.start, key.end, whole.hashes[k]);
            if (failed(load_)) return;
            recent_.note(key, whole.hashes[k], map_[n]);
            if (const uint64_t h = whole.capitals[k]) capitalFolds_.insert(h);
        }
    }

    // Kinds, links and counts: a first classification counts once, in the
    // part that made it first.
    void joinCounts(const LoadState& part) {
        const SymbolTable& local = part.symbols;
        for (int32_t n = kGrammarSymbols; n < local.symbolCount; ++n) {
            fetchEntryAhead(n, local.symbolCount);
            const Symbol& ls = local.entries[n];
            if (leftOut_[n]) continue;
            const bool seeded = n < seed_.count();
            const int64_t delta = ls.count - (seeded ? seed_.entries[n].count : 0);
            const bool first = firstClassifiedHere(n, ls);
            if (delta == 0 && !first) continue;
            Symbol& gs = symbolAt(load_, map_[n]);
            if (first && gs.kind == 0) {
                gs.kind = ls.kind;
                gs.link = joinedLink(part, ls);
                gs.count += delta;
            } else {
                gs.count += delta - (first ? firstClassificationCount(ls.kind) : 0);
            }
        }
        // Records that counted their hour while the part's hour register was
        // unknown: one pass did not count those of the hour it last had.
        const int32_t lastHour = load_.last.hour - load_.symbols.firstHour;
        if (lastHour >= 0 && lastHour < kHourCount)
            symbolAt(load_, load_.last.hour).count -= part.opening.unknownHourCounts[lastHour];
    }

    void fetchEntryAhead(int32_t n, int32_t count) const {
        if (n + kJoinFetchAhead >= count) return;
        const int32_t g = map_[n + kJoinFetchAhead];
        if (g >= 0) __builtin_prefetch(&load_.symbols.entries[g]);
    }

    int32_t joinedLink(const LoadState& part, const Symbol& ls) {
        if (linksSymbol(ls.kind)) return mapLink(ls.link);
        if (ls.kind != kSize || ls.link >= 0) return ls.link;
        std::vector<WideSize>& wide = load_.symbols.wideSizes;
        wide.push_back(part.symbols.wideSizes[static_cast<size_t>(-static_cast<int64_t>(ls.link) - 1)]);
        return -static_cast<int32_t>(wide.size());
    }

    void joinHistory(const LoadState& part) {
        const HistoryStore& from = part.history;
        HistoryStore& to = load_.history;
        // Only a growing store can fail here (it says why): a fixed one was measured.
        if (!roomForItems(load_, from.itemCount - 1 - static_cast<int64_t>(dropped_.size()))) return;
        // A record before the part's first time item ends on the time the part before left.
        const int32_t unknownTime = map_[0];
        map_[0] = load_.last.time;
        auto drop = dropped_.begin();
        int32_t* out = to.items + to.itemCount;
        for (int32_t i = 1; i < from.itemCount; ++i) {
            if (drop != dropped_.end() && *drop == i) {
                ++drop;
                continue;
            }
            *out++ = map_[from.items[i]];
        }
        map_[0] = unknownTime;
        to.itemCount = static_cast<int32_t>(out - to.items);
        to.recordStart = to.itemCount;
    }

    // Agents enter in the part's order; their records follow the load's.
    void joinAgents(const LoadState& part) {
        const AgentTable& from = part.agents;
        AgentTable& to = load_.agents;
        agentMap_.assign(from.entries.size(), 0);
        for (size_t a = 1; a < from.entries.size(); ++a) {
            agentMap_[a] = agentNumber(load_, from.texts[a - 1]);
        }
        for (size_t a = 0; a < from.entries.size(); ++a) to.entries[agentMap_[a]].records += from.entries[a].records;
        for (int32_t agent : from.recordAgents) to.recordAgents.push_back(agentMap_[agent]);
        to.recordCount += from.recordCount;
    }

    // The registers and the load's figures as one pass leaves them after the part.
    void joinRegisters(const LoadState& part) {
        LastValues joined = load_.last;
        for (int32_t LastValues::*field : kFieldRegisters)
            if (part.recordLast.*field != 0) joined.*field = map_[part.recordLast.*field];
        if (part.recordLast.time != 0) joined.time = map_[part.recordLast.time];
        load_.last = load_.recordLast = joined;
        if (load_.badRecords == 0 && part.badRecords > 0) load_.input.firstBadLine = part.input.firstBadLine;
        load_.badRecords += part.badRecords;
        load_.lineCount += part.lineCount;
        if (part.lineCount > 0) load_.bytesScanned = part.bytesScanned;
    }

    LoadState& load_;
    const Seed& seed_;
    std::vector<int32_t> map_;
    RecentNames recent_;
    // The part's symbols that are not recent, their keys and hashes, and what the table holds of them.
    std::vector<int32_t> sought_;
    std::vector<SymbolKey> soughtKeys_;
    std::vector<uint32_t> soughtHashes_;
    std::vector<int32_t> found_;
    std::vector<int32_t> agentMap_;
    std::vector<int32_t> dropped_;
    std::vector<uint8_t> leftOut_;
    std::unordered_set<uint64_t> capitalFolds_;
    int64_t missingSymbols_ = 0;
    int64_t missingBytes_ = 0;
};

// The load's input back on the log when a part read from memory is done
// with it, also when the memory ran out on the way: a load begun again on
// one thread must never read from the part's freed bytes.
class InputOnTheLog {
public:
    explicit InputOnTheLog(InputState& in) : in_(in), remaining_(in.remaining), more_(in.moreToRead) {}
    ~InputOnTheLog() {
        in_.fromPart = false;
        in_.remaining = remaining_;
        in_.moreToRead = more_;
    }
    InputOnTheLog(const InputOnTheLog&) = delete;
    InputOnTheLog& operator=(const InputOnTheLog&) = delete;

private:
    InputState& in_;
    const int64_t remaining_;
    const bool more_;
};

// Parses a part again on the load's tables, as one pass over the log does.
void parseOnLoad(LoadState& load, const Part& part) {
    const InputOnTheLog restored(load.input);
    openPart(load, load, part.data.data(), static_cast<int64_t>(part.data.size()), part.offset);
    if (!failed(load)) {
        placeScanner(load);
        startParser(load.parser);
        load.parser.part = true;
        parse(load);
    }
}

}  // namespace

int loadThreadCount(const LoadState& state) {
    int threads = state.loadThreads;
    if (threads <= 0) threads = defaultThreads();
    return std::clamp(threads, 1, kMostThreads);
}

bool loadsInParts(const LoadState& state) {
    const InputState& in = state.input;
    // A part cannot tell which of several files its lines came from.
    if (loadThreadCount(state) < 2 || state.sites.kept || state.sites.originsKept) return false;
    if (in.set ? in.set->readsStream() : in.file.stream()) return false;
    if (state.fileSize > 0 && state.fileSize < int64_t{kLeastLoadParts} * state.loadPartBytes) return false;
    return in.moreToRead || in.dataEnd - (in.buffer + 1) > state.loadPartBytes;
}

namespace {

// No more threads than the file has parts: a small log starts none it cannot use.
int partThreads(const LoadState& load) {
    const int64_t parts = load.fileSize / std::max(1, load.loadPartBytes) + 1;
    return static_cast<int>(std::min<int64_t>(loadThreadCount(load), std::max<int64_t>(2, parts)));
}

// Reads the parts on a thread of its own, in order into the slots in turn
// as the join frees them, and hands each to the pool: the reading (and the
// decompression or rewriting of lines it does) goes on while the load's
// thread joins. The reading takes the load's input alone; a part parsed
// again on the load's tables holds it between two reads.
class ReadAhead {
public:
    ReadAhead(LoadState& load, std::vector<std::unique_ptr<Part>>& slots, PartPool& pool)
        : reader_(load), slots_(slots), pool_(pool), thread_([this] { run(); }) {}
    ~ReadAhead() { stop(); }

    // Part k once it is read; null when no more come (the log ended, a read
    // failed or the memory ran out).
    Part* part(size_t k) {
        std::unique_lock<std::mutex> lock(mutex_);
        readSome_.wait(lock, [&] { return read_ > k || done_; });
        return read_ > k ? slots_[k % slots_.size()].get() : nullptr;
    }
    // The first `count` parts are joined: their slots take the next ones.
    void joined(size_t count) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            joined_ = count;
        }
        freed_.notify_one();
    }
    // Keeps the reading off the load's input while held.
    std::unique_lock<std::mutex> holdInput() { return std::unique_lock<std::mutex>(input_); }
    void stop() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        freed_.notify_one();
        thread_.join();
    }
    bool outOfMemory() const { return outOfMemory_; }

private:
    void run() {
        for (size_t k = 0; !reader_.ended(); ++k) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                freed_.wait(lock, [&] { return stopping_ || k - joined_ < slots_.size(); });
                if (stopping_) break;
            }
            Part& part = *slots_[k % slots_.size()];
            if (!fill(part)) break;
            pool_.hand(part);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                read_ = k + 1;
            }
            readSome_.notify_one();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        readSome_.notify_one();
    }
    bool fill(Part& part) {
        std::lock_guard<std::mutex> input(input_);
        try {
            return reader_.fill(part);
        } catch (const std::bad_alloc&) {
            outOfMemory_ = true;
            return false;
        }
    }

    PartReader reader_;
    std::vector<std::unique_ptr<Part>>& slots_;
    PartPool& pool_;
    std::mutex mutex_, input_;
    std::condition_variable readSome_, freed_;
    size_t read_ = 0, joined_ = 0;
    bool done_ = false, stopping_ = false;
    bool outOfMemory_ = false;  // read after stop()
    std::thread thread_;        // the last member: started when the others are
};

PartedLoad joinParts(LoadState& load) {
    const int threads = partThreads(load);
    const Seed seed = takeSeed(load);
    PartJoiner joiner(load, seed);
    const auto fitting = static_cast<int>(
        std::min<int64_t>(kPartsInFlightBytes / std::max(1, load.loadPartBytes), 2 * threads + 1));
    std::vector<std::unique_ptr<Part>> slots;
    for (int i = 0; i < std::max(threads + 2, fitting); ++i) slots.push_back(std::make_unique<Part>());
    PublishedView published;
    published.publish(load.symbols);
    // Parsing threads leave a core to the joining thread (two parse at least).
    PartPool pool(std::min(threads, std::max(2, usableCores() - 1)), seed, load, published);
    load.input.defersFailure = true;
    ReadAhead ahead(load, slots, pool);
    PartedLoad outcome = PartedLoad::Done;
    for (size_t joined = 0; !failed(load);) {
        Part* next = ahead.part(joined);
        if (!next) break;
        pool.waitFor(*next);
        if (next->longLine) {
            outcome = PartedLoad::OneThread;
            break;
        }
        if (next->unusable || failed(next->tables) || !joiner.join(*next)) {
            const auto input = ahead.holdInput();
            parseOnLoad(load, *next);
        }
        published.publish(load.symbols);
        // The progress follows the parts joined, not the reading ahead of them.
        const int progress = next->progress;
        ahead.joined(++joined);  // the slot is the reading's from here
        if (!failed(load)) showProgress(load, load, progress);
    }
    ahead.stop();
    if (ahead.outOfMemory()) outcome = PartedLoad::OneThread;
    if (outcome == PartedLoad::OneThread) return outcome;
    sayReadFailure(load, load);
    load.parser.part = false;
    if (!failed(load) && !load.parser.holdsEnd) loadEndAction(load);
    return outcome;
}

}  // namespace

PartedLoad parseInParts(LoadState& load) {
    // The parts' buffers and threads are memory one pass does without.
    try {
        return joinParts(load);
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
    load.parser.part = false;
    return PartedLoad::OneThread;
}

}  // namespace quarvex
