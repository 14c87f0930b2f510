// The cores this process may run on, for the default thread counts.
#pragma once

namespace quarvex {

// The CPUs of the calling thread's affinity mask (what taskset, a cgroup's
// cpuset or a container narrow it to), not the machine's count; at least 1.
int usableCores();

// The threads of the load and the walks when no count is set: the usable
// cores, at most kMostThreads.
int defaultThreads();

}  // namespace quarvex
