#include "reports/parallel_walk.h"

#include <algorithm>
#include <array>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "engine/base/cores.h"

namespace quarvex {

namespace {

// The actions that set a part of the record; an address and a client set the same part.
constexpr int kRecordParts = 9;

int recordPartOf(WalkAction action) {
    switch (action) {
        case kActClient:
        case kActAddress: return 0;
        case kActUser: return 1;
        case kActDate: return 2;
        case kActHour: return 3;
        case kActFile: return 4;
        case kActCode: return 5;
        case kActSize: return 6;
        case kActSource: return 7;
        case kActSearch: return 8;
        default: return -1;
    }
}

// For each part of the record, the index of the last item in [begin, end)
// that sets it (0: none), and the records that end in the range.
struct PartSummary {
    std::array<int32_t, kRecordParts> last{};
    int32_t records = 0;
};

PartSummary summaryOf(const EngineState& state, int32_t begin, int32_t end) {
    PartSummary summary;
    const int32_t* items = state.history.items;
    const uint8_t* codes = state.walkTable.codes.data();
    for (int32_t i = begin; i < end; ++i) {
        const WalkAction action = actionOfCode(codes[items[i]]);
        if (action == kActTime) {
            summary.records += 1;
            continue;
        }
        const int part = recordPartOf(action);
        if (part >= 0) summary.last[part] = i;
    }
    return summary;
}

// The first item after the record end at or after `at`.
int32_t nextRecordStart(const EngineState& state, int32_t at) {
    const int32_t count = state.history.itemCount;
    while (at < count && itemAction(state, state.history.items[at]) != kActTime) ++at;
    return at < count ? at + 1 : count;
}

}  // namespace

int walkThreads(const EngineState& state) {
    int threads = state.walkThreads;
    if (threads <= 0) threads = defaultThreads();
    return std::clamp(threads, 1, kMostThreads);
}

std::vector<WalkPart> partsOfHistory(EngineState& state, int64_t leastItems) {
    buildWalkTable(state);
    const int32_t first = std::max(state.history.walkStart, 1);
    const int32_t count = state.history.itemCount;
    const int64_t items = std::max(count - first, 0);
    const int64_t least = std::max<int64_t>({state.walkPartItems, leastItems, 1});
    const int64_t wanted = std::clamp<int64_t>(items / least, 1, walkThreads(state));
    std::vector<WalkPart> parts;
    int32_t begin = first;
    for (int64_t k = 1; k <= wanted && begin < count; ++k) {
        const int32_t end = k == wanted ? count : nextRecordStart(state, static_cast<int32_t>(first + items * k / wanted));
        if (end <= begin) continue;
        parts.push_back(WalkPart{begin, end, {}, 0, 0, 0});
        begin = end;
    }
    if (parts.size() < 2) return parts;
    std::vector<PartSummary> summaries(parts.size());
    // The last part's summary is of no part after it.
    runParts(parts.size() - 1, [&](size_t k) { summaries[k] = summaryOf(state, parts[k].begin, parts[k].end); });
    // A part starts from the last item of each part of the record before it,
    // applied in their order to the empty record the walk starts with, and
    // from the number of records the parts before it end.
    PartSummary latest;
    for (size_t k = 1; k < parts.size(); ++k) {
        const PartSummary& before = summaries[k - 1];
        for (int p = 0; p < kRecordParts; ++p)
            if (before.last[p] != 0) latest.last[p] = before.last[p];
        latest.records += before.records;
        std::array<int32_t, kRecordParts> ordered = latest.last;
        std::sort(ordered.begin(), ordered.end());
        WalkPart& part = parts[k];
        part.record = latest.records;
        for (int32_t i : ordered) {
            if (i == 0) continue;
            const int32_t item = state.history.items[i];
            applyWalkItem(state, part.start, part.hidden, part.phrase, itemAction(state, item), item);
        }
    }
    return parts;
}

void runOverRange(const EngineState& state, int32_t count, const std::function<void(int32_t, int32_t)>& work) {
    const int64_t least = std::max<int64_t>(state.walkPartItems, 1);
    const int64_t ranges = std::clamp<int64_t>(count / least, 1, walkThreads(state));
    runParts(static_cast<size_t>(ranges), [&](size_t k) {
        const int64_t r = static_cast<int64_t>(k);
        work(static_cast<int32_t>(count * r / ranges), static_cast<int32_t>(count * (r + 1) / ranges));
    });
}

void runParts(size_t parts, const std::function<void(size_t)>& work) {
    // A part that throws (its memory ran short) must not end the process from
    // its thread: the first exception is thrown again here, after every part.
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto guarded = [&](size_t k) {
        try {
            work(k);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    size_t started = 1;
    try {
        threads.reserve(parts > 0 ? parts - 1 : 0);
        for (; started < parts; ++started) threads.emplace_back(guarded, started);
    } catch (const std::system_error&) {
        // A limit on processes or on the address space: the parts without a
        // thread run on this one, after its own.
    } catch (const std::bad_alloc&) {
    }
    if (parts > 0) guarded(0);
    for (size_t k = started; k < parts; ++k) guarded(k);
    for (std::thread& thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace quarvex
