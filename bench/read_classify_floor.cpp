// The read-and-classify floor: reads a file in 64 KiB chunks and looks up one
// entry of the scanner's byte class table per byte, summing the classes. No
// program that looks at every byte of a log can be much faster than this.
//
// usage: read_classify_floor FILE
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "engine/parsing/scan_classes.h"

namespace {

constexpr size_t kChunk = 65536;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_classify_floor FILE\n");
        return 2;
    }
    int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "read_classify_floor: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    static unsigned char buffer[kChunk];
    uint64_t sum = 0;
    uint64_t bytes = 0;
    for (;;) {
        ssize_t got = ::read(fd, buffer, kChunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "read_classify_floor: %s: %s\n", argv[1], std::strerror(errno));
            return 1;
        }
        if (got == 0) break;
        for (ssize_t i = 0; i < got; ++i) sum += quarvex::kScanClassOf[buffer[i]];
        bytes += static_cast<uint64_t>(got);
    }
    ::close(fd);
    std::printf("%llu bytes, class sum %llu\n", static_cast<unsigned long long>(bytes),
                static_cast<unsigned long long>(sum));
    return 0;
}
