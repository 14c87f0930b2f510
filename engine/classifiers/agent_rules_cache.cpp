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
    void numbers(const std::vector<Number>& all) {
        number(static_cast<uint64_t>(all.size()));
        bytes.append(reinterpret_cast<const char*>(all.data()), all.size() * sizeof(Number));
    }
    std::string bytes;
};

// Reads what Writer wrote; once a read runs past the end every later one fails.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    template <class Number>
    bool number(Number& n) {
        if (rest_.size() < sizeof n) return fail();
        std::memcpy(&n, rest_.data(), sizeof n);
        rest_.remove_prefix(sizeof n);
        return true;
    }
    bool text(std::string& t) {
        uint64_t size = 0;
        if (!number(size) || size > rest_.size()) return fail();
        t.assign(rest_.data(), size);
        rest_.remove_prefix(size);
        return true;
    }
    template <class Number>
    bool numbers(std::vector<Number>& all) {
        uint64_t count = 0;
        if (!number(count) || count > rest_.size() / sizeof(Number)) return fail();
        all.resize(count);
        if (count != 0) std::memcpy(all.data(), rest_.data(), count * sizeof(Number));
        rest_.remove_prefix(count * sizeof(Number));
        return true;
    }
    bool ended() const { return ok_ && rest_.empty(); }

private:
    bool fail() {
        ok_ = false;
        rest_ = {};
        return false;
    }
    std::string_view rest_;
    bool ok_ = true;
};

void writeKey(Writer& out, const RulesFileKey& key) {
    out.number(kFormat);
    out.number(kByteOrderMark);
    out.text(key.engineVersion);
    for (uint64_t n : {key.device, key.inode, key.size, key.modified, key.contentHash}) out.number(n);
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
    ~ClosedAtEnd() { ::close(fd); }
};

// The whole file; false with errno set when it cannot be read.
bool readWhole(int fd, std::string& bytes, size_t size) {
    bytes.resize(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

RulesCacheRead refused(const std::string& cachePath, const std::string& why, std::string& note) {
    note = "The compiled agent rules in " + cachePath + " are not used: " + why + ".";
    return RulesCacheRead::Refused;
}

// The bytes of the cache file; Used when they could be had.
RulesCacheRead readCacheFile(const std::string& cachePath, std::string& bytes, std::string& note) {
    const int fd = ::open(cachePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    // A folder this user may not look into holds no cache of theirs.
    if (fd < 0 && (errno == ENOENT || errno == EACCES || errno == ENOTDIR)) return RulesCacheRead::Missing;
    if (fd < 0) return refused(cachePath, std::strerror(errno), note);
    const ClosedAtEnd closing{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refused(cachePath, std::strerror(errno), note);
    if (std::string why = refusalOf(st); !why.empty()) return refused(cachePath, why, note);
    if (!readWhole(fd, bytes, static_cast<size_t>(st.st_size))) return refused(cachePath, "it cannot be read", note);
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
    std::string bytes;
    if (const RulesCacheRead read = readCacheFile(cachePath, bytes, note); read != RulesCacheRead::Used) return read;
    // The sum at the end guards every byte before it: the engine's decoder
    // trusts the lengths inside its data.
    uint64_t sum = 0;
    if (bytes.size() < sizeof kMagic + sizeof sum || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return refused(cachePath, "it is no cache of agent rules", note);
    std::memcpy(&sum, bytes.data() + bytes.size() - sizeof sum, sizeof sum);
    const std::string_view body(bytes.data(), bytes.size() - sizeof sum);
    if (fnv1a(body) != sum) return refused(cachePath, "it is damaged", note);
    Reader in(body.substr(sizeof kMagic));
    RulesFileKey made;
    uint32_t format = 0, order = 0;
    if (!readKey(in, made, format, order)) return refused(cachePath, "it is damaged", note);
    if (format != kFormat || order != kByteOrderMark || !sameKey(made, key)) return RulesCacheRead::Stale;
    if (!readRules(in, content) || !in.ended()) return refused(cachePath, "it is damaged", note);
    return RulesCacheRead::Used;
}

void keepRulesCache(const std::string& cachePath, const RulesFileKey& key, const RulesCacheContent& content,
                    std::string& note) {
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
    out.number(content.scanner.literals);
    out.number(content.scanner.classes);
    out.numbers(content.scanner.classOf);
    out.numbers(content.scanner.next);
    out.numbers(content.scanner.outputStart);
    out.numbers(content.scanner.outputs);
    out.number(fnv1a(out.bytes));
    ReplacementFile file;
    int failure = file.open(cachePath);
    if (!failure) failure = writeWhole(file.fd(), out.bytes);
    if (!failure) failure = file.commit(S_IRUSR | S_IWUSR);
    if (failure) note = "The compiled agent rules cannot be kept in " + cachePath + ": " + std::strerror(failure) + ".";
}

}  // namespace quarvex
