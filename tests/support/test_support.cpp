/*
 * Supports the tests with temporary folders, composed log lines, engine loads and runs of the
 * command-line program. A ScratchDir holds the files a test writes; Engine and LogTest load them
 * in this process, while runCli and runCliAs start the program through the shell. Both runs send
 * its outputs to the same two files of the folder and read them back before they return, so a
 * later run may overwrite them. Paths and arguments go through quote on their way into a shell
 * command.
 */
#include "support/test_support.h"

#include "engine/tables/symbol_table.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quarvex::test {

// The present sets are saved before anything changes. If they cannot be read, active_ stays false
// and the destructor restores nothing.
WithoutFileOverride::WithoutFileOverride() {
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    // Version 3 of the interface splits the capabilities over two 32-bit words; the three cleared
    // here have the numbers 1 to 3 and so lie in the first. Only the effective set is lowered: the
    // permitted set keeps them, which is what lets the destructor raise them again.
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    active_ = syscall(SYS_capset, &header_, lowered) == 0;
}

WithoutFileOverride::~WithoutFileOverride() {
    if (active_) syscall(SYS_capset, &header_, saved_);
}

ScratchDir::ScratchDir() {
    // mkdtemp fills in the X letters in place, so pattern holds the real path afterwards. A
    // failure throws, and no object with an empty path comes into being.
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvex-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Files left read-only by the filter list writer must not stop the clean-up.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::write(const std::string& name, const std::string& content) const {
    std::string full = file(name);
    writeTo(full, content);
    return full;
}

// The stream closes on return, which flushes the content, so a load or a program started next sees
// the whole file.
void ScratchDir::writeTo(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::vector<std::string> fixtureLogs() {
    const std::string source = QUARVEX_SOURCE_DIR;
    // The first two logs have fixed places; the corpus logs follow in whatever order the folder
    // iterator yields them.
    std::vector<std::string> logs = {source + "/samples/sample.log", source + "/app/tests/fixture.log"};
    for (const auto& entry : std::filesystem::directory_iterator(source + "/tests/fuzz/corpus/log"))
        logs.push_back(entry.path().string());
    return logs;
}

std::string quote(const std::string& text) {
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the text closes the string, adds
    // an escaped quote and opens a new string: it's becomes 'it'\''s'. An empty text becomes '',
    // which the shell still passes on as an argument.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string compressed(const std::string& path, const char* tool, const char* suffix) {
    const std::string target = path + suffix;
    // With -c the tool writes to standard output, so the source file stays. A failing tool is
    // recorded by EXPECT_EQ, but the target path is returned all the same.
    const std::string command = std::string(tool) + " -c " + quote(path) + " >" + quote(target);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return target;
}

CliRun runCli(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& input, bool piped) {
    // Without an input the program reads /dev/null, so it meets the end of its input at once
    // instead of waiting for a terminal.
    const std::string source = quote(input.empty() ? "/dev/null" : input);
    // From the scratch folder, so that relative log names work.
    std::string command = "cd " + quote(dir.path()) + " && ";
    // The configuration files are the scratch folder's, never the machine's or the user's.
    command += "QUARVEX_SYSTEM_CONFIG=" + quote(dir.file(kScratchSystemConfig)) + " XDG_CONFIG_HOME=" +
               quote(dir.file(kScratchConfigHome)) + " XDG_CACHE_HOME=" + quote(dir.file(kScratchCacheHome)) + " ";
    command += piped ? "cat " + source + " | " + quote(QUARVEX_CLI_PATH) : quote(QUARVEX_CLI_PATH);
    for (const auto& arg : args) command += " " + quote(arg);
    const std::string out = dir.file("stdout.txt");
    const std::string err = dir.file("stderr.txt");
    command += " >" + quote(out) + " 2>" + quote(err);
    if (!piped) command += " <" + source;
    CliRun run;
    int raw = std::system(command.c_str());
    // system returns a wait status, not an exit code; -1 stands for a shell that did not exit
    // normally. For a pipeline the shell reports the status of its last command, here the program
    // and not cat.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

// Meant to be asked before runCliAs, which calls setpriv by this same path and needs root to
// change to another user.
std::string whyNoOtherUser() {
    if (::access("/usr/bin/setpriv", X_OK) != 0) return "setpriv is absent";
    if (::geteuid() != 0) return "another user needs the tests to run as root";
    return "";
}

// The shell changes folder and opens the output files as the user of the tests, before setpriv
// switches. The other user therefore needs no write permission in dir for its outputs to be kept.
CliRun runCliAs(const ScratchDir& dir, unsigned uid, const std::vector<std::string>& args, const std::string& folder) {
    const std::string id = std::to_string(uid);
    std::string command = "cd " + quote(folder.empty() ? dir.path() : folder) + " && /usr/bin/setpriv --reuid=" + id +
                          " --regid=" + id + " --clear-groups " + quote(QUARVEX_CLI_PATH) + " --no-config";
    for (const auto& arg : args) command += " " + quote(arg);
    command += " >" + quote(dir.file("stdout.txt")) + " 2>" + quote(dir.file("stderr.txt")) + " </dev/null";
    const int raw = std::system(command.c_str());
    return CliRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(dir.file("stdout.txt")),
                  readFile(dir.file("stderr.txt"))};
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Only the path is replaced, so options that a test has set stay in force for later loads too.
std::string Engine::load(const std::string& path) {
    options.logPath = path;
    return quarvex::load(state, options).message;
}

std::vector<std::string> Engine::lineTexts() const {
    std::vector<std::string> out;
    for (const auto& line : sink.lines) out.push_back(line.text);
    return out;
}

// The filter list has to be in place before the load starts. A failed ASSERT_EQ leaves only this
// helper; the calling test carries on unless it checks for the failure.
void LogTest::loadLog(const std::string& log, const std::string& filter) {
    if (!filter.empty()) dir.write("Quarvex.dat", filter);
    ASSERT_EQ(engine.load(dir.write("access.log", log)), "");
}

std::vector<std::string> historyItems(const EngineState& state) {
    std::vector<std::string> out;
    // Items are read from index 1, so slot 0 is left out and an itemCount of 0 or 1 gives an empty
    // list. Each item is a symbol number that symbolAt resolves.
    for (int32_t i = 1; i < state.history.itemCount; ++i) {
        const Symbol& symbol = symbolAt(state, state.history.items[i]);
        out.push_back(historyItem(symbol.kind, symbol.name));
    }
    return out;
}

std::string historyItem(int kind, const std::string& name) { return std::to_string(kind) + ":" + name; }

// With the defaults, host "h", date "d" and request "GET / HTTP/1.0" give: h - - [d] "GET /
// HTTP/1.0" 200 1000. The tail is appended as it stands, so the caller supplies the quotes around
// referrer and agent.
std::string logLine(const std::string& host, const std::string& date, const std::string& request,
                    const std::string& status, const std::string& size, const std::string& tail,
                    const std::string& user) {
    std::string line = host + " - " + user + " [" + date + "] \"" + request + "\" " + status + " " + size;
    if (!tail.empty()) line += " " + tail;
    return line + "\n";
}

}  // namespace quarvex::test
