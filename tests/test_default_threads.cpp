// The default thread count follows the CPU affinity mask (as taskset, a
// cpuset or a container set it), not the machine's count, and stops at 16.
#include <gtest/gtest.h>

#include <fstream>
#include <sched.h>
#include <string>
#include <vector>

#include "engine/base/cores.h"
#include "engine/base/limits.h"
#include "engine/load/parallel_load.h"
#include "reports/parallel_walk.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

std::vector<int> allowedCpus() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    EXPECT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mask)) cpus.push_back(cpu);
    return cpus;
}

// Narrows the calling thread to the given CPUs for the scope, as taskset does.
class PinnedTo {
public:
    explicit PinnedTo(const std::vector<int>& cpus) {
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t mask;
        CPU_ZERO(&mask);
        for (int cpu : cpus) CPU_SET(cpu, &mask);
        pinned_ = sched_setaffinity(0, sizeof mask, &mask) == 0;
    }
    ~PinnedTo() { sched_setaffinity(0, sizeof saved_, &saved_); }
    bool pinned() const { return pinned_; }

private:
    cpu_set_t saved_;
    bool pinned_ = false;
};

// Every default: the cores, the load's threads and the walks' threads.
void expectDefaults(int cores) {
    EXPECT_EQ(usableCores(), cores);
    EXPECT_EQ(defaultThreads(), std::min(cores, kMostThreads));
    test::Engine engine;
    EXPECT_EQ(loadThreadCount(engine.state), std::min(cores, kMostThreads));
    EXPECT_EQ(walkThreads(engine.state), std::min(cores, kMostThreads));
    // A count given still wins over the mask.
    engine.state.loadThreads = engine.state.walkThreads = 3;
    EXPECT_EQ(loadThreadCount(engine.state), 3);
    EXPECT_EQ(walkThreads(engine.state), 3);
}

TEST(DefaultThreads, FollowTheAffinityMask) {
    const std::vector<int> cpus = allowedCpus();
    ASSERT_FALSE(cpus.empty());
    for (size_t count : {size_t{1}, size_t{2}}) {
        if (count > cpus.size()) continue;
        SCOPED_TRACE(count);
        PinnedTo pin(std::vector<int>(cpus.begin(), cpus.begin() + static_cast<long>(count)));
        ASSERT_TRUE(pin.pinned());
        expectDefaults(static_cast<int>(count));
    }
    expectDefaults(static_cast<int>(cpus.size()));
}

// The CPUs of the process as the kernel lists them ("0-3,8"), counted.
int cpusAllowedByKernel() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with("Cpus_allowed_list:")) continue;
        int count = 0;
        size_t at = line.find(':') + 1;
        while (at < line.size()) {
            const size_t end = std::min(line.find(',', at), line.size());
            const std::string range = line.substr(at, end - at);
            const size_t dash = range.find('-');
            count += dash == std::string::npos ? 1 : std::stoi(range.substr(dash + 1)) - std::stoi(range) + 1;
            at = end + 1;
        }
        return count;
    }
    return -1;
}

// Run under `taskset` by CTest as well: the mask the process started with.
TEST(DefaultThreads, TheMaskTheProcessStartedWith) {
    const int cores = cpusAllowedByKernel();
    ASSERT_GT(cores, 0);
    expectDefaults(cores);
}

}  // namespace
}  // namespace quarvex
