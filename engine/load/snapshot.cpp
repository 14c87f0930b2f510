#include "engine/load/snapshot.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "engine/base/checksum.h"
#include "engine/base/limits.h"
#include "engine/base/safe_files.h"
#include "engine/load/load_options.h"
#include "engine/load/load_state.h"
#include "engine/load/parallel_load.h"
#include "engine/reading/site_table.h"
#include "engine/tables/agent_table.h"
#include "engine/tables/history_store.h"
#include "engine/tables/symbol_table.h"

namespace quarvex {

namespace {

constexpr char kMagic[8] = {'Q', 'V', 'X', 'S', 'N', 'A', 'P', '\0'};
// Read natively: another byte order reads it reversed.
constexpr uint32_t kByteOrderMark = 0x01020304;
// Raised whenever what a snapshot holds or means changes.
constexpr uint32_t kSnapshotVersion = 4;
constexpr const char* kSnapshotSuffix = ".snapshot";

struct Header {
    char magic[8];
    uint32_t byteOrder;
    uint32_t version;
    uint64_t bodyBytes;
    uint64_t checksum;
};

// What a snapshot says of a symbol besides its key.
struct SymbolFacts {
    int64_t count;
    int32_t link;
    int16_t kind;
    int16_t unused;
};

struct WideSizeFacts {
    int64_t bytes;
    int64_t clamped;
};

// The log and the settings a snapshot was made of: a load restores it only
// when all of them are the same.
struct Key {
    std::string program = QUARVEX_VERSION;
    std::string logPath;
    uint64_t device = 0, inode = 0;
    std::string formats;
    int32_t large = 0;
    // Of a snapshot that covers the log whole: what tells each file's
    // content (see coveredFiles); empty for one plain file.
    std::string files;
    std::string rules;
    std::string database;
    int32_t seedCount = 0;
    uint64_t seedSum = 0;
    bool operator==(const Key&) const = default;
};

// Where the snapshot ends in the log, and checksums of the first and last
// bytes read, which tell a log changed before that end.
struct Place {
    ReadingPlace reading;
    uint64_t headSum = 0, tailSum = 0;
};

// The identity of a file that settles what the load makes of it: its name,
// length and time of change; "none" when there is none.
std::string fileIdentity(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return "none";
    return path + " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

std::string absolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The files of the log in the order named.
std::vector<std::string> logFiles(const InputState& in) {
    std::vector<std::string> paths = {in.fileName};
    paths.insert(paths.end(), in.morePaths.begin(), in.morePaths.end());
    return paths;
}

// The absolute paths of the log's files, one a line.
std::string logPaths(const InputState& in) {
    std::string paths;
    for (const std::string& path : logFiles(in)) paths += (paths.empty() ? "" : "\n") + absolutePath(path);
    return paths;
}

// The checksums of the first and last kSnapshotEdgeBytes of a file as it
// lies on disk (compressed, when it is); "unreadable" when it cannot be read.
std::string rawEdgeSums(const std::string& path, int64_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return "unreadable";
    std::vector<unsigned char> bytes(static_cast<size_t>(kSnapshotEdgeBytes));
    std::string sums;
    for (const int64_t start : {int64_t{0}, std::max<int64_t>(0, size - kSnapshotEdgeBytes)}) {
        const int64_t length = std::min<int64_t>(size, kSnapshotEdgeBytes);
        if (::pread(fd, bytes.data(), static_cast<size_t>(length), start) != length) {
            sums = "unreadable";
            break;
        }
        sums += " " + std::to_string(checksumOf(bytes.data(), static_cast<size_t>(length)));
    }
    ::close(fd);
    return sums;
}

// What tells whether the files of a log covered whole are as they were:
// for each its place, length, time of change and the checksums of its edges;
// of the file at `grows` (absolute, or empty), read on when it grew, only
// its place (its bytes up to the snapshot's end are told by the place).
std::string coveredFiles(const InputState& in, const std::string& grows) {
    std::string files;
    for (const std::string& path : logFiles(in)) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return "unreadable " + path;
        const std::string absolute = absolutePath(path);
        files += absolute + " " + std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " +
                 (absolute == grows ? "grows" : fileIdentity(path) + rawEdgeSums(path, info.st_size)) + "\n";
    }
    return files;
}

bool readsStream(const InputState& in) { return in.set ? in.set->readsStream() : in.file.stream(); }

uint64_t seedChecksum(const LoadState& state) {
    const SymbolTable& table = state.symbols;
    Checksum sum;
    for (int32_t n = 0; n < table.symbolCount; ++n) {
        const SymbolKey key = keyOf(table, n);
        const Symbol& s = table.entries[n];
        const SymbolFacts facts{s.count, s.link, s.kind, 0};
        sum.add(key.start, static_cast<size_t>(key.end - key.start));
        sum.add(&facts, sizeof facts);
    }
    return sum.value();
}

// `set`: where the reading of a log covered whole ended.
Key snapshotKey(const LoadState& state, const LoadOptions& options, const SnapshotPlan& plan, const SetPlace& set) {
    const InputState& in = state.input;
    Key key;
    key.logPath = absolutePath(in.fileName);
    FileIdentity identity;
    if (identityOf(in.fileName.c_str(), identity)) {
        key.device = identity.device;
        key.inode = identity.inode;
    }
    key.formats = in.formatSetting + "\n" + in.formatName + "\n" + in.matchingPresets;
    key.large = state.tablesLarge;
    if (plan.covers) key.files = coveredFiles(in, set.member < 0 ? std::string() : absolutePath(set.path));
    key.rules = fileIdentity(options.agentRules);
    key.database = options.addressCountries ? "countries " + fileIdentity(options.addressDatabase) : "no countries";
    key.seedCount = plan.seedCount;
    key.seedSum = plan.seedSum;
    return key;
}

// The checksums of the first and of the last kSnapshotEdgeBytes of the
// file's first `end` bytes; false when they cannot be read.
bool edgeSums(const std::string& path, int64_t end, uint64_t& head, uint64_t& tail) {
    TextFile file;
    if (!file.open(path.c_str())) return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(kSnapshotEdgeBytes));
    const int64_t headLength = std::min<int64_t>(end, kSnapshotEdgeBytes);
    const int64_t tailStart = std::max<int64_t>(0, end - kSnapshotEdgeBytes);
    if (file.peekAt(bytes.data(), headLength, 0) != headLength) return false;
    head = checksumOf(bytes.data(), static_cast<size_t>(headLength));
    if (file.peekAt(bytes.data(), end - tailStart, tailStart) != end - tailStart) return false;
    tail = checksumOf(bytes.data(), static_cast<size_t>(end - tailStart));
    return true;
}

// The length of the file's first `size` bytes up to their last line end, 0
// without one or when they cannot be read.
int64_t lastLineEnd(const std::string& path, int64_t size) {
    TextFile file;
    if (!file.open(path.c_str())) return 0;
    std::vector<unsigned char> chunk(static_cast<size_t>(kSnapshotEdgeBytes));
    for (int64_t end = size; end > 0;) {
        const int64_t start = std::max<int64_t>(0, end - kSnapshotEdgeBytes);
        if (file.peekAt(chunk.data(), end - start, start) != end - start) return 0;
        if (const void* p = memrchr(chunk.data(), '\n', static_cast<size_t>(end - start)))
            return start + (static_cast<const unsigned char*>(p) - chunk.data()) + 1;
        end = start;
    }
    return 0;
}

std::string shown(const LoadState& state) { return "\"" + state.input.fileName + "\""; }

void noteIgnored(LoadState& state, const char* why) {
    state.input.notes.push_back("The snapshot of " + shown(state) + " " + why + ": it is ignored and the log read whole.");
}

// --- Writing -------------------------------------------------------------

// Writes the body through a buffer, adding it to the checksum.
class Writer {
public:
    explicit Writer(int fd) : fd_(fd) { buffer_.reserve(kSnapshotWriteBuffer); }
    void bytes(const void* data, size_t length) {
        sum_.add(data, length);
        written_ += length;
        const auto* p = static_cast<const char*>(data);
        while (length > 0 && error_ == 0) {
            const size_t taken = std::min(length, kSnapshotWriteBuffer - buffer_.size());
            buffer_.insert(buffer_.end(), p, p + taken);
            p += taken;
            length -= taken;
            if (buffer_.size() == kSnapshotWriteBuffer) flush();
        }
    }
    template <typename T>
    void value(T v) {
        bytes(&v, sizeof v);
    }
    void text(std::string_view s) {
        value<uint64_t>(s.size());
        bytes(s.data(), s.size());
    }
    // Zeros up to a multiple of `alignment` bytes of the body, which starts
    // 8-byte aligned: the arrays after it are read in place.
    void align(size_t alignment) { zeros((alignment - written_ % alignment) % alignment); }
    // Zeros up to a multiple of `alignment` bytes of the file, whose body starts after the header.
    void alignInFile(size_t alignment) { zeros((alignment - (sizeof(Header) + written_) % alignment) % alignment); }
    // errno of the first failed write, or 0.
    int finish() {
        flush();
        return error_;
    }
    uint64_t checksum() const { return sum_.value(); }
    uint64_t written() const { return written_; }

private:
    void zeros(size_t count) {
        constexpr char none[64] = {};
        for (size_t left = count; left > 0;) {
            const size_t taken = std::min(left, sizeof none);
            bytes(none, taken);
            left -= taken;
        }
    }
    void flush() {
        if (error_ == 0) error_ = writeWhole(fd_, std::string_view(buffer_.data(), buffer_.size()));
        buffer_.clear();
    }
    int fd_;
    std::vector<char> buffer_;
    Checksum sum_;
    uint64_t written_ = 0;
    int error_ = 0;
};

void writeKey(Writer& out, const Key& key) {
    out.text(key.program);
    out.text(key.logPath);
    out.value(key.device);
    out.value(key.inode);
    out.text(key.formats);
    out.value(key.large);
    out.text(key.files);
    out.text(key.rules);
    out.text(key.database);
    out.value(key.seedCount);
    out.value(key.seedSum);
}

void writeRegisters(Writer& out, const LastValues& last) {
    for (int32_t LastValues::*field : kFieldRegisters) out.value(last.*field);
    out.value(last.time);
}

void writeSymbols(Writer& out, const SymbolTable& table, int32_t seedCount) {
    out.value(table.symbolCount);
    for (int32_t n = 0; n < table.symbolCount; ++n) {
        const Symbol& s = table.entries[n];
        out.value(SymbolFacts{s.count, s.link, s.kind, 0});
    }
    out.align(alignof(uint32_t));
    uint64_t nameBytes = 0;
    for (int32_t n = seedCount; n < table.symbolCount; ++n) {
        const SymbolKey key = keyOf(table, n);
        out.value(static_cast<uint32_t>(key.end - key.start));
        nameBytes += static_cast<uint64_t>(key.end - key.start) + 1;
    }
    out.value(nameBytes);
    for (int32_t n = seedCount; n < table.symbolCount; ++n) {
        const SymbolKey key = keyOf(table, n);
        out.bytes(key.start, static_cast<size_t>(key.end - key.start));
        out.value('\0');
    }
    // The buckets as they are: a restore takes them instead of entering every key again.
    out.align(alignof(uint32_t));
    out.value(table.bucketCount);
    out.bytes(table.buckets.get(), static_cast<size_t>(table.bucketCount) * sizeof(uint32_t));
    out.value<uint64_t>(table.wideSizes.size());
    for (const WideSize& w : table.wideSizes) out.value(WideSizeFacts{w.bytes, w.clamped ? 1 : 0});
}

// The class of each agent by number, when the agents could be classified
// (`classes` then holds one more than the texts).
void writeAgents(Writer& out, const AgentTable& agents, const std::vector<AgentClass>& classes) {
    out.value<uint64_t>(agents.texts.size());
    for (const std::string& text : agents.texts) out.text(text);
    const bool classified = !classes.empty();
    out.value<uint8_t>(classified);
    for (size_t n = 1; classified && n < classes.size(); ++n) {
        out.text(classes[n].browser);
        out.text(classes[n].system);
        out.text(classes[n].robot);
        out.value(classes[n].robotClass);
    }
    for (const AgentEntry& entry : agents.entries) out.value(entry.records);
    out.value<uint64_t>(agents.recordAgents.size());
    out.bytes(agents.recordAgents.data(), agents.recordAgents.size() * sizeof(int32_t));
    out.value(agents.recordCount);
    out.value(agents.previous);
    out.value(agents.unlisted);
}

// The sites of the records, of a line format that names them.
void writeSites(Writer& out, const SiteTable& sites) {
    out.value<uint64_t>(sites.texts.size());
    for (const std::string& text : sites.texts) out.text(text);
    out.value<uint64_t>(sites.recordSites.size());
    out.bytes(sites.recordSites.data(), sites.recordSites.size() * sizeof(int32_t));
}

// Where a set's reading ended; its path is the set's own.
void writeSetPlace(Writer& out, const SetPlace& set) {
    out.value(set.member);
    out.text(set.fields);
    out.value<uint8_t>(set.rewrites);
    out.value(set.otherBytes);
    out.value(set.identity.device);
    out.value(set.identity.inode);
}

void writeBody(Writer& out, const LoadState& state, const Key& key, const Place& place, int32_t seedCount,
               const std::vector<AgentClass>& classes) {
    writeKey(out, key);
    out.value(place.reading.fileOffset);
    out.value(place.reading.dataOffset);
    writeSetPlace(out, place.reading.set);
    out.value(place.headSum);
    out.value(place.tailSum);
    out.value(state.fileSize);
    out.value(state.lineCount);
    out.value(state.badRecords);
    out.value(state.bytesScanned);
    out.text(state.input.firstBadLine);
    writeRegisters(out, state.last);
    writeSymbols(out, state.symbols, seedCount);
    // The items from item 0 on, at a place of the file that can be mapped as the history's front.
    out.value(state.history.itemCount);
    out.alignInFile(kSnapshotItemsAlignment);
    out.bytes(state.history.items, static_cast<size_t>(state.history.itemCount) * sizeof(int32_t));
    writeSites(out, state.sites);
    writeAgents(out, state.agents, classes);
}

// errno of the failed step, or 0.
int writeSnapshotFile(const std::string& target, const LoadState& state, const Key& key, const Place& place,
                      int32_t seedCount, const std::vector<AgentClass>& classes) {
    if (!makeFolders(target)) return errno;
    if (const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        removeStaleTemporaries(folder, baseNameOf(target));
        ::close(folder);
    }
    ReplacementFile file;
    if (const int error = file.open(target)) return error;
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.byteOrder = kByteOrderMark;
    header.version = kSnapshotVersion;
    if (::lseek(file.fd(), sizeof header, SEEK_SET) != static_cast<off_t>(sizeof header)) return errno;
    Writer out(file.fd());
    writeBody(out, state, key, place, seedCount, classes);
    if (const int error = out.finish()) return error;
    header.bodyBytes = out.written();
    header.checksum = out.checksum();
    if (::pwrite(file.fd(), &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return errno ? errno : EIO;
    return file.commit(0600);
}

// --- Reading -------------------------------------------------------------

// A snapshot file mapped into memory for reading.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) return;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = static_cast<const unsigned char*>(p);
                size_ = static_cast<size_t>(info.st_size);
                fd_ = fd;
                return;
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
        if (fd_ >= 0) ::close(fd_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }
    // Open while mapped, to map parts of it elsewhere.
    int fd() const { return fd_; }

private:
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    int fd_ = -1;
};

// Reads the body; every read past its end sets `bad` and yields zeros.
class Reader {
public:
    Reader(const unsigned char* data, size_t size) : start_(data), p_(data), end_(data + size) {}
    const unsigned char* bytes(uint64_t length) {
        if (bad || length > static_cast<uint64_t>(end_ - p_)) {
            bad = true;
            return nullptr;
        }
        const unsigned char* at = p_;
        p_ += length;
        return at;
    }
    template <typename T>
    T value() {
        T v{};
        if (const unsigned char* at = bytes(sizeof v)) std::memcpy(&v, at, sizeof v);
        return v;
    }
    std::string_view text() {
        const auto length = value<uint64_t>();
        const unsigned char* at = bytes(length);
        return at ? std::string_view(reinterpret_cast<const char*>(at), length) : std::string_view();
    }
    // An array of `count` values of T, or null.
    template <typename T>
    const T* array(uint64_t count) {
        if (count > static_cast<uint64_t>(end_ - p_) / sizeof(T)) {
            bad = true;
            return nullptr;
        }
        return reinterpret_cast<const T*>(bytes(count * sizeof(T)));
    }
    // Past the zeros `Writer::align` wrote.
    void align(size_t alignment) {
        bytes((alignment - static_cast<size_t>(p_ - start_) % alignment) % alignment);
    }
    // Past the zeros `Writer::alignInFile` wrote.
    void alignInFile(size_t alignment) {
        bytes((alignment - (sizeof(Header) + static_cast<size_t>(p_ - start_)) % alignment) % alignment);
    }
    bool atEnd() const { return p_ == end_; }
    bool bad = false;

private:
    const unsigned char* start_;
    const unsigned char* p_;
    const unsigned char* end_;
};

// The class of an agent as a snapshot holds it.
struct AgentClassView {
    std::string_view browser, system, robot;
    RobotClass robotClass = RobotClass::None;
};

// A snapshot as read: the key, the place and views of its tables in the
// mapped file (the symbols' lengths and buckets are read in place, aligned
// as written; the other arrays are read with memcpy where they follow texts).
struct Contents {
    uint64_t checksum = 0;
    Key key;
    Place place;
    int64_t fileSize = 0;
    int32_t lineCount = 0, badRecords = 0;
    int64_t bytesScanned = 0;
    std::string_view firstBadLine;
    LastValues last;
    int32_t symbolCount = 0;
    const unsigned char* facts = nullptr;
    AdoptedSymbols symbols;
    uint64_t wideCount = 0;
    const unsigned char* wideSizes = nullptr;
    int32_t itemCount = 0;
    const unsigned char* items = nullptr;
    std::vector<std::string_view> siteTexts;
    uint64_t recordSiteCount = 0;
    const unsigned char* recordSites = nullptr;
    std::vector<std::string_view> agentTexts;
    std::vector<AgentClassView> agentClasses;  // empty when not classified
    const unsigned char* agentRecords = nullptr;
    uint64_t recordAgentCount = 0;
    const unsigned char* recordAgents = nullptr;
    int32_t recordCount = 0, previousAgent = 0, unlistedAgent = 0;
};

template <typename T>
T at(const unsigned char* array, uint64_t i) {
    T v;
    std::memcpy(&v, array + i * sizeof(T), sizeof v);
    return v;
}

Key readKey(Reader& in) {
    Key key;
    key.program = in.text();
    key.logPath = in.text();
    key.device = in.value<uint64_t>();
    key.inode = in.value<uint64_t>();
    key.formats = in.text();
    key.large = in.value<int32_t>();
    key.files = in.text();
    key.rules = in.text();
    key.database = in.text();
    key.seedCount = in.value<int32_t>();
    key.seedSum = in.value<uint64_t>();
    return key;
}

SetPlace readSetPlace(Reader& in) {
    SetPlace set;
    set.member = in.value<int32_t>();
    set.fields = in.text();
    set.rewrites = in.value<uint8_t>() != 0;
    set.otherBytes = in.value<int64_t>();
    set.identity.device = in.value<uint64_t>();
    set.identity.inode = in.value<uint64_t>();
    return set;
}

LastValues readRegisters(Reader& in) {
    LastValues last;
    for (int32_t LastValues::*field : kFieldRegisters) last.*field = in.value<int32_t>();
    last.time = in.value<int32_t>();
    return last;
}

void readTables(Reader& in, Contents& c) {
    c.fileSize = in.value<int64_t>();
    c.lineCount = in.value<int32_t>();
    c.badRecords = in.value<int32_t>();
    c.bytesScanned = in.value<int64_t>();
    c.firstBadLine = in.text();
    c.last = readRegisters(in);
    c.symbolCount = in.value<int32_t>();
    const int64_t newSymbols = int64_t{c.symbolCount} - c.key.seedCount;
    if (c.symbolCount < c.key.seedCount) in.bad = true;
    c.facts = in.bytes(sizeof(SymbolFacts) * static_cast<uint64_t>(std::max(0, c.symbolCount)));
    in.align(alignof(uint32_t));
    c.symbols.count = static_cast<int32_t>(std::max<int64_t>(0, newSymbols));
    c.symbols.lengths = in.array<uint32_t>(static_cast<uint64_t>(c.symbols.count));
    const auto nameBytes = in.value<uint64_t>();
    c.symbols.names = reinterpret_cast<const char*>(in.bytes(nameBytes));
    c.symbols.nameBytes = static_cast<int64_t>(std::min<uint64_t>(nameBytes, INT64_MAX));
    in.align(alignof(uint32_t));
    c.symbols.bucketCount = in.value<int32_t>();
    c.symbols.buckets = in.array<uint32_t>(static_cast<uint64_t>(std::max(0, c.symbols.bucketCount)));
    c.wideCount = in.value<uint64_t>();
    c.wideSizes = reinterpret_cast<const unsigned char*>(in.array<WideSizeFacts>(c.wideCount));
    c.itemCount = in.value<int32_t>();
    in.alignInFile(kSnapshotItemsAlignment);
    c.items = reinterpret_cast<const unsigned char*>(in.array<int32_t>(static_cast<uint64_t>(std::max(1, c.itemCount))));
    const auto sites = in.value<uint64_t>();
    for (uint64_t t = 0; t < sites && !in.bad; ++t) c.siteTexts.push_back(in.text());
    c.recordSiteCount = in.value<uint64_t>();
    c.recordSites = reinterpret_cast<const unsigned char*>(in.array<int32_t>(c.recordSiteCount));
    const auto texts = in.value<uint64_t>();
    for (uint64_t t = 0; t < texts && !in.bad; ++t) c.agentTexts.push_back(in.text());
    if (in.value<uint8_t>() != 0) {
        for (uint64_t t = 0; t < texts && !in.bad; ++t) {
            AgentClassView& view = c.agentClasses.emplace_back();
            view.browser = in.text();
            view.system = in.text();
            view.robot = in.text();
            view.robotClass = in.value<RobotClass>();
        }
    }
    c.agentRecords = reinterpret_cast<const unsigned char*>(in.array<int64_t>(c.agentTexts.size() + 1));
    c.recordAgentCount = in.value<uint64_t>();
    c.recordAgents = reinterpret_cast<const unsigned char*>(in.array<int32_t>(c.recordAgentCount));
    c.recordCount = in.value<int32_t>();
    c.previousAgent = in.value<int32_t>();
    c.unlistedAgent = in.value<int32_t>();
}

bool inRange(int64_t value, int64_t end) { return value >= 0 && value < end; }

// Sites that a load numbers as the snapshot did, and records naming them.
bool sitesConsistent(const Contents& c) {
    if (c.siteTexts.size() > static_cast<size_t>(kSiteLimit)) return false;
    std::unordered_set<std::string_view> seen;
    for (std::string_view text : c.siteTexts)
        if (text.empty() || text == "-" || !seen.insert(text).second) return false;
    const auto sites = static_cast<int64_t>(c.siteTexts.size()) + 1;
    for (uint64_t r = 0; r < c.recordSiteCount; ++r)
        if (!inRange(at<int32_t>(c.recordSites, r), sites)) return false;
    return true;
}

// What a damaged or crafted snapshot could hold that the reports would
// read out of bounds: every number that names a symbol, an item or an agent.
bool consistent(const Contents& c) {
    const int64_t symbols = c.symbolCount;
    const SetPlace& set = c.place.reading.set;
    if (set.member < -1 || set.otherBytes < 0 || c.place.reading.fileOffset < 0 || c.place.reading.dataOffset < 0)
        return false;
    if (c.itemCount < 1 || c.lineCount < 0 || c.badRecords < 0) return false;
    for (int32_t LastValues::*field : kFieldRegisters)
        if (!inRange(c.last.*field, symbols)) return false;
    if (!inRange(c.last.time, symbols)) return false;
    for (int32_t n = 0; n < c.symbolCount; ++n) {
        const auto facts = at<SymbolFacts>(c.facts, static_cast<uint64_t>(n));
        // The walks and the reports index tables by a symbol's kind.
        if (!inRange(facts.kind, kGrammarSymbols) && !isKeyedKind(facts.kind)) return false;
        if (linksSymbol(facts.kind) && !inRange(facts.link, symbols)) return false;
        if (facts.kind == kSize && facts.link < 0 && -int64_t{facts.link} > static_cast<int64_t>(c.wideCount)) return false;
    }
    for (int32_t i = 1; i < c.itemCount; ++i)
        if (!inRange(at<int32_t>(c.items, static_cast<uint64_t>(i)), symbols)) return false;
    for (const AgentClassView& view : c.agentClasses)
        if (view.robotClass != RobotClass::None && !inRange(static_cast<int>(view.robotClass), kRobotClasses)) return false;
    if (!sitesConsistent(c)) return false;
    const auto agents = static_cast<int64_t>(c.agentTexts.size()) + 1;
    for (uint64_t r = 0; r < c.recordAgentCount; ++r)
        if (!inRange(at<int32_t>(c.recordAgents, r), agents)) return false;
    return inRange(c.previousAgent, agents) && inRange(c.unlistedAgent, agents) && c.recordCount >= 0 &&
           static_cast<uint64_t>(c.recordCount) == c.recordAgentCount;
}

// Reads and checks a snapshot: false, with the note it deserves, when it
// is none of this version and byte order, or is damaged.
bool readSnapshot(LoadState& state, const MappedFile& file, Contents& c) {
    Header header{};
    if (file.size() < sizeof header) {
        noteIgnored(state, "is cut short");
        return false;
    }
    std::memcpy(&header, file.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) {
        noteIgnored(state, "is no snapshot of Quarvex");
        return false;
    }
    if (header.byteOrder != kByteOrderMark) {
        noteIgnored(state, "was written on a machine of another byte order");
        return false;
    }
    if (header.version != kSnapshotVersion) {
        noteIgnored(state, "is of another version");
        return false;
    }
    const unsigned char* body = file.data() + sizeof header;
    if (header.bodyBytes != file.size() - sizeof header ||
        checksumOf(body, static_cast<size_t>(header.bodyBytes)) != header.checksum) {
        noteIgnored(state, "is damaged");
        return false;
    }
    Reader in(body, static_cast<size_t>(header.bodyBytes));
    c.checksum = header.checksum;
    c.key = readKey(in);
    c.place.reading.fileOffset = in.value<int64_t>();
    c.place.reading.dataOffset = in.value<int64_t>();
    c.place.reading.set = readSetPlace(in);
    c.place.headSum = in.value<uint64_t>();
    c.place.tailSum = in.value<uint64_t>();
    readTables(in, c);
    if (in.bad || !in.atEnd() || !consistent(c)) {
        noteIgnored(state, "is damaged");
        return false;
    }
    return true;
}

// True when the file at `path`, now `length` bytes long, is up to the
// snapshot's end what it was.
bool unchangedUpTo(const std::string& path, int64_t length, const Place& place) {
    if (place.reading.fileOffset <= 0 || place.reading.fileOffset > length) return false;
    uint64_t head = 0, tail = 0;
    return edgeSums(path, place.reading.fileOffset, head, tail) && head == place.headSum && tail == place.tailSum;
}

// How the log stands against a snapshot whose key fits it.
enum class Standing { Changed, Unchanged, Grown };

// The path of the file a set's reading ended with, as the opened set names
// it; false when the set has no such file.
bool pathInSet(const InputState& in, SetPlace& set) {
    if (set.member < 0) return true;
    if (!in.set || set.member >= in.set->files()) return false;
    set.path = in.set->path(set.member);
    return true;
}

// A plain file is read on from the snapshot's end; of a log covered whole,
// the file a set's reading ended with may have grown, every other is as it
// was (the key tells it).
Standing standing(const LoadState& state, const SnapshotPlan& plan, const Place& place) {
    const InputState& in = state.input;
    if (!plan.covers)
        return unchangedUpTo(in.fileName, state.fileSize, place) ? Standing::Grown : Standing::Changed;
    const SetPlace& set = place.reading.set;
    if (set.member < 0) return Standing::Unchanged;
    struct stat info {};
    if (::stat(set.path.c_str(), &info) != 0 || !unchangedUpTo(set.path, info.st_size, place))
        return Standing::Changed;
    return info.st_size == place.reading.fileOffset ? Standing::Unchanged : Standing::Grown;
}

// A set's reading that ended at a line end of its last file can be read on.
SetPlace readOnPlace(const SetPlace& set, int64_t fileOffset) {
    const bool atLineEnd = set.member >= 0 && fileOffset > 0 && lastLineEnd(set.path, fileOffset) == fileOffset;
    return atLineEnd ? set : SetPlace{};
}

// False, the table unchanged, when the snapshot's symbols do not fit it.
bool restoreSymbols(LoadState& state, const Contents& c) {
    SymbolTable& table = state.symbols;
    if (!adoptSymbols(state, c.symbols)) return false;
    for (int32_t n = kGrammarSymbols; n < c.symbolCount; ++n) {
        const auto facts = at<SymbolFacts>(c.facts, static_cast<uint64_t>(n));
        Symbol& s = table.entries[n];
        s.kind = facts.kind;
        s.link = facts.link;
        s.count = facts.count;
    }
    table.wideSizes.clear();
    for (uint64_t w = 0; w < c.wideCount; ++w) {
        const auto facts = at<WideSizeFacts>(c.wideSizes, w);
        table.wideSizes.push_back(WideSize{facts.bytes, facts.clamped != 0});
    }
    return true;
}

// Numbers of the file into a table of the load; an empty array may have no place.
void copyNumbers(std::vector<int32_t>& to, const void* from, size_t count) {
    to.resize(count);
    if (count != 0) std::memcpy(to.data(), from, count * sizeof(int32_t));
}

void restoreAgents(LoadState& state, const Contents& c) {
    AgentTable& agents = state.agents;
    for (size_t t = 0; t < c.agentTexts.size(); ++t) {
        if (static_cast<int32_t>(t + 1) == c.unlistedAgent) {
            unlistedAgent(agents);
        } else if (c.agentClasses.empty()) {
            enterAgentText(agents, c.agentTexts[t]);
        } else {
            const AgentClassView& view = c.agentClasses[t];
            enterClassifiedAgent(agents, c.agentTexts[t],
                                 AgentClass{std::string(view.browser), std::string(view.system),
                                            std::string(view.robot), view.robotClass});
        }
    }
    for (size_t a = 0; a < agents.entries.size(); ++a) agents.entries[a].records = at<int64_t>(c.agentRecords, a);
    copyNumbers(agents.recordAgents, c.recordAgents, c.recordAgentCount);
    agents.recordCount = c.recordCount;
    agents.previous = c.previousAgent;
}

// The texts are distinct sites (see sitesConsistent): each takes the number it had.
void restoreSites(SiteTable& sites, const Contents& c) {
    for (std::string_view text : c.siteTexts) siteNumber(sites, text);
    copyNumbers(sites.recordSites, c.recordSites, c.recordSiteCount);
}

// The history's items: their whole pages mapped from the snapshot in place
// (the snapshot is the user's own file in a folder of the user's own, only
// ever replaced by a rename, never cut short), the rest copied. False, with
// the load failed, when the system took the history's memory away.
bool restoreItems(LoadState& state, const Contents& c, const MappedFile& file) {
    HistoryStore& history = state.history;
    const size_t bytes = static_cast<size_t>(c.itemCount) * sizeof(int32_t);
    const int64_t mapped = history.memory.mapFront(file.fd(), c.items - file.data(), bytes);
    if (mapped < 0) {
        releaseHistory(state);
        setMessage(state, LoadError::NoMemoryHistory, "Not enough memory available to restore the history.");
        return false;
    }
    const auto copied = static_cast<size_t>(mapped);
    if (bytes > copied) std::memcpy(reinterpret_cast<unsigned char*>(history.items) + copied, c.items + copied, bytes - copied);
    history.itemCount = history.recordStart = c.itemCount;
    return true;
}

// The tables the load started with take the snapshot's; false when they
// have no room for it (a full load of the log fails there too, and says so).
bool restoreTables(LoadState& state, const Contents& c, const MappedFile& file) {
    if (!roomForItems(state, c.itemCount - 1) || !restoreSymbols(state, c)) return false;
    restoreSites(state.sites, c);
    if (!restoreItems(state, c, file)) return false;
    restoreAgents(state, c);
    state.lineCount = c.lineCount;
    state.badRecords = c.badRecords;
    state.bytesScanned = c.bytesScanned;
    state.input.firstBadLine = c.firstBadLine;
    state.last = state.recordLast = c.last;
    return true;
}

}  // namespace

std::string snapshotFolderPath(const char* cacheHome, const char* home) {
    const std::string folder = cacheFolder(cacheHome, home);
    return folder.empty() ? folder : folder + "/snapshots";
}

SnapshotPlan planSnapshots(LoadState& state, const LoadOptions& options, bool keeping) {
    SnapshotPlan plan;
    state.snapshot = SnapshotState{};
    if (options.snapshotFolder.empty() || options.recordNotes || readsStream(state.input)) return plan;
    plan.covers = !readsOnePlainFile(state.input);
    const std::string log = logPaths(state.input);
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(checksumOf(log.data(), log.size())));
    plan.file = options.snapshotFolder + "/" + name + kSnapshotSuffix;
    struct stat info {};
    if (!keeping && ::stat(plan.file.c_str(), &info) != 0) return plan;
    plan.usable = true;
    if (keeping && !plan.covers) plan.lineEnd = lastLineEnd(state.input.fileName, state.fileSize);
    plan.seedCount = state.symbols.symbolCount;
    plan.seedSum = seedChecksum(state);
    return plan;
}

ReadingPlace restoreSnapshot(LoadState& state, const LoadOptions& options, const SnapshotPlan& plan) {
    const MappedFile file(plan.file);
    Contents contents;
    if (!file.data() || !readSnapshot(state, file, contents)) return {};
    Place& place = contents.place;
    if (!pathInSet(state.input, place.reading.set) ||
        !(contents.key == snapshotKey(state, options, plan, place.reading.set)))
        return {};
    const Standing now = standing(state, plan, place);
    if (now == Standing::Changed || !restoreTables(state, contents, file)) return {};
    // A log covered whole is as large as the data its reading delivered.
    if (now == Standing::Unchanged && plan.covers) state.fileSize = contents.fileSize;
    state.snapshot.coveredWhole = now == Standing::Unchanged && plan.covers;
    state.snapshot.resumedAt = place.reading.fileOffset;
    state.snapshot.resumedLines = contents.lineCount;
    // Only a load with nothing left to read may take the counts kept beside the snapshot.
    if (plan.covers ? now == Standing::Unchanged : place.reading.fileOffset == state.fileSize) {
        state.snapshot.wholeSum = contents.checksum;
        state.snapshot.wholeFile = plan.file;
    }
    return place.reading;
}

void writeSnapshot(LoadState& state, const LoadOptions& options, const SnapshotPlan& plan, const ReadingPlace& at) {
    Place place{at, 0, 0};
    if (plan.covers) place.reading.set = readOnPlace(at.set, at.fileOffset);
    const bool readsOn = !plan.covers || place.reading.set.member >= 0;
    if (!readsOn) place.reading.fileOffset = 0;
    int error = 0;
    // A file covered whole is told unchanged by its own checksums, in the key.
    const std::string& grows = plan.covers ? place.reading.set.path : state.input.fileName;
    if (readsOn && !edgeSums(grows, place.reading.fileOffset, place.headSum, place.tailSum))
        error = errno ? errno : EIO;
    // Agents the rules cannot classify now are classified by the load that restores them.
    std::vector<AgentClass> classes;
    std::string why;
    if (!classifyAgents(state.agents, loadThreadCount(state), classes, why)) classes.clear();
    if (!error)
        error = writeSnapshotFile(plan.file, state, snapshotKey(state, options, plan, place.reading.set), place,
                                  plan.seedCount, classes);
    if (error)
        state.snapshot.problem = "The snapshot of " + shown(state) + " cannot be written to \"" + plan.file +
                                 "\": " + std::strerror(error) + ".";
}

}  // namespace quarvex
