#include "engine/classifiers/agent_rules_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/base/limits.h"
#include "engine/base/safe_files.h"

namespace quarvex {

namespace {

constexpr char kMagic[8] = {'Q', 'V', 'X', 'R', 'U', 'L', 'E', 'S'};
// Raised whenever the layout below, or what a rule's texts are taken from, changes.
constexpr uint32_t kFormat = 4;
// Written in the machine's order: another order reads as another number.
constexpr uint32_t kByteOrderMark = 0x01020304;

// FNV-1a over eight bytes at a time (the rest one by one): a guard against
// damage, not against a forger, who would need to be this user anyway.
uint64_t fnv1a(std::string_view bytes, uint64_t h = 14695981039346656037ull) {
    constexpr uint64_t kPrime = 1099511628211ull;
    size_t n = 0;
    for (; n + sizeof(uint64_t) <= bytes.size(); n += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + n, sizeof word);
        h = (h ^ word) * kPrime;
        h ^= h >> 29;
    }
    for (; n < bytes.size(); ++n) h = (h ^ static_cast<unsigned char>(bytes[n])) * kPrime;
    return h;
}

// The cache in the machine's own layout: fixed-size numbers and texts led by their length.
class Writer {
public:
    template <class Number>
    void number(Number n) {
        bytes.append(reinterpret_cast<const char*>(&n), sizeof n);
    }
    void text(std::string_view t) {
        number(static_cast<uint64_t>(t.size()));
        bytes.append(t);
    }
    template <class Number>
    void numbers(std::span<const Number> all) {
        number(static_cast<uint64_t>(all.size()));
        bytes.append(reinterpret_cast<const char*>(all.data()), all.size() * sizeof(Number));
    }
    std::string bytes;
};

// fnv1a of bytes fed in pieces: the same sum as of all of them at once.
class PiecewiseSum {
public:
    void add(std::string_view bytes) {
        if (bytes.empty()) return;
        if (pendingSize_ > 0) {
            const size_t take = std::min(bytes.size(), sizeof pending_ - pendingSize_);
            std::memcpy(pending_ + pendingSize_, bytes.data(), take);
            pendingSize_ += take;
            bytes.remove_prefix(take);
            if (pendingSize_ < sizeof pending_) return;
            sum_ = fnv1a({pending_, sizeof pending_}, sum_);
            pendingSize_ = 0;
        }
        const size_t whole = bytes.size() - bytes.size() % sizeof pending_;
        sum_ = fnv1a(bytes.substr(0, whole), sum_);
        std::memcpy(pending_, bytes.data() + whole, bytes.size() - whole);
        pendingSize_ = bytes.size() - whole;
    }
    uint64_t value() const { return fnv1a({pending_, pendingSize_}, sum_); }

private:
    uint64_t sum_ = fnv1a({});
    char pending_[sizeof(uint64_t)] = {};
    size_t pendingSize_ = 0;
};

// Reads what Writer wrote straight from the file, summing the bytes as they
// pass, so that no copy of the whole file is held beside what is read from
// it (the cache is read while a load starts). Once a read runs past the
// body every later one fails.
class Reader {
public:
    Reader(int fd, uint64_t bodySize) : fd_(fd), left_(bodySize), unread_(bodySize) {}
    template <class Number>
    bool number(Number& n) {
        return take(&n, sizeof n);
    }
    bool text(std::string& t) {
        uint64_t size = 0;
        if (!number(size) || size > left_) return fail();
        t.resize(size);
        return take(t.data(), size);
    }
    template <class Number>
    bool numbers(std::vector<Number>& all) {
        uint64_t count = 0;
        if (!number(count) || count > left_ / sizeof(Number)) return fail();
        all.resize(count);
        return take(all.data(), count * sizeof(Number));
    }
    // Sums what is left of the body without keeping it.
    bool skipRest() {
        while (ok_ && left_ > 0) {
            if (at_ == filled_ && !refill()) return fail();
            consume(nullptr, std::min<uint64_t>(left_, filled_ - at_));
        }
        return ok_;
    }
    bool ended() const { return ok_ && left_ == 0; }
    // The sum of the body, once it is read, equals the one written after it.
    bool summed() {
        uint64_t written = 0;
        return ended() && readFully(fd_, reinterpret_cast<char*>(&written), sizeof written) && written == sum_.value();
    }

private:
    bool take(void* out, uint64_t size) {
        if (!ok_ || size > left_) return fail();
        auto* to = static_cast<char*>(out);
        while (size > 0) {
            if (at_ == filled_ && !refill()) return fail();
            const size_t n = std::min<uint64_t>(size, filled_ - at_);
            consume(to, n);
            to += n;
            size -= n;
        }
        return true;
    }
    void consume(char* to, size_t n) {
        if (to) std::memcpy(to, buffer_ + at_, n);
        sum_.add({buffer_ + at_, n});
        at_ += n;
        left_ -= n;
    }
    // The next block of the body, never the sum after it.
    bool refill() {
        const size_t want = std::min<uint64_t>(sizeof buffer_, unread_);
        if (want == 0 || !readFully(fd_, buffer_, want)) return false;
        at_ = 0;
        filled_ = want;
        unread_ -= want;
        return true;
    }
    static bool readFully(int fd, char* to, size_t size) {
        while (size > 0) {
            const ssize_t n = ::read(fd, to, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            to += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    bool fail() {
        ok_ = false;
        return false;
    }
    int fd_;
    uint64_t left_;    // of the body, not yet taken
    uint64_t unread_;  // of the body, not yet in the buffer
    char buffer_[kRulesHashBlock];
    size_t at_ = 0, filled_ = 0;
    PiecewiseSum sum_;
    bool ok_ = true;
};

void writeKey(Writer& out, const RulesFileKey& key) {
    out.number(kFormat);
    out.number(kByteOrderMark);
    out.text(key.engineVersion);
    for (uint64_t n : {key.device, key.inode, key.size, key.modified, key.contentHash}) out.number(n);
}

// About the bytes keepRulesCache writes: the key's and the lengths' room, and the contents.
size_t writtenSize(const RulesCacheContent& content, const ScannerTablesView& scanner) {
    constexpr size_t kRoomOfKeyAndTotals = 1024;
    size_t size = kRoomOfKeyAndTotals + content.codes.size() + scanner.classOf.size() +
                  (scanner.next.size() + scanner.outputStart.size() + scanner.outputs.size()) * sizeof(int32_t);
    for (const CachedRule& rule : content.rules) {
        size += 5 * sizeof(uint64_t) + rule.pattern.size() + rule.name.size() + rule.major.size();
        for (const std::string& literal : rule.literals) size += sizeof(uint64_t) + literal.size();
    }
    return size;
}

bool readKey(Reader& in, RulesFileKey& key, uint32_t& format, uint32_t& order) {
    return in.number(format) && in.number(order) && in.text(key.engineVersion) && in.number(key.device) &&
           in.number(key.inode) && in.number(key.size) && in.number(key.modified) && in.number(key.contentHash);
}

bool sameKey(const RulesFileKey& a, const RulesFileKey& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified == b.modified &&
           a.contentHash == b.contentHash && a.engineVersion == b.engineVersion;
}

bool readRules(Reader& in, RulesCacheContent& content) {
    uint64_t count = 0;
    if (!in.number(count) || count > kMostCachedRules) return false;
    content.rules.resize(count);
    for (CachedRule& rule : content.rules) {
        uint8_t caseless = 0;
        if (!in.number(rule.list) || !in.number(caseless) || !in.text(rule.pattern) || !in.text(rule.name) ||
            !in.text(rule.major) || rule.list > 2 || caseless > 1)
            return false;
        rule.caseless = caseless != 0;
        uint64_t literals = 0;
        if (!in.number(literals) || literals > kMostCachedRules) return false;
        rule.literals.resize(literals);
        for (std::string& literal : rule.literals)
            if (!in.text(literal)) return false;
    }
    ScannerTables& scanner = content.scanner;
    return in.text(content.codes) && in.number(scanner.literals) && in.number(scanner.classes) &&
           in.numbers(scanner.classOf) && in.numbers(scanner.next) && in.numbers(scanner.outputStart) &&
           in.numbers(scanner.outputs);
}

// Why a cache file may not be read: not a plain file of the user's alone.
std::string refusalOf(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return "it is no regular file";
    if (st.st_uid != geteuid()) return "it belongs to another user";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "others may write it";
    if (st.st_size > kMostRulesCacheBytes) return "it is larger than any cache of rules";
    return {};
}

struct ClosedAtEnd {
    int fd;
    ~ClosedAtEnd() {
        if (fd >= 0) ::close(fd);
    }
};

RulesCacheRead refused(const std::string& cachePath, const std::string& why, std::string& note) {
    note = "The compiled agent rules in " + cachePath + " are not used: " + why + ".";
    return RulesCacheRead::Refused;
}

// The cache file open, with its size; Used when it may be read.
RulesCacheRead openCacheFile(const std::string& cachePath, int& fd, uint64_t& size, std::string& note) {
    fd = ::open(cachePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    // A folder this user may not look into holds no cache of theirs.
    if (fd < 0 && (errno == ENOENT || errno == EACCES || errno == ENOTDIR)) return RulesCacheRead::Missing;
    if (fd < 0) return refused(cachePath, std::strerror(errno), note);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refused(cachePath, std::strerror(errno), note);
    if (std::string why = refusalOf(st); !why.empty()) return refused(cachePath, why, note);
    size = static_cast<uint64_t>(st.st_size);
    return RulesCacheRead::Used;
}

}  // namespace

uint64_t rulesHash(std::string_view bytes) { return fnv1a(bytes); }

bool rulesFileKey(const std::string& rulesPath, const std::string& engineVersion, RulesFileKey& key) {
    std::string why;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openRegularFile(rulesPath, why), std::fclose);
    struct stat st {};
    if (!file || ::fstat(fileno(file.get()), &st) != 0) return false;
    key.device = st.st_dev;
    key.inode = st.st_ino;
    key.size = static_cast<uint64_t>(st.st_size);
    key.modified = static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(st.st_mtim.tv_nsec);
    key.engineVersion = engineVersion;
    uint64_t h = fnv1a({});
    char block[kRulesHashBlock];
    for (size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) h = fnv1a({block, n}, h);
    key.contentHash = h;
    return !std::ferror(file.get());
}

std::string rulesCachePath(const char* cacheHome, const char* home, const std::string& rulesPath) {
    const std::string folder = cacheFolder(cacheHome, home);
    if (folder.empty()) return folder;
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(rulesPath, error).string();
    char name[40];
    std::snprintf(name, sizeof name, "/agent-rules-%016llx", static_cast<unsigned long long>(fnv1a(absolute)));
    return folder + name;
}

RulesCacheRead readRulesCache(const std::string& cachePath, const RulesFileKey& key, RulesCacheContent& content,
                              std::string& note) {
    note.clear();
    int fd = -1;
    uint64_t size = 0;
    const RulesCacheRead opened = openCacheFile(cachePath, fd, size, note);
    const ClosedAtEnd closing{fd};
    if (opened != RulesCacheRead::Used) return opened;
    // The sum at the end guards every byte before it: the engine's decoder
    // trusts the lengths inside its data, so nothing is Used before the sum fits.
    char magic[sizeof kMagic] = {};
    Reader in(fd, size < sizeof(uint64_t) ? 0 : size - sizeof(uint64_t));
    if (!in.number(magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        return refused(cachePath, "it is no cache of agent rules", note);
    RulesFileKey made;
    uint32_t format = 0, order = 0;
    const bool keyRead = readKey(in, made, format, order);
    if (keyRead && (format != kFormat || order != kByteOrderMark || !sameKey(made, key)))
        return in.skipRest() && in.summed() ? RulesCacheRead::Stale : refused(cachePath, "it is damaged", note);
    if (!keyRead || !readRules(in, content) || !in.summed()) return refused(cachePath, "it is damaged", note);
    return RulesCacheRead::Used;
}

void keepRulesCache(const std::string& cachePath, const RulesFileKey& key, const RulesCacheContent& content,
                    const ScannerTablesView& scanner, std::string& note) {
    const std::string folder = folderOf(cachePath);
    // Another user's folder, or another user's file under the name, is left as it is.
    if (!makeFolders(cachePath)) {
        if (errno != EACCES) note = "The compiled agent rules cannot be kept: " + folder + ": " + std::strerror(errno) + ".";
        return;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || st.st_uid != geteuid()) return;
    if (::lstat(cachePath.c_str(), &st) == 0 && st.st_uid != geteuid()) return;
    Writer out;
    // One buffer of the whole size, not the doublings towards it: the cache is
    // written while a load runs, in whatever memory it leaves.
    out.bytes.reserve(writtenSize(content, scanner));
    out.bytes.append(kMagic, sizeof kMagic);
    writeKey(out, key);
    out.number(static_cast<uint64_t>(content.rules.size()));
    for (const CachedRule& rule : content.rules) {
        out.number(rule.list);
        out.number(static_cast<uint8_t>(rule.caseless ? 1 : 0));
        for (const std::string* t : {&rule.pattern, &rule.name, &rule.major}) out.text(*t);
        out.number(static_cast<uint64_t>(rule.literals.size()));
        for (const std::string& literal : rule.literals) out.text(literal);
    }
    out.text(content.codes);
    out.number(scanner.literals);
    out.number(scanner.classes);
    out.numbers(scanner.classOf);
    out.numbers(scanner.next);
    out.numbers(scanner.outputStart);
    out.numbers(scanner.outputs);
    out.number(fnv1a(out.bytes));
    ReplacementFile file;
    int failure = file.open(cachePath);
    if (!failure) failure = writeWhole(file.fd(), out.bytes);
    if (!failure) failure = file.commit(S_IRUSR | S_IWUSR);
    if (failure) note = "The compiled agent rules cannot be kept in " + cachePath + ": " + std::strerror(failure) + ".";
}

}  // namespace quarvex
