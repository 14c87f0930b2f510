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

#include "engine/base/safe_files.h"
#include "engine/tables/filter_mark.h"
#include "engine/filter_list/filter_merge.h"
#include "engine/tables/load_tables.h"
#include "engine/tables/symbol_table.h"
#include "engine/reading/text_file.h"

namespace quarvex {

namespace {

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// The file's name as a symbol, entered when the load has none yet; -1 when
// the name cannot be any item's (a zero byte in it, a grammar symbol's
// name) or the tables have no room left, which fails the load.
int32_t symbolOfName(LoadTables& state, std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return -1;
    const unsigned char* start = bytesOf(name);
    int32_t s = lookup(state, start, start + name.size());
    if (s < 0) {
        s = intern(state, start, start + name.size());
        if (failed(state)) return -1;
        SymbolTable::FilterFileShare& share = state.symbols.filterFile;
        share.names += 1;
        share.nameBytes += static_cast<int64_t>(name.size()) + 1;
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

// The step's injected failure, or 0.
int injected(const FilterFileState& filter, FilterFileStep step) { return filter.hook ? filter.hook(step) : 0; }

// Where the list is written: the target of a symbolic link that leads to a
// file, so that a list shared through links stays shared; else the name itself.
std::string targetOf(const std::string& path) {
    struct stat link {}, info {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || ::stat(path.c_str(), &info) != 0) return path;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

// Replaces the file by `text` through a temporary file of the same folder;
// a failure at any step leaves the old file as it was. errno of the failed
// step, or 0.
int replaceFile(const FilterFileState& filter, const std::string& path, const std::string& text) {
    ReplacementFile file;
    int error = file.open(path);
    if (!error) error = writeWhole(file.fd(), text);
    if (!error) error = injected(filter, FilterFileStep::Rename);
    return error ? error : file.commit(S_IRUSR | S_IRGRP | S_IROTH);
}

// The symbols the filter marks now, in symbol order.
std::vector<int32_t> markedSymbols(const LoadTables& state) {
    std::vector<int32_t> marks;
    for (int32_t n = kGrammarSymbols; n < state.symbols.symbolCount; ++n)
        if (isMarked(symbolAt(state, n).count)) marks.push_back(n);
    return marks;
}

// The names this load put into the filter and took out of it since the read.
FilterChanges ownChanges(const LoadTables& state, const FilterFileState& filter) {
    const SymbolTable& table = state.symbols;
    std::vector<bool> marked(static_cast<size_t>(table.symbolCount));
    for (int32_t s : filter.marked) marked[static_cast<size_t>(s)] = true;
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
std::string saveChanges(LoadTables& state, const FilterFileState& filter, const std::string& target,
                        const FilterChanges& changes) {
    FolderLock lock;
    int error = injected(filter, FilterFileStep::Locking);
    if (error) return std::strerror(error);
    if (std::string why = lock.take(folderOf(target)); !why.empty()) return why;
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

// Why the site's own entry, when it is the load's only change, is not
// written: a run that only reads a log must not create or change a file in a
// folder the user may not write, or a file of someone else's.
std::string ownEntryUnwritable(const std::string& path) {
    if (std::string why = foreignLinkReason(path); !why.empty()) return why;
    const std::string target = targetOf(path);
    if (::faccessat(AT_FDCWD, folderOf(target).c_str(), W_OK, AT_EACCESS) != 0)
        return "its folder is not writable (" + std::string(std::strerror(errno)) + ")";
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && info.st_uid != ::geteuid()) return "it belongs to another user";
    return "";
}

bool onlyTheOwnEntry(const LoadTables& state, const FilterChanges& changes) {
    const int32_t own = state.ownSiteSource;
    return changes.removed.empty() && changes.added.size() == 1 && own >= kGrammarSymbols &&
           own < state.symbols.symbolCount && changes.added.front() == state.symbols.entries[own].name;
}

// True when the log names a file of its folder: standard input, /dev/fd/N,
// /dev/stdin and process substitutions have no folder of logs.
bool hasFolderOfLogs(const std::string& logPath) {
    return logPath != "-" && !logPath.starts_with("/dev/") && !logPath.starts_with("/proc/");
}

// True when one of the log's files is the filter list file itself.
bool aLogIsTheFile(const std::vector<std::string>& morePaths, const char* logPath, const std::string& path) {
    if (sameFile(logPath, path)) return true;
    return std::any_of(morePaths.begin(), morePaths.end(),
                       [&path](const std::string& more) { return sameFile(more, path); });
}

}  // namespace

std::string filterFilePath(const std::string& logPath) {
    if (!hasFolderOfLogs(logPath)) return "";
    size_t slash = logPath.rfind('/');
    if (slash == std::string::npos) return kFilterFileName;
    return logPath.substr(0, slash + 1) + kFilterFileName;
}

int64_t filterFileBytes(const FilterFileState& filter, const char* logPath) {
    const std::string& chosen = filter.chosenPath;
    const std::string path = chosen.empty() ? filterFilePath(logPath) : chosen;
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return std::min<int64_t>(info.st_size, kLargestFilterFile);
}

void readFilterFile(LoadTables& state, FilterFileState& filter, const char* logPath,
                    const std::vector<std::string>& morePaths) {
    filter.path = filter.chosenPath.empty() ? filterFilePath(logPath) : filter.chosenPath;
    filter.read = true;
    filter.isLog = !filter.path.empty() && aLogIsTheFile(morePaths, logPath, filter.path);
    filter.marked.clear();
    state.symbols.filterFile = {filter.path, 0, 0, 0};
    // The note of the release before stays for the front end to show.
    filter.triedMarks.reset();
    if (filter.isLog) {
        addLine(state, " ");
        addLine(state, filterFileNotice(filter));
        return;
    }
    UnsavedFilterChanges unsaved;
    if (filter.unsaved.path == filter.path) std::swap(unsaved, filter.unsaved);
    const std::unordered_set<std::string_view> unsavedRemovals(unsaved.removed.begin(), unsaved.removed.end());

    std::string raw;
    std::string why;
    const bool readable = !filter.path.empty() && readOldFile(filter.path, raw, why) == OldFile::Read;
    state.symbols.filterFile.fileBytes = static_cast<int64_t>(raw.size());
    // Each name goes straight into the symbol table's name space: no text
    // of its own per line, whatever the file's length.
    if (readable) {
        forEachFilterLine(raw, [&](std::string_view name) {
            if (failed(state)) return;
            const int32_t s = symbolOfName(state, name);
            if (s < 0) return;
            filter.marked.push_back(s);
            if (!unsavedRemovals.count(name)) symbolAt(state, s).count = kNegativeZero;
        });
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

void placeAgentNames(LoadTables& state, const FilterFileState& filter) {
    std::string key;
    for (const int32_t s : filter.marked) {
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

const char* filterFileNotice(const FilterFileState& filter) {
    return filter.isLog
               ? "The log file is its own filter list file Quarvex.dat: it was loaded without a filter."
               : nullptr;
}

bool writeFilterFile(LoadTables& state, FilterFileState& filter) {
    if (!filter.read || filter.isLog || !state.symbols.entries) {
        filter.saveError.clear();
        return true;
    }
    std::vector<int32_t> marks = markedSymbols(state);
    if (filter.triedMarks == marks) return filter.saveError.empty();
    filter.saveError.clear();
    filter.keptNote.clear();
    FilterChanges changes = ownChanges(state, filter);
    // Only a change is written: a run that changed nothing leaves whatever is
    // under the name alone, also when nothing is.
    if (changes.empty()) return true;
    std::string why;
    // The entry every load makes is no change the user asked for: without a
    // file (standard input) it is simply not kept, and a file it cannot go
    // into fails no run.
    const bool ownEntryAlone = onlyTheOwnEntry(state, changes);
    if (ownEntryAlone && filter.path.empty()) return true;
    if (ownEntryAlone) why = ownEntryUnwritable(filter.path);
    if (filter.path.empty()) why = "the log has no folder of its own (--filter-file names a file for the list)";
    else if (why.empty() && (why = foreignLinkReason(filter.path)).empty())
        why = saveChanges(state, filter, targetOf(filter.path), changes);
    if (!why.empty() && ownEntryAlone) {
        filter.keptNote = "The site's own entry " + changes.added.front() +
                          " stays in the filter of this run only: the filter list file \"" + filter.path +
                          "\" is not written, " + why + ".";
        filter.triedMarks = std::move(marks);
        return true;
    }
    if (!why.empty()) {
        filter.saveError = filter.path.empty() ? "The filter changes could not be saved: " + why + "."
                                               : "The filter list file \"" + filter.path + "\" could not be saved: " + why + ".";
        filter.unsaved = {filter.path, std::move(changes.added), std::move(changes.removed)};
        filter.triedMarks = std::move(marks);
        return false;
    }
    // What is saved is what the next save of this load is measured against.
    filter.marked = std::move(marks);
    filter.triedMarks.reset();
    return true;
}

}  // namespace quarvex
