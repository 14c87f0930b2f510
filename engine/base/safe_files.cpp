/*
 * Replaces files in one step, locks folders and checks paths before use. A ReplacementFile writes
 * to a temporary beside its target; commit renames it over the target, and the destructor removes
 * whatever was not committed. The temporary's name follows a fixed pattern, by which
 * removeStaleTemporaries finds those a killed writer left. The writing functions return 0 or an
 * errno value, while the path checks return a reason, empty when they have none.
 */
#include "engine/base/safe_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/limits.h"

namespace quarvex {

namespace {

constexpr std::string_view kTemporaryInfix = ".quarvex-tmp-";

void sleepMilliseconds(int milliseconds) {
    const timespec pause{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    ::nanosleep(&pause, nullptr);
}

}  // namespace

// Only the parts before a slash are made: "/a/b/c" makes /a and /a/b, not c. The search starts at
// 1 to skip the root's slash.
bool makeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// A relative cacheHome is passed over in favour of home; the result is empty when neither serves.
std::string cacheFolder(const char* cacheHome, const char* home) {
    if (cacheHome && *cacheHome == '/') return std::string(cacheHome) + "/quarvex";
    if (home && *home) return std::string(home) + "/.cache/quarvex";
    return {};
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::string FolderLock::take(const std::string& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return std::strerror(errno);
    // Anyone who can read the folder can hold a lock on it: a holder that
    // never lets go must not keep this run waiting for ever.
    for (int waited = 0;; waited += kFolderLockPollMilliseconds) {
        // The try itself never blocks, so the wait stays bounded: after 120 pauses of 25 ms the
        // next failed try gives up. An interrupted try counts like a held lock.
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return "";
        if (errno != EWOULDBLOCK && errno != EINTR) return std::strerror(errno);
        if (waited >= kFolderLockWaitMilliseconds) return "locked by another process";
        sleepMilliseconds(kFolderLockPollMilliseconds);
    }
}

bool isTemporaryNameOf(std::string_view entry, std::string_view base) {
    const size_t prefix = base.size() + kTemporaryInfix.size();
    // The exact length is tested first, which keeps the substr below in range. For base "a.log" an
    // entry must have 5 + 13 + 6 = 24 characters.
    if (entry.size() != prefix + kTemporarySuffixLength || !entry.starts_with(base) ||
        entry.substr(base.size(), kTemporaryInfix.size()) != kTemporaryInfix)
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

void removeStaleTemporaries(int folderFd, const std::string& base) {
    // closedir also closes the descriptor the stream was made from, so the stream gets a duplicate
    // and the caller's folderFd stays open.
    const int listFd = ::dup(folderFd);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    const time_t limit = std::time(nullptr) - kStaleTemporarySeconds;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat info {};
        if (!isTemporaryNameOf(entry->d_name, base) || ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A younger file may belong to a writer still at work. Links are not followed above, so
        // they fail the regular file test and stay.
        if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_mtime < limit)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

int ReplacementFile::open(const std::string& target) {
    target_ = target;
    // Sharing the target's folder keeps both names on one file system, which rename needs.
    std::string name = target + std::string(kTemporaryInfix) + std::string(kTemporarySuffixLength, 'X');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return errno;
    temporary_ = std::move(name);
    return 0;
}

int ReplacementFile::commit(unsigned mode) {
    if (fd_ < 0) return EBADF;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file. The first error is the one returned, and it stops the rename.
    int error = ::fsync(fd_) != 0 ? errno : 0;
    if (!error && ::fchmod(fd_, static_cast<mode_t>(mode)) != 0) error = errno;
    if (::close(fd_) != 0 && !error) error = errno;
    fd_ = -1;
    if (!error && std::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
    // An empty name tells the destructor that nothing is left to remove.
    if (!error) temporary_.clear();
    return error;
}

int writeWhole(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write may take only part of the text; the loop goes on with the rest.
        text.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

int writeWholeAt(int fd, std::string_view text, int64_t offset) {
    while (!text.empty()) {
        // pwrite leaves the descriptor's file position alone, so the offset is advanced here by
        // hand.
        const ssize_t n = ::pwrite(fd, text.data(), text.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        text.remove_prefix(static_cast<size_t>(n));
        offset += n;
    }
    return 0;
}

std::string foreignLinkReason(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid == ::geteuid()) return "";
    return "it is a symbolic link of another user";
}

std::string notRegularFileReason(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "";
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    if (!S_ISREG(info.st_mode)) return "it is a device or a pipe";
    return "";
}

std::FILE* openRegularFile(const std::string& path, std::string& why) {
    // Without O_NONBLOCK, opening a pipe that has no writer would hang. The type is then read from
    // the open descriptor, so the file checked is the file returned.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) why = std::strerror(errno);
    else if (S_ISDIR(info.st_mode)) why = "it is a folder";
    else if (!S_ISREG(info.st_mode)) why = "it is a device or a pipe";
    // `why` must come in empty, or no stream is made. Clearing the flags restores blocking reads;
    // from fdopen on, the stream owns the descriptor.
    std::FILE* file = why.empty() && ::fcntl(fd, F_SETFL, 0) == 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!file && why.empty()) why = std::strerror(errno);
    if (!file && fd >= 0) ::close(fd);
    return file;
}

// Device and inode decide, so hard links and symbolic links to one file match; a path that cannot
// be examined matches nothing.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace quarvex
