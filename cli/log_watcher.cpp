/*
 * Tells when a log differs from its state at the last noteUpdate, no sooner than the interval
 * allows. Inotify events only prompt a look; the comparison of two stat results decides.
 * waitForChange returns true with the old state still in place, so the caller calls noteUpdate
 * before it reads, and writes during the read count as the next change.
 */
#include "cli/log_watcher.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/limits.h"
#include "engine/base/safe_files.h"
#include "engine/load/engine.h"

namespace quarvex::cli {

namespace {

// What happens to a log in its folder: written, truncated, replaced by a
// rename or a new file, removed.
constexpr uint32_t kLogEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

LogWatcher::LogWatcher(const std::string& path) : path_(path), name_(baseNameOf(path)) {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The folder is watched because a watch on the file would stay with the old inode after a
    // rename. On failure -1 selects polling.
    if (inotify_ >= 0 && ::inotify_add_watch(inotify_, folderOf(path).c_str(), kLogEvents) < 0) {
        ::close(inotify_);
        inotify_ = -1;
    }
    noteUpdate();
}

LogWatcher::~LogWatcher() {
    if (inotify_ >= 0) ::close(inotify_);
}

LogWatcher::FileState LogWatcher::current() const {
    struct stat info {};
    FileState state;
    // A missing log keeps size -1, so it differs from an empty one.
    if (::stat(path_.c_str(), &info) != 0) return state;
    state.device = static_cast<uint64_t>(info.st_dev);
    state.inode = static_cast<uint64_t>(info.st_ino);
    state.size = info.st_size;
    state.changedNanoseconds = int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    return state;
}

void LogWatcher::noteUpdate() {
    updated_ = current();
    updatedAt_ = monotonicMilliseconds();
    eventSeen_ = inotify_ < 0;
}

bool LogWatcher::drainEvents() {
    alignas(struct inotify_event) char buffer[kWatchEventBytes];
    bool named = false;
    for (;;) {
        const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
        if (got <= 0) return named;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            // Events lost in an overflow may have named the log. Events of the folder itself carry
            // no name: len is 0.
            if ((event->mask & IN_Q_OVERFLOW) || (event->len > 0 && name_ == event->name)) named = true;
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
        }
    }
}

bool LogWatcher::waitForChange(int64_t intervalMilliseconds, const volatile std::sig_atomic_t& stop,
                               const sigset_t& waking) {
    while (!stop) {
        // Updated at 5000 with an interval of 2000, at 5500 due is 1500: an event seen now still
        // waits that long.
        const int64_t due = updatedAt_ + intervalMilliseconds - monotonicMilliseconds();
        if (due <= 0 && eventSeen_) {
            if (!(current() == updated_)) return true;
            // Nothing the update would read: the next interval starts now.
            noteUpdate();
            continue;
        }
        // Without an event inotify sleeps until one comes; polling, until the interval ends.
        const int64_t wait = std::max<int64_t>(due, 0);
        const struct timespec timeout {static_cast<time_t>(wait / 1000), static_cast<long>(wait % 1000) * 1'000'000};
        struct pollfd watch {inotify_, POLLIN, 0};
        // ppoll sets `waking` and sleeps in one step, so a signal held back until then ends it
        // with EINTR and the loop tests `stop`.
        const int ready = ::ppoll(&watch, inotify_ >= 0 ? 1 : 0, eventSeen_ ? &timeout : nullptr, &waking);
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0 && drainEvents()) eventSeen_ = true;
    }
    return false;
}

}  // namespace quarvex::cli
