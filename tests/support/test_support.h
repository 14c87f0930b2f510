// Helpers shared by the tests: scratch folders, fixture files and loads.
#pragma once

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <string>
#include <vector>

#include "engine/load/engine.h"
#include "reports/engine_state.h"
#include "output/text_sink.h"

namespace quarvex::test {

// A fresh folder below the system's temporary folder, removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes `content` to a file of the folder and returns its full path.
    std::string write(const std::string& name, const std::string& content) const;
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `content` to the file at `path`, anywhere.
    static void writeTo(const std::string& path, const std::string& content);

private:
    std::string path_;
};

std::string readFile(const std::string& path);
// The logs every whole-output comparison runs on: the sample, the program's
// fixture and the fuzz corpus's logs.
std::vector<std::string> fixtureLogs();

// Permission checks apply to this process for the lifetime of the object, also
// when it runs as root: the capabilities that override them are dropped from
// the effective set and given back at the end. A process without them is
// unchanged.
class WithoutFileOverride {
public:
    WithoutFileOverride();
    ~WithoutFileOverride();
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;
    // False when the capabilities could not be dropped.
    bool active() const { return active_; }
private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool active_ = false;
};

// An engine with its own text sink, and the options of its loads.
struct Engine {
    EngineState state;
    TextSink sink;
    LoadOptions options;
    Engine() { state.sink = &sink; }
    ~Engine() { unload(state); }
    // Loads the file with `options` and returns the load's message (empty on success).
    std::string load(const std::string& path);
    std::vector<std::string> lineTexts() const;
};

// A test that loads one log, with an optional filter list file beside it,
// from a scratch folder of its own.
class LogTest : public ::testing::Test {
protected:
    // Loads the log; asserts that the load succeeds.
    void loadLog(const std::string& log, const std::string& filter = "");
    ScratchDir dir;
    Engine engine;
    EngineState& state = engine.state;
};

// Each history item of a load as "kind:name".
std::vector<std::string> historyItems(const EngineState& state);
std::string historyItem(int kind, const std::string& name);

// A combined-format line: host, user, date, request, status, size and optional tail.
std::string logLine(const std::string& host, const std::string& date, const std::string& request,
                    const std::string& status = "200", const std::string& size = "1000",
                    const std::string& tail = "", const std::string& user = "-");

// One run of quarvex-cli: exit status, standard output and standard error.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Text quoted for the shell.
std::string quote(const std::string& text);

// Compresses `path` with a system tool into `path + suffix`; the new path.
std::string compressed(const std::string& path, const char* tool, const char* suffix);

// Where quarvex-cli finds its configuration files in runCli's runs: in the
// scratch folder (its system file, and the folder of the user's).
inline constexpr const char* kScratchSystemConfig = "system-quarvex-cli.conf";
inline constexpr const char* kScratchConfigHome = "config";
// The cache folder of the runs (name cache, snapshots), below the scratch folder.
inline constexpr const char* kScratchCacheHome = "cache";

// Runs quarvex-cli with `args`, its outputs kept in `dir`, its standard input
// read from `input` (nothing when empty), through a pipe when `piped`.
CliRun runCli(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& input = "",
              bool piped = false);

// Users other than the one running the tests, for the cases of shared
// folders: the runs of quarvex-cli as them go through setpriv.
// Agents of today that the agent tests share: a browser and a search robot.
inline constexpr const char* kChromeWindows =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36";
inline constexpr const char* kGooglebot = "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)";

inline constexpr unsigned kOtherUser = 65534;    // nobody
inline constexpr unsigned kThirdUser = 65533;    // owns what kOtherUser must not write through
// Empty when quarvex-cli can be run as another user here, else why not.
std::string whyNoOtherUser();
// runCli as the user `uid` (with that group and no other), started in
// `folder` (the scratch folder when empty); the outputs are kept in `dir`.
CliRun runCliAs(const ScratchDir& dir, unsigned uid, const std::vector<std::string>& args,
                const std::string& folder = "");

}  // namespace quarvex::test
