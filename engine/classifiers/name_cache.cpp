#include "engine/classifiers/name_cache.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

#include "engine/base/limits.h"

namespace quarvex {

namespace {

constexpr const char* kHeader = "# Quarvex host names: address, name, time of look-up (seconds)";
constexpr int64_t kSecondsPerDay = 24 * 60 * 60;

// Creates every missing folder of `path` up to its last "/".
bool makeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

std::string nameCachePath(const char* cacheHome, const char* home) {
    if (cacheHome && *cacheHome == '/') return std::string(cacheHome) + "/quarvex/names";
    if (home && *home) return std::string(home) + "/.cache/quarvex/names";
    return {};
}

void readNameCache(const std::string& path, NameCache& cache) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find('\t');
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos || first == 0) continue;
        char* end = nullptr;
        const long long time = std::strtoll(line.c_str() + second + 1, &end, 10);
        if (end == line.c_str() + second + 1 || *end != 0) continue;
        cache[line.substr(0, first)] = CachedName{line.substr(first + 1, second - first - 1), time};
    }
}

bool writeNameCache(const std::string& path, const NameCache& cache, std::string& error) {
    if (path.empty() || !makeFolders(path)) {
        error = "cannot make the folder of the name cache " + path;
        return false;
    }
    // A new file renamed over the old one: a reader never sees half a cache.
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << kHeader << '\n';
        for (const auto& [address, entry] : cache)
            if (entry.name.find_first_of("\t\n") == std::string::npos)
                out << address << '\t' << entry.name << '\t' << entry.lookedUp << '\n';
        out.flush();
        if (!out) {
            error = "cannot write the name cache " + temporary;
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace the name cache " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool isFresh(const CachedName& entry, int64_t now) { return now - entry.lookedUp < kNameCacheDays * kSecondsPerDay; }

}  // namespace quarvex
