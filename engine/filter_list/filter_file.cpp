#include "engine/filter_list/filter_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "engine/tables/filter_mark.h"
#include "engine/filter_list/filter_merge.h"
#include "engine/load/load_state.h"
#include "engine/tables/symbol_table.h"
#include "engine/reading/text_file.h"

namespace quarvex {

namespace {

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// True when both paths name one file, also through links.
bool sameFile(const char* a, const char* b) {
    struct stat first {}, second {};
    return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The file's name as a symbol, entered when the load has none yet; -1 when
// the name cannot be any item's (a zero byte in it, a grammar symbol's
// name) or the tables have no room left, which fails the load.
int32_t symbolOfName(LoadState& state, std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return -1;
    const unsigned char* start = bytesOf(name);
    int32_t s = lookup(state, start, start + name.size());
    if (s < 0) {
        s = intern(state, start, start + name.size());
        if (failed(state)) return -1;
        FilterFileState& filter = state.filterFile;
        filter.namesEntered += 1;
        filter.nameBytesEntered += static_cast<int64_t>(name.size()) + 1;
    }
    return s >= kGrammarSymbols ? s : -1;
}

enum class OldFile { Missing, Read, Untouchable };

// What the folder holds under the file's name. A regular file, also one
// behind a symbolic link, is read whole into `raw`; a folder, a device, a
// pipe or a file that cannot be read is untouchable, with the reason in
// `why`. A link that leads nowhere counts as missing: replacing it loses nothing.
OldFile readOldFile(const std::string& path, std::string& raw, std::string& why) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        struct stat link {};
        if (errno == ENOENT && (::lstat(path.c_str(), &link) != 0 || S_ISLNK(link.st_mode))) return OldFile::Missing;
        why = std::strerror(errno);
        return OldFile::Untouchable;
    }
    if (S_ISDIR(info.st_mode)) why = "a folder has its name";
    else if (!S_ISREG(info.st_mode)) why = "it is a device or a pipe";
    else if (info.st_size > kLargestFilterFile) why = "it is larger than any list the program writes";
    if (!why.empty()) return OldFile::Untouchable;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return OldFile::Untouchable;
    }
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[kRawChunkSize]);
    if (!chunk) why = std::strerror(ENOMEM);
    while (why.empty()) {
        const ssize_t n = ::read(fd, chunk.get(), kRawChunkSize);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::strerror(errno);
        if (n <= 0) break;
        if (static_cast<int64_t>(raw.size()) + n > kLargestFilterFile) why = "it is larger than any list the program writes";
        else raw.append(chunk.get(), static_cast<size_t>(n));
    }
    ::close(fd);
    return why.empty() ? OldFile::Read : OldFile::Untouchable;
}

// errno of the failed step, or 0.
int writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

// The step's injected failure, or 0.
int injected(const FilterFileState& filter, FilterFileStep step) { return filter.hook ? filter.hook(step) : 0; }

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the list is written: the target of a symbolic link that leads to a
// file, so that a list shared through links stays shared; else the name itself.
std::string targetOf(const std::string& path) {
    struct stat link {}, info {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || ::stat(path.c_str(), &info) != 0) return path;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

// An exclusive advisory lock of the folder that holds the file, held while
// the object lives. A lock of the folder, not of the file, since the file is
// replaced by a rename; it needs no file of its own.
class FolderLock {
public:
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    // errno of the failure, or 0.
    int take(const std::string& folder) {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return errno;
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) return errno;
        }
        return 0;
    }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

bool isTemporaryName(std::string_view entry, std::string_view base) {
    if (entry.size() != base.size() + 1 + kTemporarySuffixLength || !entry.starts_with(base) || entry[base.size()] != '.')
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(base.size()) + 1, entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes temporary files of this writer that a killed writer left behind:
// regular files with our temporary names, untouched for an hour.
void removeStaleTemporaries(int folderFd, const std::string& base) {
    const int listFd = ::dup(folderFd);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    const time_t limit = std::time(nullptr) - kStaleTemporarySeconds;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat info {};
        if (!isTemporaryName(entry->d_name, base) || ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode) && info.st_mtime < limit) ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Replaces the file by `text` through a temporary file of the same folder;
// a failure at any step leaves the old file as it was. errno of the failed
// step, or 0.
int replaceFile(const FilterFileState& filter, const std::string& path, const std::string& text) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return errno;
    int error = writeAll(fd, text);
    if (!error && ::fsync(fd) != 0) error = errno;
    if (!error && ::fchmod(fd, S_IRUSR | S_IRGRP | S_IROTH) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error) error = injected(filter, FilterFileStep::Rename);
    if (!error && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error) ::unlink(temp.c_str());
    return error;
}

// The names this load put into the filter and took out of it since the read.
FilterChanges ownChanges(const LoadState& state) {
    const SymbolTable& table = state.symbols;
    std::vector<bool> marked(static_cast<size_t>(table.symbolCount));
    for (int32_t s : state.filterFile.marked) marked[static_cast<size_t>(s)] = true;
    FilterChanges changes;
    for (int32_t n = kGrammarSymbols; n < table.symbolCount; ++n) {
        const Symbol& symbol = table.entries[n];
        const bool filtered = isMarked(symbol.count);
        if (filtered == marked[static_cast<size_t>(n)]) continue;
        // An agent item is saved by its key, so that a reload puts it back under its kind.
        const SymbolKey key = keyOf(table, n);
        (filtered ? changes.added : changes.removed).emplace_back(reinterpret_cast<const char*>(key.start),
                                                                  static_cast<size_t>(key.end - key.start));
    }
    return changes;
}

// Applies the changes to the file as it is now, under the folder's lock.
// The reason of a failure, or empty.
std::string saveChanges(LoadState& state, const std::string& target, const FilterChanges& changes) {
    const FilterFileState& filter = state.filterFile;
    FolderLock lock;
    int error = injected(filter, FilterFileStep::Locking);
    if (!error) error = lock.take(folderOf(target));
    if (error) return std::strerror(error);
    std::string raw;
    std::string why;
    const OldFile old = readOldFile(target, raw, why);
    if (old == OldFile::Untouchable) return why;
    if ((error = injected(filter, FilterFileStep::Read)) != 0) return std::strerror(error);
    const MergedFilterList merged = mergeFilterList(raw, changes, [&state](std::string_view name) -> int64_t {
        if (name.find('\0') != std::string_view::npos) return -1;
        const int32_t s = lookup(state, bytesOf(name), bytesOf(name) + name.size());
        return s >= kGrammarSymbols ? s : -1;
    });
    if (old == OldFile::Read && !merged.changed) return "";
    if (static_cast<int64_t>(merged.text.size()) > kLargestFilterFile) return "the list is larger than the file can hold";
    if ((error = injected(filter, FilterFileStep::Merged)) != 0) return std::strerror(error);
    removeStaleTemporaries(lock.fd(), baseNameOf(target));
    error = replaceFile(filter, target, merged.text);
    return error ? std::strerror(error) : "";
}

}  // namespace

std::string filterFilePath(const std::string& logPath) {
    size_t slash = logPath.rfind('/');
    if (slash == std::string::npos) return kFilterFileName;
    return logPath.substr(0, slash + 1) + kFilterFileName;
}

void readFilterFile(LoadState& state, const char* logPath) {
    FilterFileState& filter = state.filterFile;
    filter.path = filterFilePath(logPath);
    filter.read = true;
    filter.isLog = sameFile(logPath, filter.path.c_str());
    filter.marked.clear();
    filter.namesEntered = 0;
    filter.nameBytesEntered = 0;
    filter.fileBytes = 0;
    if (filter.isLog) {
        addLine(state, " ");
        addLine(state, filterFileNotice(state));
        return;
    }
    UnsavedFilterChanges unsaved;
    if (filter.unsaved.path == filter.path) std::swap(unsaved, filter.unsaved);
    const std::unordered_set<std::string_view> unsavedRemovals(unsaved.removed.begin(), unsaved.removed.end());

    std::string raw;
    std::string why;
    const bool readable = readOldFile(filter.path, raw, why) == OldFile::Read;
    filter.fileBytes = static_cast<int64_t>(raw.size());
    for (const std::string& name : readable ? filterLinesOf(raw) : std::vector<std::string>{}) {
        const int32_t s = symbolOfName(state, name);
        if (s >= 0) {
            filter.marked.push_back(s);
            if (!unsavedRemovals.count(name)) symbolAt(state, s).count = kNegativeZero;
        }
        if (failed(state)) break;
    }
    // Names whose addition was not saved are this load's own additions again.
    for (const std::string& name : unsaved.added) {
        if (failed(state)) break;
        const int32_t s = symbolOfName(state, name);
        if (s >= 0) symbolAt(state, s).count = kNegativeZero;
    }
    // A file the tables cannot take whole is never written by this load.
    if (failed(state)) filter.read = false;
}

void placeAgentNames(LoadState& state) {
    std::string key;
    for (const int32_t s : state.filterFile.marked) {
        Symbol& name = symbolAt(state, s);
        if (name.kind != 0 || name.name[0] == static_cast<char>(kAgentKeyMark) || !isMarked(name.count)) continue;
        bool placed = false;
        for (int16_t kind = kAgent; kind <= kRobot; ++kind) {
            key.assign({static_cast<char>(kAgentKeyMark), agentKeyLetter(kind)});
            key += name.name;
            const int32_t item = lookup(state, bytesOf(key), bytesOf(key) + key.size());
            if (item < 0 || symbolAt(state, item).kind != kind) continue;
            symbolAt(state, item).count = marked(symbolAt(state, item).count);
            placed = true;
        }
        // The next save writes the items' keys in place of the text.
        if (placed) name.count = 0;
    }
}

const char* filterFileNotice(const LoadState& state) {
    return state.filterFile.isLog
               ? "The log file is its own filter list file Quarvex.dat: it was loaded without a filter."
               : nullptr;
}

bool writeFilterFile(LoadState& state) {
    FilterFileState& filter = state.filterFile;
    filter.saveError.clear();
    if (!filter.read || filter.isLog || !state.symbols.entries) return true;
    FilterChanges changes = ownChanges(state);
    // A load that changed nothing leaves whatever is under the name alone;
    // a missing file is created.
    struct stat info {};
    const bool nothingToSave = changes.empty() && ::lstat(filter.path.c_str(), &info) == 0;
    const std::string why = nothingToSave ? std::string() : saveChanges(state, targetOf(filter.path), changes);
    if (!why.empty()) {
        filter.saveError = "The filter list file \"" + filter.path + "\" could not be saved: " + why + ".";
        filter.unsaved = {filter.path, std::move(changes.added), std::move(changes.removed)};
        return false;
    }
    // What is saved is what the next save of this load is measured against.
    filter.marked.clear();
    for (int32_t n = kGrammarSymbols; n < state.symbols.symbolCount; ++n)
        if (isMarked(symbolAt(state, n).count)) filter.marked.push_back(n);
    return true;
}

}  // namespace quarvex
