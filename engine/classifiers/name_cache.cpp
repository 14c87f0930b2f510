/*
 * Keeps looked-up host names in a tab-separated text file, one address per line, so that later
 * runs can reuse them. Reading merges lines into the caller's map, and writing first reads the
 * file back through the same function, so both follow one set of rules for malformed lines.
 */
#include "engine/classifiers/name_cache.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

#include "engine/base/limits.h"
#include "engine/base/safe_files.h"

namespace quarvex {

namespace {

// Holds no tab, so the reader drops it like any line lacking three fields.
constexpr const char* kHeader = "# Quarvex host names: address, name, time of look-up (seconds)";
constexpr int64_t kSecondsPerDay = 24 * 60 * 60;

}  // namespace

std::string nameCachePath(const char* cacheHome, const char* home) {
    const std::string folder = cacheFolder(cacheHome, home);
    return folder.empty() ? folder : folder + "/names";
}

// An unreadable file adds nothing. An address already in `cache`, or repeated in the file, takes
// the last line's values.
void readNameCache(const std::string& path, NameCache& cache) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find('\t');
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        // An empty address is refused, but an empty name between two tabs is kept.
        if (second == std::string::npos || first == 0) continue;
        char* end = nullptr;
        const long long time = std::strtoll(line.c_str() + second + 1, &end, 10);
        // The time must be a number up to the end of the line: "12x" and an empty field are both
        // dropped.
        if (end == line.c_str() + second + 1 || *end != 0) continue;
        cache[line.substr(0, first)] = CachedName{line.substr(first + 1, second - first - 1), time};
    }
}

bool writeNameCache(const std::string& path, const NameCache& cache, std::string& error) {
    if (path.empty() || !makeFolders(path)) {
        error = "cannot make the folder of the name cache " + path;
        return false;
    }
    // Under the folder's lock, the entries another run wrote meanwhile are
    // merged in (the later look-up of an address wins), and a new file is
    // renamed over the old one: a reader never sees half a cache.
    FolderLock lock;
    if (std::string why = lock.take(folderOf(path)); !why.empty()) {
        error = "cannot lock the folder of the name cache " + path + ": " + why;
        return false;
    }
    // Read only once the lock is held; an earlier read could miss another run's entries and
    // overwrite them.
    NameCache merged;
    readNameCache(path, merged);
    for (const auto& [address, entry] : cache) {
        CachedName& kept = merged[address];
        // On equal times the caller's entry wins.
        if (entry.lookedUp >= kept.lookedUp) kept = entry;
    }
    std::string text = std::string(kHeader) + "\n";
    // A tab or newline in a name would break the line format, so such entries are left out.
    for (const auto& [address, entry] : merged)
        if (entry.name.find_first_of("\t\n") == std::string::npos)
            text += address + "\t" + entry.name + "\t" + std::to_string(entry.lookedUp) + "\n";
    ReplacementFile file;
    int failure = file.open(path);
    if (!failure) failure = writeWhole(file.fd(), text);
    if (!failure) failure = file.commit(S_IRUSR | S_IWUSR);
    if (failure) error = "cannot replace the name cache " + path + ": " + std::strerror(failure);
    return failure == 0;
}

// An entry exactly kNameCacheDays old is no longer fresh.
bool isFresh(const CachedName& entry, int64_t now) { return now - entry.lookedUp < kNameCacheDays * kSecondsPerDay; }

}  // namespace quarvex
