// Arbitrary bytes behind the first bytes of gzip, bzip2, xz, zstd and lz4, and a
// gzip file of the bytes with one byte damaged: each loaded as a log. A load
// either succeeds or fails with its message; the reports run after a success.
#include <string>

#include <zlib.h>

#include "engine/load/engine.h"
#include "fuzz_support.h"

namespace quarvex::fuzz {
namespace {

const std::string kMagics[] = {std::string("\x1f\x8b\x08", 3), "BZh9", std::string("\xfd" "7zXZ\0", 6),
                               std::string("\x28\xb5\x2f\xfd", 4), std::string("\x04\x22\x4d\x18", 4)};

void loadFile(const std::string& path) {
    Engine engine;
    removeFile(scratchDir() + "/Quarvex.dat");
    const std::string message = engine.load(path);
    if (message.empty()) runAllReports(engine.state, engine.sink);
}

// The bytes as a whole gzip file, its byte at `damage` (from the hash) flipped.
std::string gzipped(const uint8_t* data, size_t size, uint64_t damage) {
    const std::string path = scratchDir() + "/whole.gz";
    gzFile file = gzopen(path.c_str(), "wb");
    check(file != nullptr, "cannot write the gzip file");
    if (size > 0) gzwrite(file, data, static_cast<unsigned>(size));
    gzclose(file);
    std::string bytes = readBytes(path);
    if (!bytes.empty()) bytes[damage % bytes.size()] ^= static_cast<char>(1 + damage % 255);
    return bytes;
}

}  // namespace
}  // namespace quarvex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarvex::fuzz;
    const uint64_t h = hashOf(data, size);
    const std::string path = scratchDir() + "/input.log";
    std::string bytes = kMagics[h % std::size(kMagics)];
    bytes.append(reinterpret_cast<const char*>(data), size);
    writeBytes(path, bytes);
    loadFile(path);
    writeBytes(path, gzipped(data, size, h >> 8));
    loadFile(path);
    removeFile(path);
    return 0;
}
