/*
 * Writes a result through a stdio stream that leads either straight to the target or to a
 * replacement file. open() chooses by what stands under the name, and finish() closes the stream
 * before it commits the replacement.
 */
#include "cli/output_file.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace quarvex::cli {

namespace {

// The file a link leads to, so that the link stays; the name itself otherwise.
std::string resolved(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

unsigned newFileMode() {
    // umask can only be read by setting it, so the old mask is put back at once; a mask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace

OutputFile::~OutputFile() {
    if (stream_) std::fclose(stream_);
}

int OutputFile::open(const std::string& path) {
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    replacing_ = !exists || S_ISREG(info.st_mode);
    if (!replacing_) {
        stream_ = std::fopen(path.c_str(), "wb");
        return stream_ ? 0 : errno;
    }
    mode_ = exists ? static_cast<unsigned>(info.st_mode & 07777) : newFileMode();
    if (const int error = replacement_.open(exists ? resolved(path) : path)) return error;
    // The stream gets its own descriptor, so that fclose in finish() leaves the replacement's open
    // for commit().
    const int fd = ::dup(replacement_.fd());
    stream_ = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!stream_ && fd >= 0) ::close(fd);
    return stream_ ? 0 : errno;
}

int OutputFile::finish() {
    std::FILE* stream = stream_;
    stream_ = nullptr;
    if (!stream) return EBADF;
    // fclose flushes the last buffered bytes, so a full disk may show only here.
    if (std::fclose(stream) != 0) return errno;
    return replacing_ ? replacement_.commit(mode_) : 0;
}

}  // namespace quarvex::cli
