/*
 * Gives the fuzz targets a scratch folder per process, raw file access, an input hash, engine
 * loads and readings of filter lists; a broken expectation ends in an abort. The scratch path is
 * one shared string, filled on the first request and read again by the exit handler. A load fills
 * an EngineState; filteredNames then reads the symbol table of that state and runAllReports drives
 * the reports over it. filterFileNames works on bytes alone and needs no engine.
 */
#include "fuzz_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/load/engine.h"
#include "reports/report_commands.h"

namespace quarvex::fuzz {

namespace {

std::string gScratch;

// Owner permissions are added before the removal, because entries of a folder without write
// permission cannot be unlinked by an ordinary user.
void removeScratch() {
    std::error_code ec;
    for (auto& entry : std::filesystem::recursive_directory_iterator(gScratch, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(gScratch, ec);
}

}  // namespace

const std::string& scratchDir() {
    // Empty means not created yet, so the folder is made once and the exit handler registered
    // once. mkdtemp replaces the X letters of the pattern in place, so the path is kept only after
    // it has succeeded.
    if (gScratch.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarvex-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("cannot create the scratch folder");
        gScratch = pattern;
        std::atexit(removeScratch);
    }
    return gScratch;
}

void writeBytes(const std::string& path, const void* data, size_t size) {
    ::unlink(path.c_str());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot create a scratch file", path);
    const char* p = static_cast<const char*>(data);
    // write may take fewer bytes than offered, so the rest is offered again; an interrupted call
    // is simply repeated. A size of zero skips the loop and leaves an empty file.
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("cannot write a scratch file", path);
        p += n;
        size -= static_cast<size_t>(n);
    }
    ::close(fd);
}

void writeBytes(const std::string& path, const std::string& bytes) { writeBytes(path, bytes.data(), bytes.size()); }

std::string readBytes(const std::string& path, bool* exists) {
    std::string out;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (exists) *exists = fd >= 0;
    if (fd < 0) return out;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "\n*** fuzz check failed: %s\n", what);
    if (!detail.empty()) std::fprintf(stderr, "*** %s\n", detail.c_str());
    std::fflush(stderr);
    // abort does not run exit handlers, so the scratch folder of a failed run stays on disk.
    std::abort();
}

uint64_t hashOf(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

// The body runs before the members are destroyed, so the sink still exists while the state is
// unloaded.
Engine::~Engine() { unload(state); }

// Each load starts from default options, so nothing carries over from an earlier one. An empty
// result means success.
std::string Engine::load(const std::string& path) {
    LoadOptions options;
    options.logPath = path;
    return quarvex::load(state, options).message;
}

// The bytes are cleaned first and split into lines afterwards. For example, "a", CR, LF, "b", CR,
// "c", LF, 0x1A, "d" gives two names: "a", and "b", CR, "c", because the second CR has no LF
// behind it and "d" lies past the end mark.
std::vector<std::string> filterFileNames(const std::string& bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == 0x1A) break;
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += c;
    }
    std::vector<std::string> names;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line feed still counts; start then moves past the end of the text
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.find('\0') == std::string::npos) names.push_back(line);
        start = end + 1;
    }
    return names;
}

std::vector<std::string> filteredNames(const EngineState& state) {
    std::vector<std::string> names;
    // Without a symbol table there is nothing to read. Below, a negative count is what marks a
    // symbol as filtered.
    if (!state.symbols.entries) return names;
    for (int32_t n = 0; n < state.symbols.symbolCount; ++n)
        if (state.symbols.entries[n].count < 0) names.emplace_back(state.symbols.entries[n].name);
    return names;
}

void runAllReports(EngineState& state, TextSink& sink, const char* restriction) {
    for (int n = 0; n < kReportCount; ++n) {
        sink.clearReport();
        runReportCommand(state, n, restriction, restriction);
        check(state.lineBuffer[0] == 0, "a report left text in the line buffer", std::to_string(n));
    }
}

}  // namespace quarvex::fuzz
