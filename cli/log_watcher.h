// Watching a log that grows: inotify on its folder where the system has it,
// so that an idle log costs no wake-up, else a look at the file every
// interval. Either way a change is what the file's identity, length or time
// of change tells, compared with what they were at the last update.
#pragma once

#include <csignal>
#include <signal.h>
#include <cstdint>
#include <string>

namespace quarvex::cli {

class LogWatcher {
public:
    explicit LogWatcher(const std::string& path);
    ~LogWatcher();
    LogWatcher(const LogWatcher&) = delete;
    LogWatcher& operator=(const LogWatcher&) = delete;

    // Waits until the interval after the last update has passed with the log
    // changed (true), or `stop` is set (false). The signals that set `stop`
    // are blocked but while waiting, where `waking` is the signal mask: one
    // that comes before the wait begins ends it at once.
    bool waitForChange(int64_t intervalMilliseconds, const volatile std::sig_atomic_t& stop, const sigset_t& waking);
    // The log as it is now is the one the update reads.
    void noteUpdate();
    bool usesInotify() const { return inotify_ >= 0; }

private:
    struct FileState {
        uint64_t device = 0, inode = 0;
        int64_t size = -1;
        int64_t changedNanoseconds = 0;
        bool operator==(const FileState&) const = default;
    };
    FileState current() const;
    // True when an event of the folder names the log (or the queue overflowed).
    bool drainEvents();

    std::string path_;
    std::string name_;
    int inotify_ = -1;
    bool eventSeen_ = true;
    FileState updated_;
    int64_t updatedAt_ = 0;
};

}  // namespace quarvex::cli
