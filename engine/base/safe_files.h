// Files written beside other people's: a bounded lock of a folder, a file
// replaced through a temporary file of an unmistakable name, and the checks
// that keep a run from writing through a link or reading from a pipe.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace quarvex {

// The folder of a path (up to its last "/"; "." without one) and its last part.
std::string folderOf(const std::string& path);
std::string baseNameOf(const std::string& path);

// The folder of this program's caches: $XDG_CACHE_HOME/quarvex, else
// $HOME/.cache/quarvex; empty when the user has neither.
std::string cacheFolder(const char* cacheHome, const char* home);

// Creates every missing folder of `path` up to its last "/", for this user
// alone (mode 0700); false (errno set) when one cannot be made.
bool makeFolders(const std::string& path);

// An exclusive advisory lock of a folder, held while the object lives. A
// lock of the folder, not of a file, since the files are replaced by a
// rename; it needs no file of its own.
class FolderLock {
public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
    // Waits at most kFolderLockWaitMilliseconds for a holder to let go;
    // empty on success, else the reason ("locked by another process").
    std::string take(const std::string& folder);
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// The temporary name of a file being replaced: "NAME.quarvex-tmp-" and six
// random letters or digits, which no file of the user's is likely to bear.
bool isTemporaryNameOf(std::string_view entry, std::string_view base);

// Removes the temporary files of `base` in the folder that a killed writer
// left behind: regular files of the temporary name, of this user, untouched
// for kStaleTemporarySeconds. Nothing else is ever removed.
void removeStaleTemporaries(int folderFd, const std::string& base);

// A new file for `target`, written under a temporary name in its folder and
// renamed over it by `commit`; removed when the object goes without a
// commit, so that a failed write leaves no cut file and the old one as it was.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();
    // errno of the failure, or 0.
    int open(const std::string& target);
    int fd() const { return fd_; }
    // Flushes the data to the disk, gives the file `mode` and renames it over
    // the target; errno of the failed step, or 0.
    int commit(unsigned mode);

private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

// Writes all of `text` to `fd`; errno of the failure, or 0.
int writeWhole(int fd, std::string_view text);
// The same at `offset` of the file, leaving the file's position as it is.
int writeWholeAt(int fd, std::string_view text, int64_t offset);

// Why a symbolic link under `path` must not be written through: it belongs
// to another user (the rule of protected_symlinks, applied whatever the
// system's setting). Empty when `path` is no link or the user's own.
std::string foreignLinkReason(const std::string& path);

// Why `path` cannot be read as a file of data (a database): it is a folder,
// a pipe or a device, which would be read for ever or not at all. Empty for
// a regular file and for a name that holds nothing (its reader says so).
std::string notRegularFileReason(const std::string& path);

// The regular file `path` opened for reading, or nullptr with the reason in
// `why`: a pipe or a device under the name is refused at once, without
// waiting for a writer.
std::FILE* openRegularFile(const std::string& path, std::string& why);

// True when both paths name one existing file: the same device and inode,
// through links and hard links alike.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace quarvex
