/*
 * Finds or makes the logs the benchmarks read, and loads one with the settings of a command line
 * run. A request for a log is answered from a map of earlier answers, then from files the
 * environment points to, and last by running a Python generator into one temporary folder. A log
 * that cannot be had ends the process, so callers need not check the path; a failed load is
 * reported to the caller instead.
 */
#include "bench_logs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>

#include "engine/tables/capacity.h"
#include "engine/load/engine.h"
#include "reports/recount.h"

namespace quarvex::bench {

namespace {

namespace fs = std::filesystem;

// Its one instance is static, so the folder goes at a normal exit and also when giveUp calls
// std::exit; a process killed by a signal leaves it behind.
struct TempLogs {
    fs::path dir;
    std::map<int, std::string> paths;
    ~TempLogs() {
        std::error_code ignored;
        if (!dir.empty()) fs::remove_all(dir, ignored);
    }
};

TempLogs& tempLogs() {
    static TempLogs logs;
    return logs;
}

bool exists(const std::string& path) {
    // stat follows links, so a link to a regular file counts, while a folder of that name does
    // not.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

[[noreturn]] void giveUp(const std::string& why) {
    std::fprintf(stderr, "quarvex bench: %s\n", why.c_str());
    std::exit(1);
}

std::string logName(int lines, int visitors) {
    return (visitors != 0 ? "many-" : "log-") + std::to_string(lines) + ".log";
}

std::string makeLog(const std::string& name, const std::string& tool, const std::string& arguments, int lines) {
    TempLogs& logs = tempLogs();
    if (logs.dir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "quarvex-bench-XXXXXX").string();
        // mkdtemp writes the folder's final name over the X's in place, hence the writable string.
        if (!::mkdtemp(pattern.data())) giveUp("cannot make a temporary folder");
        logs.dir = pattern;
    }
    const std::string path = (logs.dir / name).string();
    const std::string command = std::string("python3 '") + QUARVEX_SOURCE_DIR + "/" + tool + "' --lines " +
                                std::to_string(lines) + arguments + " --out '" + path + "'";
    std::fprintf(stderr, "quarvex bench: writing a %d-line log: %s\n", lines, command.c_str());
    const int status = std::system(command.c_str());
    if (status != 0 || !exists(path)) giveUp(tool + " failed: " + command);
    return path;
}

// The kept log of this name in $QUARVEX_BENCH_LOG_DIR, or an empty path.
std::string keptLog(const std::string& name) {
    const char* dir = std::getenv("QUARVEX_BENCH_LOG_DIR");
    const std::string kept = dir && *dir ? std::string(dir) + "/" + name : std::string();
    return !kept.empty() && exists(kept) ? kept : std::string();
}

}  // namespace

const std::string& benchLog(int lines, int visitors) {
    static std::map<std::pair<int, int>, std::string> chosen;
    auto found = chosen.find({lines, visitors});
    if (found != chosen.end()) return found->second;
    const std::string name = logName(lines, visitors);
    std::string path;
    // The override stands in only for the standard log, so that other sizes keep their line
    // counts. An empty variable counts as unset, but a wrong path stops the run.
    if (const char* log = std::getenv("QUARVEX_BENCH_LOG");
        log && *log && lines == kStandardLines && visitors == 0) {
        if (!exists(log)) giveUp(std::string("QUARVEX_BENCH_LOG names no file: ") + log);
        path = log;
    } else if (path = keptLog(name); path.empty()) {
        // The condition above has already stored any kept path, so this runs only without one. For
        // 2,000,000 lines and 1,500,000 visitors it passes " --seed 6 --visitors 1500000".
        const std::string arguments = " --seed " + std::to_string(kLogSeed) +
                                      (visitors != 0 ? " --visitors " + std::to_string(visitors) : "");
        path = makeLog(name, "tools/make-log", arguments, lines);
    }
    // Map nodes do not move on later insertions, so the returned reference stays valid.
    return chosen.emplace(std::make_pair(lines, visitors), path).first->second;
}

namespace {

// A log made from the real one by bench/make-bench-logs with `arguments`: the
// kept one of `prefix-<lines>.log`, or written once; `chosen` keeps the paths by lines.
const std::string& derivedLog(std::map<int, std::string>& chosen, const std::string& prefix,
                              const std::string& arguments, int lines) {
    auto found = chosen.find(lines);
    if (found != chosen.end()) return found->second;
    const std::string name = prefix + "-" + std::to_string(lines) + ".log";
    std::string path = keptLog(name);
    if (path.empty()) path = makeLog(name, "bench/make-bench-logs", arguments, lines);
    return chosen.emplace(lines, path).first->second;
}

}  // namespace

const std::string& realDerivedLog(int lines) {
    // Each kind of log needs its own map, because derivedLog looks paths up by line count alone.
    static std::map<int, std::string> chosen;
    return derivedLog(chosen, "real", "", lines);
}

const std::string& vhostDerivedLog(int lines) {
    static std::map<int, std::string> chosen;
    return derivedLog(chosen, "vhost", " --sites " + std::to_string(kBenchSites), lines);
}

int64_t fileSizeOf(const std::string& path) {
    struct stat info {};
    // Gives 0 when the file cannot be examined, the same as for an empty file.
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

bool loadLikeCommandLine(EngineState& state, const std::string& path, std::string& error, bool large) {
    LoadOptions options;
    options.logPath = path;
    options.largeCapacity = large;
    LoadResult result = load(state, options);
    // A log the standard tables cannot hold loads with the large ones, as quarvex-cli suggests.
    if (failedOnStandardLimit(state)) {
        options.largeCapacity = true;
        result = load(state, options);
    }
    if (result.failed()) {
        error = result.message;
        // The message is copied out first; the state is then unloaded, so the caller has nothing
        // to release after false.
        unload(state);
        return false;
    }
    state.topSetting = 0;
    state.widthSetting = 40;
    state.variableWidth = 1;
    state.sortMode = 0;
    state.lengthSetting = 10000;
    state.countBytes = 0;
    state.filterOn = 1;
    recount(state);
    // The recount has just used these settings, so the counts are marked current.
    state.countsStale = 0;
    return true;
}

}  // namespace quarvex::bench
