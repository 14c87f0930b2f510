#include "engine/actions/address_names.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/tables/history_store.h"
#include "engine/actions/record_actions.h"
#include "engine/tables/symbol_table.h"

namespace quarvex {

namespace {

using Clock = std::chrono::steady_clock;

// What the calling thread and the look-up threads share. A thread whose
// look-up was given up may outlive the call: it holds this by shared_ptr.
struct LookupPool {
    std::shared_ptr<NameResolver> resolver;
    std::vector<std::string> addresses;
    std::vector<std::string> names;
    std::vector<Clock::time_point> started;
    std::vector<char> finished;  // done, given up or never started
    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0;
    int running = 0;
    bool stopping = false;
};

// One look-up thread: takes addresses until none is left. It ends after a
// look-up that was given up, since a new thread has taken its place.
void lookUpLoop(const std::shared_ptr<LookupPool>& pool) {
    std::unique_lock lock(pool->mutex);
    while (!pool->stopping && pool->next < pool->addresses.size()) {
        const size_t i = pool->next++;
        pool->started[i] = Clock::now();
        lock.unlock();
        std::string name = pool->resolver->nameOf(pool->addresses[i]);
        lock.lock();
        if (pool->finished[i]) break;  // given up meanwhile
        pool->names[i] = std::move(name);
        pool->finished[i] = 1;
        pool->changed.notify_all();
    }
    pool->running -= 1;
    pool->changed.notify_all();
}

// False when no thread can be started (a limit on processes or memory).
bool startThread(const std::shared_ptr<LookupPool>& pool) {
    try {
        std::thread(lookUpLoop, pool).detach();
    } catch (const std::system_error&) {
        return false;
    }
    pool->running += 1;
    return true;
}

}  // namespace

std::vector<std::string> numericVisitors(const LoadTables& tables) {
    std::vector<std::string> addresses;
    for (int32_t s = tables.symbols.firstLoaded; s < tables.symbols.symbolCount; ++s) {
        const Symbol& symbol = symbolAt(tables, s);
        if (symbol.kind == kAddress && !isPlaceholder(tables, s)) addresses.emplace_back(symbol.name);
    }
    return addresses;
}

std::vector<std::string> lookUpNames(const std::shared_ptr<NameResolver>& resolver,
                                     const std::vector<std::string>& addresses, const NameLookupSettings& settings) {
    auto pool = std::make_shared<LookupPool>();
    pool->resolver = resolver;
    pool->addresses = addresses;
    pool->names.resize(addresses.size());
    pool->started.resize(addresses.size());
    pool->finished.assign(addresses.size(), 0);
    const auto timeout = std::chrono::milliseconds(settings.timeoutMs);
    const size_t total = addresses.size();
    std::unique_lock lock(pool->mutex);
    const int threads = static_cast<int>(std::min<size_t>(total, static_cast<size_t>(std::max(1, settings.atOnce))));
    for (int t = 0; t < threads; ++t)
        if (!startThread(pool)) break;
    size_t reported = SIZE_MAX;
    for (;;) {
        // Give up look-ups past their time; a new thread goes on with the rest.
        const Clock::time_point now = Clock::now();
        size_t done = 0;
        for (size_t i = 0; i < total; ++i) {
            if (!pool->finished[i] && i < pool->next && now - pool->started[i] >= timeout) {
                pool->finished[i] = 1;
                if (pool->next < total) startThread(pool);
            }
            done += pool->finished[i] ? 1 : 0;
        }
        const bool cancelled = settings.cancel && settings.cancel->load();
        // With no thread at work and none to be had, the rest stay unnamed.
        const bool stalled = pool->running == 0 && (pool->next >= total || !startThread(pool));
        if (done == total || cancelled || stalled) {
            pool->stopping = true;
            for (size_t i = 0; i < total; ++i) pool->finished[i] = 1;
            break;
        }
        if (done != reported && settings.onProgress) {
            reported = done;
            lock.unlock();
            settings.onProgress(static_cast<int>(done), static_cast<int>(total));
            lock.lock();
        }
        pool->changed.wait_for(lock, std::chrono::milliseconds(50));
    }
    std::vector<std::string> names = pool->names;
    lock.unlock();
    if (settings.onProgress) settings.onProgress(static_cast<int>(total), static_cast<int>(total));
    return names;
}

AddressNames namesWithCache(const std::shared_ptr<NameResolver>& resolver, const std::vector<std::string>& addresses,
                            NameCache& cache, int64_t now, const NameLookupSettings& settings) {
    AddressNames names;
    std::vector<std::string> due;
    for (const std::string& address : addresses) {
        const auto found = cache.find(address);
        if (found == cache.end() || !isFresh(found->second, now)) {
            due.push_back(address);
        } else if (!found->second.name.empty()) {
            names[address] = found->second.name;
        }
    }
    const std::vector<std::string> looked = lookUpNames(resolver, due, settings);
    const bool cancelled = settings.cancel && settings.cancel->load();
    for (size_t i = 0; i < due.size(); ++i) {
        if (!looked[i].empty()) names[due[i]] = looked[i];
        // A cancelled run leaves its unfinished addresses for the next one.
        if (!looked[i].empty() || !cancelled) cache[due[i]] = CachedName{looked[i], now};
    }
    return names;
}

AddressNames namesWithCacheFile(const std::shared_ptr<NameResolver>& resolver,
                                const std::vector<std::string>& addresses, const std::string& cachePath,
                                const NameLookupSettings& settings, std::string& error) {
    NameCache cache;
    readNameCache(cachePath, cache);
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    AddressNames names = namesWithCache(resolver, addresses, cache, now, settings);
    writeNameCache(cachePath, cache, error);
    return names;
}

int32_t applyNames(ActionState& state, const AddressNames& names) {
    if (names.empty()) return 0;
    // The visitor symbol of each named address, by the address's number.
    std::vector<int32_t> visitorOf(static_cast<size_t>(state.symbols.symbolCount), 0);
    int32_t applied = 0;
    const int32_t addressEnd = state.symbols.symbolCount;
    for (int32_t s = state.symbols.firstLoaded; s < addressEnd; ++s) {
        if (symbolAt(state, s).kind != kAddress || isPlaceholder(state, s)) continue;
        const auto found = names.find(symbolAt(state, s).name);
        if (found == names.end()) continue;
        const std::string& name = found->second;
        const auto* host = reinterpret_cast<const unsigned char*>(name.data());
        const int32_t v = intern(state, host, host + name.size());
        if (failed(state)) return applied;
        // The stored name, not the map's, is what the derived symbols are cut from.
        const auto* stored = reinterpret_cast<const unsigned char*>(symbolAt(state, v).name);
        classifyHost(state, v, stored, stored + name.size());
        if (failed(state)) return applied;
        // A name first met as another kind (a file, a referrer) cannot stand for a visitor.
        if (symbolAt(state, v).kind != kClient) continue;
        visitorOf[static_cast<size_t>(s)] = v;
        // The address keeps its filter mark, but is no longer a numeric visitor.
        symbolAt(state, s).kind = 0;
        ++applied;
    }
    HistoryStore& history = state.history;
    for (int32_t i = 1; i < history.itemCount; ++i) {
        const int32_t item = history.items[i];
        if (item < addressEnd && visitorOf[static_cast<size_t>(item)] != 0) history.items[i] = visitorOf[static_cast<size_t>(item)];
    }
    measureSymbolSpace(state);
    return applied;
}

}  // namespace quarvex
