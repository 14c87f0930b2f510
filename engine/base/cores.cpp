#include "engine/base/cores.h"

#include <algorithm>
#include <sched.h>
#include <thread>

#include "engine/base/limits.h"

namespace quarvex {

namespace {

// The count of a mask of `cpus` CPUs; 0 when the mask cannot be had or is
// too small for the kernel's (EINVAL), so that the caller tries a larger one.
int coresInMask(int cpus) {
    cpu_set_t* mask = CPU_ALLOC(cpus);
    if (!mask) return 0;
    const size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, mask);
    const int count = sched_getaffinity(0, size, mask) == 0 ? CPU_COUNT_S(size, mask) : 0;
    CPU_FREE(mask);
    return count;
}

}  // namespace

int usableCores() {
    // Machines with more CPUs than the mask holds refuse it: double until it fits.
    for (int cpus = kAffinityMaskCpus; cpus <= kMostAffinityMaskCpus; cpus *= 2)
        if (const int count = coresInMask(cpus); count > 0) return count;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int defaultThreads() { return std::min(usableCores(), kMostThreads); }

}  // namespace quarvex
