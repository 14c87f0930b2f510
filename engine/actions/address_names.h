// Host names for numeric visitors (--resolve, "Look Up Names"): after a
// load, its distinct numeric addresses are looked up many at once, with a
// timeout each and the cache of engine/classifiers/name_cache.h, and every address that
// has a name becomes that visitor in the history, classified as a host name
// written in the log would be (visitor, domain, domain type or country).
//
// The look-ups touch no load state, so a front end can run them on a thread
// of their own while its window stays responsive; collecting the addresses
// and applying the names run where the load runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/limits.h"
#include "engine/classifiers/name_cache.h"
#include "engine/classifiers/name_resolver.h"

namespace quarvex {

struct ActionState;
struct LoadTables;

using AddressNames = std::unordered_map<std::string, std::string>;

struct NameLookupSettings {
    int atOnce = kNameLookupsAtOnce;
    int timeoutMs = kNameLookupTimeoutMs;
    // Called on the calling thread with the addresses done so far and their total.
    std::function<void(int done, int total)> onProgress;
    // Set from any thread to stop; the addresses not done yet keep no name.
    const std::atomic<bool>* cancel = nullptr;
};

// The distinct numeric visitors of the load, in symbol order.
std::vector<std::string> numericVisitors(const LoadTables& tables);

// The name of each address (empty when none, or when its look-up ran out of
// time or was cancelled), in the order given. At most `atOnce` look-ups run
// at once; one that outlasts the timeout is given up and left to finish on
// its own thread, which is why the resolver is shared.
std::vector<std::string> lookUpNames(const std::shared_ptr<NameResolver>& resolver,
                                     const std::vector<std::string>& addresses, const NameLookupSettings& settings);

// The names of `addresses`: fresh cache entries as they are, the others
// looked up and entered in the cache with the time `now`. Only addresses with
// a name are in the result. Cancelled look-ups are not cached.
AddressNames namesWithCache(const std::shared_ptr<NameResolver>& resolver, const std::vector<std::string>& addresses,
                            NameCache& cache, int64_t now, const NameLookupSettings& settings);

// namesWithCache over the cache file `cachePath` (read first, written after);
// a cache that cannot be written is said in `error`, the names are kept.
AddressNames namesWithCacheFile(const std::shared_ptr<NameResolver>& resolver,
                                const std::vector<std::string>& addresses, const std::string& cachePath,
                                const NameLookupSettings& settings, std::string& error);

// Makes each named numeric visitor of the load the visitor of its name;
// returns how many addresses took a name.
int32_t applyNames(ActionState& state, const AddressNames& names);

}  // namespace quarvex
