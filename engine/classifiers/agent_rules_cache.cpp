#include "engine/classifiers/agent_rules_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "engine/base/limits.h"
#include "engine/base/safe_files.h"

namespace quarvex {

namespace {

constexpr char kMagic[8] = {'Q', 'V', 'X', 'R', 'U', 'L', 'E', 'S'};
// Raised whenever the layout below, or what a rule's texts are taken from, changes.
constexpr uint32_t kFormat = 5;
// Written in the machine's order: another order reads as another number.
constexpr uint32_t kByteOrderMark = 0x01020304;
// Arrays start at multiples of this in the file, so that they can be used
// where they lie in a buffer of 64-bit words.
constexpr size_t kArrayAlignment = alignof(uint64_t);
constexpr std::string_view kNamePrefix = "agent-rules-";
constexpr size_t kHashDigits = 16;

uint64_t mixed(uint64_t h) {
    h *= 1099511628211ull;  // FNV's prime
    return h ^ (h >> 29);
}

uint64_t wordAt(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

std::string hexOf(uint64_t h) {
    char digits[kHashDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(h));
    return digits;
}

// The cache in the machine's own layout: fixed-size numbers, texts led by
// their length, arrays led by their count and aligned.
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
        bytes.append((kArrayAlignment - bytes.size() % kArrayAlignment) % kArrayAlignment, '\0');
        bytes.append(reinterpret_cast<const char*>(all.data()), all.size() * sizeof(Number));
    }
    std::string bytes;
};

// Reads what Writer wrote from the cache's bytes in memory, arrays in place.
// Once a read runs past the end every later one fails.
class Reader {
public:
    Reader(const char* bytes, size_t size, size_t at) : bytes_(bytes), size_(size), at_(at) {}
    template <class Number>
    bool number(Number& n) {
        if (!ok_ || sizeof n > size_ - at_) return fail();
        std::memcpy(&n, bytes_ + at_, sizeof n);
        at_ += sizeof n;
        return true;
    }
    bool text(std::string& t) {
        uint64_t size = 0;
        if (!number(size) || size > size_ - at_) return fail();
        t.assign(bytes_ + at_, size);
        at_ += size;
        return true;
    }
    template <class Number>
    bool numbers(std::span<const Number>& all) {
        uint64_t count = 0;
        if (!number(count)) return false;
        at_ += (kArrayAlignment - at_ % kArrayAlignment) % kArrayAlignment;
        if (at_ > size_ || count > (size_ - at_) / sizeof(Number)) return fail();
        all = {reinterpret_cast<const Number*>(bytes_ + at_), count};
        at_ += count * sizeof(Number);
        return true;
    }
    bool ended() const { return ok_ && at_ == size_; }

private:
    bool fail() {
        ok_ = false;
        return false;
    }
    const char* bytes_;
    size_t size_;
    size_t at_;
    bool ok_ = true;
};

void writeKey(Writer& out, const RulesFileKey& key) {
    out.number(kFormat);
    out.number(kByteOrderMark);
    out.text(key.engineVersion);
    for (uint64_t n : {key.device, key.inode, key.size, key.modified, key.contentHash}) out.number(n);
}

// About the bytes keepRulesCache writes: the key's, the lengths' and the alignments' room, and the contents.
size_t writtenSize(const RulesCacheContent& content) {
    constexpr size_t kRoomOfKeyAndTotals = 1024;
    const ScannerTables& s = content.scanner;
    size_t size = kRoomOfKeyAndTotals + content.codes.size() + s.classOf.size() + s.narrowNext.size_bytes() +
                  s.wideNext.size_bytes() + s.outputStart.size_bytes() + s.outputs.size_bytes();
    for (const CachedRule& rule : content.rules) {
        size += 4 * sizeof(uint64_t) + rule.name.size() + rule.major.size();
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
        if (!in.number(rule.list) || !in.text(rule.name) || !in.text(rule.major) || rule.list > 2) return false;
        uint64_t literals = 0;
        if (!in.number(literals) || literals > kMostCachedRules) return false;
        rule.literals.resize(literals);
        for (std::string& literal : rule.literals)
            if (!in.text(literal)) return false;
    }
    std::span<const char> codes;
    ScannerTables& scanner = content.scanner;
    const bool read = in.numbers(codes) && in.number(scanner.literals) && in.number(scanner.classes) &&
                      in.numbers(scanner.classOf) && in.numbers(scanner.narrowNext) && in.numbers(scanner.wideNext) &&
                      in.numbers(scanner.outputStart) && in.numbers(scanner.outputs);
    content.codes = {codes.data(), codes.size()};
    return read;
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

bool readFully(int fd, char* to, size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, to, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        to += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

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

// A name of a cache of the rules file whose caches' names start with
// `prefix`: the prefix alone (a cache of a build that kept one a rules
// file), or the prefix, "-" and a program's key.
bool cacheName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    return name.empty() || (name.size() == 1 + kHashDigits && name[0] == '-' &&
                            name.find_first_not_of("0123456789abcdef", 1) == std::string_view::npos);
}

// A cache file of this user's that the folder's handle names: a regular
// file of theirs that starts as a cache does. Its change time when it is.
bool ownCache(int folder, const char* name, int64_t& modified) {
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
        return false;
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    const ClosedAtEnd closing{fd};
    char magic[sizeof kMagic] = {};
    if (fd < 0 || !readFully(fd, magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
    modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// Removes the oldest caches of the same rules file as `cachePath` made by
// other programs, so that at most kKeptRulesCaches of them stay with it.
// Nothing but this user's caches of that file is looked at.
void removeOldCaches(const std::string& cachePath) {
    const std::string folder = folderOf(cachePath);
    const std::string own = cachePath.substr(folder.size() + 1);
    const std::string_view prefix = std::string_view(own).substr(0, kNamePrefix.size() + kHashDigits);
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing) return;
    std::vector<std::pair<int64_t, std::string>> others;  // change time, name
    while (const dirent* entry = ::readdir(listing.get())) {
        int64_t modified = 0;
        if (entry->d_name != own && cacheName(entry->d_name, prefix) && ownCache(::dirfd(listing.get()), entry->d_name, modified))
            others.emplace_back(modified, entry->d_name);
    }
    if (others.size() < kKeptRulesCaches) return;
    std::sort(others.begin(), others.end(), std::greater<>());
    for (size_t n = kKeptRulesCaches - 1; n < others.size(); ++n) ::unlinkat(::dirfd(listing.get()), others[n].second.c_str(), 0);
}

}  // namespace

uint64_t rulesHash(std::string_view bytes, uint64_t from) {
    constexpr size_t kLanes = 4;
    constexpr size_t kBlock = kLanes * sizeof(uint64_t);
    uint64_t lanes[kLanes] = {from ^ 14695981039346656037ull, from ^ 0x243f6a8885a308d3ull, from ^ 0x13198a2e03707344ull,
                              from ^ 0xa4093822299f31d0ull};
    const char* at = bytes.data();
    size_t left = bytes.size();
    for (; left >= kBlock; at += kBlock, left -= kBlock)
        for (size_t k = 0; k < kLanes; ++k) lanes[k] = mixed(lanes[k] ^ wordAt(at + k * sizeof(uint64_t)));
    for (; left >= sizeof(uint64_t); at += sizeof(uint64_t), left -= sizeof(uint64_t))
        lanes[0] = mixed(lanes[0] ^ wordAt(at));
    for (; left > 0; ++at, --left) lanes[1] = mixed(lanes[1] ^ static_cast<unsigned char>(*at));
    uint64_t h = mixed(bytes.size());
    for (uint64_t lane : lanes) h = mixed(h ^ lane);
    return h;
}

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
    uint64_t h = 0;
    char block[kRulesHashBlock];
    for (size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) h = rulesHash({block, n}, h);
    key.contentHash = h;
    return !std::ferror(file.get());
}

std::string rulesCachePath(const char* cacheHome, const char* home, const std::string& rulesPath,
                           const std::string& programKey) {
    const std::string folder = cacheFolder(cacheHome, home);
    if (folder.empty()) return folder;
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(rulesPath, error).string();
    const std::string program = programKey + " format " + std::to_string(kFormat);
    return folder + "/" + std::string(kNamePrefix) + hexOf(rulesHash(absolute)) + "-" + hexOf(rulesHash(program));
}

RulesCacheRead readRulesCache(const std::string& cachePath, const RulesFileKey& key, RulesCacheContent& content,
                              std::string& note) {
    note.clear();
    int fd = -1;
    uint64_t size = 0;
    const RulesCacheRead opened = openCacheFile(cachePath, fd, size, note);
    const ClosedAtEnd closing{fd};
    if (opened != RulesCacheRead::Used) return opened;
    // One read into words: the arrays are used where they lie. The file is
    // read, not mapped, so that one cut short while in use costs nothing.
    content.bytes = std::make_unique_for_overwrite<uint64_t[]>((size + sizeof(uint64_t) - 1) / sizeof(uint64_t));
    const char* bytes = reinterpret_cast<const char*>(content.bytes.get());
    const bool read = readFully(fd, reinterpret_cast<char*>(content.bytes.get()), size);
    if (size < sizeof kMagic || (read && std::memcmp(bytes, kMagic, sizeof kMagic) != 0))
        return refused(cachePath, "it is no cache of agent rules", note);
    // The sum at the end guards every byte before it: the engine's decoder
    // trusts the lengths inside its data, so nothing is read before the sum fits.
    if (!read || size < sizeof kMagic + sizeof(uint64_t)) return refused(cachePath, "it is damaged", note);
    const size_t body = size - sizeof(uint64_t);
    if (wordAt(bytes + body) != rulesHash({bytes, body})) return refused(cachePath, "it is damaged", note);
    Reader in(bytes, body, sizeof kMagic);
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
    // One buffer of the whole size, not the doublings towards it: the cache is
    // written while a load runs, in whatever memory it leaves.
    out.bytes.reserve(writtenSize(content));
    out.bytes.append(kMagic, sizeof kMagic);
    writeKey(out, key);
    out.number(static_cast<uint64_t>(content.rules.size()));
    for (const CachedRule& rule : content.rules) {
        out.number(rule.list);
        out.text(rule.name);
        out.text(rule.major);
        out.number(static_cast<uint64_t>(rule.literals.size()));
        for (const std::string& literal : rule.literals) out.text(literal);
    }
    const ScannerTables& scanner = content.scanner;
    out.numbers(std::span<const char>(content.codes));
    out.number(scanner.literals);
    out.number(scanner.classes);
    out.numbers(scanner.classOf);
    out.numbers(scanner.narrowNext);
    out.numbers(scanner.wideNext);
    out.numbers(scanner.outputStart);
    out.numbers(scanner.outputs);
    out.number(rulesHash(out.bytes));
    ReplacementFile file;
    int failure = file.open(cachePath);
    if (!failure) failure = writeWhole(file.fd(), out.bytes);
    if (!failure) failure = file.commit(S_IRUSR | S_IWUSR);
    if (failure) {
        note = "The compiled agent rules cannot be kept in " + cachePath + ": " + std::strerror(failure) + ".";
        return;
    }
    removeOldCaches(cachePath);
}

}  // namespace quarvex
