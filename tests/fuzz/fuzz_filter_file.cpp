// Arbitrary bytes as the filter list file of a small fixed log: read by the
// load, changed through the filter operations, written at the release and
// read again. No name of the old file may be lost unless it was taken out of
// the filter, and nothing may be written beside the log but Quarvex.dat.
#include <algorithm>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/load/engine.h"
#include "engine/tables/symbol_table.h"
#include "fuzz_support.h"
#include "reports/filter_operations.h"
#include "reports/recount.h"
#include "reports/report_commands.h"

namespace quarvex::fuzz {
namespace {

// Five well-formed records and one broken line, with clients by name and by address, a user name,
// a search, a news group and a request for /logo.gif, which the fuzz target later puts into the
// filter.
const char kLog[] =
    "www.example.com - - [01/Mar/2026:10:00:00 +0100] \"GET /index.html HTTP/1.0\" 200 1200 "
    "\"http://www.google.com/search?q=access+log\" \"Mozilla/4.0\"\n"
    "www.example.com - - [01/Mar/2026:10:00:05 +0100] \"GET /logo.gif HTTP/1.0\" 200 800 "
    "\"http://www.site.example/index.html\" \"Mozilla/4.0\"\n"
    "10.1.2.3 - jane [01/Mar/2026:10:02:00 +0100] \"GET /private/a.pdf HTTP/1.0\" 404 0\n"
    "host.uni.de - - [02/Mar/2026:11:00:00 +0100] \"GET /index.html HTTP/1.0\" 304 - "
    "\"news:comp.infosystems.www\" \"Lynx\"\n"
    "host.uni.de - - [02/Mar/2026:11:00:09 +0100] \"GET /doc/x.html HTTP/1.0\" 200 5000 "
    "\"http://www.site.example/index.html\" \"Lynx\"\n"
    "broken line\n";

// Sorted because readdir gives no fixed order and the caller compares the whole list with a
// literal. A folder that cannot be opened gives an empty list, which fails that comparison.
std::vector<std::string> folderEntries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace
}  // namespace quarvex::fuzz

using namespace quarvex;
using namespace quarvex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint64_t h = hashOf(data, size);
    const std::string& dir = scratchDir();
    const std::string logPath = dir + "/fuzz.log";
    const std::string filterPath = dir + "/Quarvex.dat";
    const std::string old(reinterpret_cast<const char*>(data), size);
    // The size leaves out the literal's terminating zero, which would otherwise become a byte of
    // the log.
    writeBytes(logPath, kLog, sizeof kLog - 1);
    writeBytes(filterPath, old);
    // As the writer leaves it, or as an editor saved it.
    if (h & 1) chmod(filterPath.c_str(), 0444);
    // Parsed from the input bytes, not from the disk, since the release rewrites the file.
    const std::vector<std::string> oldNames = filterFileNames(old);

    auto engine = std::make_unique<Engine>();
    EngineState& state = engine->state;
    // The hash drives the choices: bit 0 the file mode, bit 1 this switch, the bits from 2 up the
    // name to remove. With h = 22 the file stays writable, the filter is on, and among three names
    // 5 % 3 picks index 2.
    state.filterOn = (h >> 1) & 1;
    check(engine->load(logPath).empty(), "the load failed", state.message);
    for (const std::string& name : oldNames) {
        const int32_t s = lookupText(state, name.c_str());
        check(s >= 0, "a name of the filter list file is no symbol", name);
        // A negative count marks a filtered symbol. Symbols below kGrammarSymbols are exempt from
        // this check.
        check(s < kGrammarSymbols || state.symbols.entries[s].count < 0, "a name of the file is not filtered", name);
    }
    recount(state);
    runAllReports(state, engine->sink);

    // Take one name of the file out of the filter and put a log item in.
    std::string removed;
    if (!oldNames.empty()) {
        removed = oldNames[(h >> 2) % oldNames.size()];
        const int32_t s = lookupText(state, removed.c_str());
        // A grammar symbol is not taken out, so the cleared name excuses nothing and the file must
        // still hold it after the release.
        if (s < kGrammarSymbols) removed.clear();
        else removeFromFilter(state, removed.c_str(), 0);
    }
    addToFilter(state, "/logo.gif", 0);
    state.countsStale = 1;
    recount(state);
    state.countsStale = 0;
    engine->sink.clearReport();
    runReportCommand(state, kFilterReport, "*", "*");
    // Collected before unload, as the written file is judged against the filter as it stood at the
    // release.
    const std::vector<std::string> filtered = filteredNames(state);
    unload(state);

    // Capitals sort before small letters, so Quarvex.dat comes first. A missing log fails here as
    // well as an extra file.
    check(folderEntries(dir) == std::vector<std::string>{"Quarvex.dat", "fuzz.log"},
          "the release left other files beside the log");
    bool exists = false;
    const std::string now = readBytes(filterPath, &exists);
    check(exists, "the filter list file is gone");
    const std::vector<std::string> newNames = filterFileNames(now);
    // The removed name is excused by value, so a name the old file lists twice is excused both
    // times.
    for (const std::string& name : oldNames)
        check(name == removed || contains(newNames, name), "a name of the old file was lost", name);
    for (const std::string& name : filtered)
        check(contains(newNames, name), "a filtered name was not written", name);
    // The tail starts at the first marker and includes it: for "a\n\x1axyz" the marker is at 2 and
    // the new file must end with "\x1axyz".
    if (const size_t marker = old.find('\x1a'); marker != std::string::npos)
        check(now.ends_with(old.substr(marker)), "the text after the end marker was lost");

    // The same engine loads again, so this also covers a load after a release.
    check(engine->load(logPath).empty(), "the second load failed", state.message);
    for (const std::string& name : filtered) {
        const int32_t s = lookupText(state, name.c_str());
        check(s >= 0 && state.symbols.entries[s].count < 0, "a written name is not filtered again", name);
    }
    return 0;
}
