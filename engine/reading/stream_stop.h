// A pipe read on a thread of its own: the reads wait for its data or for
// the word to stop, so that the thread can be stopped while the pipe is silent.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace quarvex {

class StreamStop {
public:
    StreamStop();
    ~StreamStop();
    StreamStop(const StreamStop&) = delete;
    StreamStop& operator=(const StreamStop&) = delete;

    // False when the system could not give what the waiting needs.
    bool ready() const { return fd_ >= 0; }
    // Wakes the read waiting, and fails every read after it.
    void raise();
    // A read(2) of `fd` that waits for its data or the stop; -1 with errno
    // ECANCELED once stopped.
    ssize_t read(int fd, void* dst, size_t n) const;

private:
    int fd_ = -1;
};

}  // namespace quarvex
