// The distinct agents of a load classified while the load goes on: each
// batch of new agent texts is handed to threads of their own as the load
// meets them, so that little is left to classify after its last record.
// The classes are those one thread gives: an agent's class depends on its
// text alone.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/classifiers/agent_classifier.h"

namespace quarvex {

class AgentBatches {
public:
    // Classifies by the rules of `rulesPath` on at most `threads` threads.
    AgentBatches(std::string rulesPath, int threads);
    ~AgentBatches();
    AgentBatches(const AgentBatches&) = delete;
    AgentBatches& operator=(const AgentBatches&) = delete;

    // Hands the texts of distinct agents first, first + 1, ... (they must
    // stay where they are until the batches are taken); an empty text is
    // left unclassified. False when the batch could not be had: the agents
    // are then classified at the end.
    bool hand(int32_t first, std::vector<std::string_view> texts);

    // Waits for every batch, doing some on the calling thread, and moves
    // the classes into `classes` (by agent number); the agents of a batch
    // that could not be classified are marked in `missed`.
    void take(std::vector<AgentClass>& classes, std::vector<char>& missed);

private:
    struct Batch {
        int32_t first = 0;
        std::vector<std::string_view> texts;
        std::vector<AgentClass> classes;
        bool classified = false;
    };
    void work();
    void classify(Batch& batch, std::unique_ptr<AgentMatcher>& matcher);
    // Under the lock: the next batch nobody took, or null.
    Batch* next();
    void startWorkers();

    const std::string rulesPath_;
    const int threads_;
    std::mutex mutex_;
    std::condition_variable handed_, finished_;
    std::deque<Batch> batches_;  // in the order handed; a deque keeps them in place
    size_t taken_ = 0;           // batches a thread took
    size_t finishedCount_ = 0;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace quarvex
