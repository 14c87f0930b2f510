/*
 * Classifies batches of agent texts on worker threads that start as batches arrive. `hand` appends
 * to one queue; the workers, and the thread that calls `take`, claim batches in order through a
 * shared index, classify them outside the lock and raise the finished count. `take` goes on once
 * that count reaches the queue's length, collects the classes and empties the queue. One mutex
 * guards the queue, the counters and the closing flag.
 */
#include "engine/tables/agent_batches.h"

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

namespace quarvex {

AgentBatches::AgentBatches(std::string rulesPath, int threads)
    : rulesPath_(std::move(rulesPath)), threads_(std::max(1, threads)) {}

AgentBatches::~AgentBatches() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so that no worker misses it between testing its condition and going
        // to sleep. Workers still finish the untaken batches before they end, so the texts must
        // outlive them.
        closing_ = true;
    }
    handed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

bool AgentBatches::hand(int32_t first, std::vector<std::string_view> texts) {
    try {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            batches_.push_back(Batch{first, std::move(texts), {}, false});
            startWorkers();
        }
        handed_.notify_one();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Under the lock: the workers start with the first batch; a thread that
// cannot start leaves its share to the others and to the end.
void AgentBatches::startWorkers() {
    // Finished batches count too until `take` clears them: with four threads allowed, the second
    // batch brings the second worker.
    while (static_cast<int>(workers_.size()) < threads_ && workers_.size() < batches_.size()) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            return;
        }
    }
}

AgentBatches::Batch* AgentBatches::next() {
    if (taken_ == batches_.size()) return nullptr;
    return &batches_[taken_++];
}

// The rules are asked for by the first batch: their reading may still be under way.
void AgentBatches::classify(Batch& batch, std::unique_ptr<AgentMatcher>& matcher) {
    try {
        if (!matcher) {
            std::string why;
            const AgentRules* rules = agentRules(rulesPath_, why);
            if (!rules) return;
            matcher = std::make_unique<AgentMatcher>(*rules);
        }
        if (!matcher->usable()) return;
        batch.classes.resize(batch.texts.size());
        for (size_t k = 0; k < batch.texts.size(); ++k)
            if (!batch.texts[k].empty()) matcher->classify(batch.texts[k], batch.classes[k]);
        // Set last: when memory runs out midway it stays false, and `take` marks the whole batch
        // as missed.
        batch.classified = true;
    } catch (const std::bad_alloc&) {
        batch.classes.clear();
    }
}

void AgentBatches::work() {
    std::unique_ptr<AgentMatcher> matcher;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        handed_.wait(lock, [this] { return closing_ || taken_ < batches_.size(); });
        Batch* batch = next();
        if (!batch) return;  // closing, every batch taken
        // Only the thread that took a batch touches it now, and appending to a deque leaves its
        // elements in place.
        lock.unlock();
        classify(*batch, matcher);
        lock.lock();
        finishedCount_ += 1;
        finished_.notify_all();
    }
}

void AgentBatches::take(std::vector<AgentClass>& classes, std::vector<char>& missed) {
    std::unique_ptr<AgentMatcher> matcher;
    std::unique_lock<std::mutex> lock(mutex_);
    for (Batch* batch; (batch = next()) != nullptr;) {
        lock.unlock();
        classify(*batch, matcher);
        lock.lock();
        finishedCount_ += 1;
    }
    finished_.wait(lock, [this] { return finishedCount_ == batches_.size(); });
    for (Batch& batch : batches_) {
        for (size_t k = 0; k < batch.texts.size(); ++k) {
            const size_t n = static_cast<size_t>(batch.first) + k;
            if (batch.classified) classes[n] = std::move(batch.classes[k]);
            else missed[n] = 1;
        }
    }
    batches_.clear();
    // Both restart with the emptied queue, or the index would point past the next batches.
    taken_ = finishedCount_ = 0;
}

}  // namespace quarvex
