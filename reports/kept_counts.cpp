#include "reports/kept_counts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/checksum.h"
#include "engine/base/safe_files.h"
#include "engine/reading/site_table.h"
#include "engine/tables/agent_table.h"
#include "engine/tables/history_store.h"
#include "engine/tables/symbol_table.h"

namespace quarvex {

namespace {

constexpr char kMagic[8] = {'Q', 'V', 'X', 'C', 'N', 'T', 'S', '\0'};
// Read natively: another byte order reads it reversed.
constexpr uint32_t kByteOrderMark = 0x01020304;
// Raised whenever what the file holds or means changes; also the digest's seed,
// so that a change of what the recount counts meets no counts of before.
constexpr uint32_t kKeptCountsVersion = 2;
constexpr const char* kKeptCountsSuffix = ".counts";

struct Header {
    char magic[8];
    uint32_t byteOrder;
    uint32_t version;
    uint64_t digest;
    uint64_t bodyBytes;
    uint64_t checksum;
};

// --- The digest of what the recount starts from ---------------------------

template <typename T>
void addValue(Checksum& sum, T value) {
    sum.add(&value, sizeof value);
}

// T without padding: its bytes are its values.
template <typename T>
void addArray(Checksum& sum, const T* data, size_t count) {
    addValue<uint64_t>(sum, count);
    if (count != 0) sum.add(data, count * sizeof(T));
}

template <typename T>
void addVector(Checksum& sum, const std::vector<T>& values) {
    addArray(sum, values.data(), values.size());
}

void addText(Checksum& sum, std::string_view text) { addArray(sum, text.data(), text.size()); }

// Kind, link and count (with its filter mark) of every symbol.
void addSymbols(Checksum& sum, const SymbolTable& table) {
    struct Facts {
        int64_t count;
        int32_t link;
        int32_t kind;
    };
    std::vector<Facts> facts(static_cast<size_t>(table.symbolCount));
    for (int32_t n = 0; n < table.symbolCount; ++n) {
        const Symbol& s = table.entries[n];
        facts[static_cast<size_t>(n)] = Facts{s.count, s.link, s.kind};
    }
    addVector(sum, facts);
    addArray(sum, table.placeholders, std::size(table.placeholders));
    for (const WideSize& wide : table.wideSizes) {
        addValue(sum, wide.bytes);
        addValue(sum, wide.clamped);
    }
}

void addAgents(Checksum& sum, const AgentTable& agents) {
    for (const AgentEntry& e : agents.entries) {
        const int32_t fields[] = {e.agent, e.browser, e.system, e.robot, e.isRobot, static_cast<int32_t>(e.robotClass)};
        sum.add(fields, sizeof fields);
    }
    addVector(sum, agents.recordAgents);
}

// The settings and choices of the reports the recount reads.
void addSettings(Checksum& sum, const EngineState& state) {
    const int32_t settings[] = {state.countBytes, state.filterOn, state.hideRobots, state.lengthSetting,
                                state.period.active};
    sum.add(settings, sizeof settings);
    addValue(sum, state.period.from);
    addValue(sum, state.period.to);
    addVector(sum, state.period.dayOf);
    addVector(sum, state.chosenSites);
    addValue<uint64_t>(sum, state.ownNames.size());
    for (const std::string& name : state.ownNames) addText(sum, name);
    addText(sum, state.pageTypes);
}

// Everything the walk of a recount reads: the history, the symbols (their
// names are the snapshot's), the agents, the sites, the settings, and the
// walk's actions by kind. The walk's table is made of these alone.
uint64_t recountDigest(const EngineState& state, uint64_t snapshotSum) {
    Checksum sum(kKeptCountsVersion);
    addValue(sum, snapshotSum);
    addArray(sum, state.walkHandler, std::size(state.walkHandler));
    addArray(sum, state.history.items, static_cast<size_t>(state.history.itemCount));
    addValue(sum, state.history.walkStart);
    addSymbols(sum, state.symbols);
    addAgents(sum, state.agents);
    addVector(sum, state.sites.recordSites);
    addVector(sum, state.sites.items);
    addSettings(sum, state);
    const uint64_t digest = sum.value();
    return digest == 0 ? 1 : digest;
}

// --- The file ----------------------------------------------------------------

// Activity is written and read as it lies in memory (its padding is never read).
static_assert(sizeof(Activity) == 5 * sizeof(int32_t) + sizeof(int32_t) + 4 * sizeof(int64_t));

class Bytes {
public:
    template <typename T>
    void value(T v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        data.insert(data.end(), p, p + sizeof v);
    }
    template <typename T>
    void vector(const std::vector<T>& values) {
        value<uint64_t>(values.size());
        const auto* p = reinterpret_cast<const unsigned char*>(values.data());
        if (!values.empty()) data.insert(data.end(), p, p + values.size() * sizeof(T));
    }
    std::vector<unsigned char> data;
};

// Reads a body from the file straight into the tables that take it, adding
// it to its checksum: one read per table, none into memory of its own. A
// file cut short while it is read is refused (it is never mapped, so that
// a file cut short cannot end the process). Every read past the body's end
// sets `bad` and yields zeros.
class BodyReader {
public:
    BodyReader(int fd, uint64_t bodyBytes) : fd_(fd), left_(bodyBytes) {}
    template <typename T>
    T value() {
        T v{};
        read(&v, sizeof v);
        return v;
    }
    template <typename T>
    void vector(std::vector<T>& into) {
        const auto count = value<uint64_t>();
        if (bad || count > left_ / sizeof(T)) {
            bad = true;
            return;
        }
        into.resize(static_cast<size_t>(count));
        read(into.data(), into.size() * sizeof(T));
    }
    template <typename T, size_t N>
    void fixed(std::array<T, N>& into) {
        read(into.data(), sizeof into);
    }
    bool atEnd() const { return left_ == 0; }
    uint64_t checksum() const { return sum_.value(); }
    bool bad = false;

private:
    void read(void* into, size_t length) {
        if (bad || length > left_) {
            bad = true;
            return;
        }
        auto* p = static_cast<unsigned char*>(into);
        size_t got = 0;
        while (got < length) {
            const ssize_t n = ::pread(fd_, p + got, length - got, at_ + static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                bad = true;
                return;
            }
            got += static_cast<size_t>(n);
        }
        sum_.add(p, length);
        at_ += static_cast<off_t>(length);
        left_ -= length;
    }
    int fd_;
    off_t at_ = sizeof(Header);
    uint64_t left_;
    Checksum sum_;
};

std::vector<unsigned char> countsBody(const EngineState& state) {
    Bytes out;
    const VisitModel& model = state.visits;
    out.value(state.symbols.symbolCount);
    std::vector<int64_t> counts(static_cast<size_t>(state.symbols.symbolCount));
    for (int32_t n = 0; n < state.symbols.symbolCount; ++n) counts[static_cast<size_t>(n)] = state.symbols.entries[n].count;
    out.vector(counts);
    out.value(state.period.bytes);
    const VisitCounts& c = model.counts;
    for (int64_t v : {c.visits, c.pages, c.seconds, c.onePage}) out.value(v);
    for (int64_t v : c.lengths) out.value(v);
    for (int64_t v : c.pageCounts) out.value(v);
    out.vector(c.dates);
    out.vector(c.entries);
    out.vector(c.exits);
    out.vector(model.dates);
    out.vector(model.files);
    out.vector(model.activity);
    return std::move(out.data);
}

// What a recount leaves, read from a kept body.
struct KeptCounts {
    int32_t symbolCount = 0;
    std::vector<int64_t> counts;
    int64_t periodBytes = 0;
    VisitModel visits;
};

bool readBody(BodyReader& in, KeptCounts& kept) {
    kept.symbolCount = in.value<int32_t>();
    in.vector(kept.counts);
    kept.periodBytes = in.value<int64_t>();
    VisitCounts& c = kept.visits.counts;
    for (int64_t* v : {&c.visits, &c.pages, &c.seconds, &c.onePage}) *v = in.value<int64_t>();
    in.fixed(c.lengths);
    in.fixed(c.pageCounts);
    in.vector(c.dates);
    in.vector(c.entries);
    in.vector(c.exits);
    in.vector(kept.visits.dates);
    in.vector(kept.visits.files);
    in.vector(kept.visits.activity);
    return !in.bad && in.atEnd();
}

bool inRange(int64_t value, int64_t end) { return value >= 0 && value < end; }

// Symbols in range and ascending from `from` on: the model's date and file indices.
bool ascendingSymbols(const std::vector<int32_t>& list, size_t from, int64_t symbols) {
    for (size_t i = from; i < list.size(); ++i)
        if (!inRange(list[i], symbols) || (i > from && list[i - 1] >= list[i])) return false;
    return true;
}

// What the reports would read out of bounds: every number that names a symbol or a date.
bool fits(const EngineState& state, const KeptCounts& kept) {
    const int64_t symbols = state.symbols.symbolCount;
    const VisitModel& visits = kept.visits;
    const auto perSymbol = static_cast<size_t>(symbols);
    if (kept.symbolCount != symbols || kept.counts.size() != perSymbol ||
        visits.counts.dates.size() != visits.dates.size() || visits.files.empty() || visits.files[0] != 0 ||
        visits.counts.entries.size() != visits.files.size() || visits.counts.exits.size() != visits.files.size())
        return false;
    if (!ascendingSymbols(visits.dates, 0, symbols) || !ascendingSymbols(visits.files, 1, symbols)) return false;
    for (const Activity& a : visits.activity)
        if (!inRange(a.client, symbols) || !inRange(a.firstDate, symbols) || !inRange(a.lastDate, symbols)) return false;
    return true;
}

// The file's header and body: false when it is none of this version, byte
// order and key, or is damaged.
bool readKept(const KeptCountsKey& key, KeptCounts& kept) {
    const int fd = ::open(key.file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    Header header{};
    bool done = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                ::pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
                std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.byteOrder == kByteOrderMark &&
                header.version == kKeptCountsVersion && header.digest == key.digest &&
                header.bodyBytes == static_cast<uint64_t>(info.st_size) - sizeof header;
    if (done) {
        BodyReader in(fd, header.bodyBytes);
        done = readBody(in, kept) && in.checksum() == header.checksum;
    }
    ::close(fd);
    return done;
}

void putIn(EngineState& state, KeptCounts& kept) {
    for (int32_t n = 0; n < kept.symbolCount; ++n) state.symbols.entries[n].count = kept.counts[static_cast<size_t>(n)];
    state.period.bytes = kept.periodBytes;
    state.visits = std::move(kept.visits);
    state.visits.ready = true;
}

}  // namespace

KeptCountsKey keptCountsKey(EngineState& state) {
    const uint64_t snapshotSum = std::exchange(state.snapshot.wholeSum, 0);
    if (snapshotSum == 0 || state.snapshot.wholeFile.empty()) return {};
    try {
        return {recountDigest(state, snapshotSum), state.snapshot.wholeFile + kKeptCountsSuffix};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool restoreKeptCounts(EngineState& state, const KeptCountsKey& key) {
    if (key.digest == 0) return false;
    try {
        KeptCounts kept;
        if (!readKept(key, kept) || !fits(state, kept)) return false;
        putIn(state, kept);
        state.snapshot.countsTaken = true;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void keepCounts(const EngineState& state, const KeptCountsKey& key) {
    // Visits left unmade for want of memory are made again by the report that needs them: none to keep.
    if (key.digest == 0 || !state.visits.ready) return;
    try {
        const std::vector<unsigned char> body = countsBody(state);
        Header header{};
        std::memcpy(header.magic, kMagic, sizeof kMagic);
        header.byteOrder = kByteOrderMark;
        header.version = kKeptCountsVersion;
        header.digest = key.digest;
        header.bodyBytes = body.size();
        header.checksum = checksumOf(body.data(), body.size());
        ReplacementFile file;
        if (file.open(key.file) != 0) return;
        if (writeWhole(file.fd(), std::string_view(reinterpret_cast<const char*>(&header), sizeof header)) == 0 &&
            writeWhole(file.fd(), std::string_view(reinterpret_cast<const char*>(body.data()), body.size())) == 0)
            file.commit(0600);
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace quarvex
