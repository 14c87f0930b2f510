// The names of numeric addresses kept between runs: one file in the user's
// cache folder ($XDG_CACHE_HOME/quarvex/names, else ~/.cache/quarvex/names),
// one line per address with its name (empty when it has none) and the time
// of its look-up. Entries older than kNameCacheDays are looked up again.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace quarvex {

struct CachedName {
    std::string name;
    int64_t lookedUp = 0;  // seconds since the epoch
};

using NameCache = std::unordered_map<std::string, CachedName>;

// The cache file of the user whose XDG_CACHE_HOME and HOME are these (null
// when unset); empty when neither is set. The front ends read the two.
std::string nameCachePath(const char* cacheHome, const char* home);
// Reads the entries of `path` into `cache`; a missing file is an empty cache.
// Lines that are not entries are passed over.
void readNameCache(const std::string& path, NameCache& cache);
// Writes the whole cache, creating its folder; false with `error` when it cannot.
bool writeNameCache(const std::string& path, const NameCache& cache, std::string& error);
// True when the entry was looked up less than kNameCacheDays before `now`.
bool isFresh(const CachedName& entry, int64_t now);

}  // namespace quarvex
