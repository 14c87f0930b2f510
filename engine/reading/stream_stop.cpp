#include "engine/reading/stream_stop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace quarvex {

StreamStop::StreamStop() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StreamStop::~StreamStop() {
    if (fd_ >= 0) ::close(fd_);
}

void StreamStop::raise() {
    const uint64_t one = 1;
    // The counter only grows: a write fails only when it would overflow, and it is raised then.
    [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

ssize_t StreamStop::read(int fd, void* dst, size_t n) const {
    for (;;) {
        pollfd waits[2] = {{fd, POLLIN, 0}, {fd_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (waits[1].revents != 0) {
            errno = ECANCELED;
            return -1;
        }
        // Data, the writer's end or an error: the read tells which.
        const ssize_t got = ::read(fd, dst, n);
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

}  // namespace quarvex
