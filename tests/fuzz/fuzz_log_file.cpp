// Arbitrary bytes as a log file: loaded, then every report, the histories and
// trackings of items of every kind, a filter change, a recount, the filter
// list file written at the release and read back by a second load.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/load/engine.h"
#include "engine/tables/symbol_table.h"
#include "fuzz_support.h"
#include "reports/filter_operations.h"
#include "reports/history_report.h"
#include "reports/history_walk.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/summary_reports.h"
#include "reports/tracking_report.h"

namespace quarvex::fuzz {
namespace {

// Bytes enough for the input to cross the first block and be refilled.
constexpr size_t kRepeatTo = kBlockSize + 5000;

// The kinds a history or a tracking can be asked for.
constexpr int kHistoryKinds[] = {kDate,    kFile, kFileType, kFileCode, kClient, kDomain, kDomType,
                                 kCountry, kAddress,  kUserName, kSource,   kNewsGroup, kSearch};

struct Settings {
    bool repeat;
    int16_t filterOn, countBytes, sortMode, topSetting, widthSetting, variableWidth;
    int32_t lengthSetting;
};

Settings settingsOf(uint64_t h) {
    static const int16_t tops[] = {0, 0, 1, 3, 10, 0, 2, 5};
    // Lengths below the view's 1,000 reach the continuation with small inputs.
    static const int32_t lengths[] = {1000, 10000, 3, 8};
    Settings s{};
    s.repeat = (h & 3) == 0;
    s.filterOn = ((h >> 2) & 7) != 0;
    s.countBytes = (h >> 5) & 1;
    s.sortMode = static_cast<int16_t>(((h >> 6) & 3) % 3);
    s.topSetting = tops[(h >> 8) & 7];
    s.widthSetting = static_cast<int16_t>(30 + (h >> 11) % 51);
    s.variableWidth = (h >> 17) & 1;
    s.lengthSetting = lengths[(h >> 18) & 3];
    return s;
}

void apply(EngineState& state, const Settings& s) {
    state.filterOn = s.filterOn;
    state.countBytes = s.countBytes;
    state.sortMode = s.sortMode;
    state.topSetting = s.topSetting;
    state.widthSetting = s.widthSetting;
    state.variableWidth = s.variableWidth;
    state.lengthSetting = s.lengthSetting;
}

bool isGroupKind(int kind) { return kind == kFileType || kind == kDomType || kind == kCountry; }

// The links of every symbol that is no group: the recount must leave them as
// the load made them (the groups' links are the recount's counters).
std::vector<int32_t> itemLinks(const EngineState& state) {
    std::vector<int32_t> links(static_cast<size_t>(state.symbols.symbolCount));
    for (int32_t s = 0; s < state.symbols.symbolCount; ++s)
        links[static_cast<size_t>(s)] = isGroupKind(state.symbols.entries[s].kind) ? 0 : state.symbols.entries[s].link;
    return links;
}

std::vector<int32_t> gLoadLinks;

void recountNow(EngineState& state) {
    recount(state);
    state.countsStale = 0;
    check(itemLinks(state) == gLoadLinks, "the recount changed the link of a symbol that is no group");
}

// The first and the last symbol of each history kind.
std::vector<int32_t> pickItems(const EngineState& state) {
    std::vector<int32_t> items;
    for (int kind : kHistoryKinds) {
        int32_t first = -1, last = -1;
        for (int32_t s = state.symbols.firstHour; s < state.symbols.symbolCount; ++s) {
            if (state.symbols.entries[s].kind != kind || isPlaceholder(state, s)) continue;
            if (first < 0) first = s;
            last = s;
        }
        if (first >= 0) items.push_back(first);
        if (last > first) items.push_back(last);
    }
    return items;
}

// The number in a grouped form such as "  1,234 hits".
int64_t groupedValue(const std::string& text) {
    int64_t value = 0;
    for (char c : text)
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return value;
}

// Hits of an item that the filter does not hide, as the recount left them.
bool countComparable(EngineState& state, int32_t s) {
    return !state.countBytes && s > 0 && state.symbols.entries[s].count >= 0 &&
           s != state.ownSiteSource;
}

// A history and its continuations. Checks the closing lines, that every
// continuation moves on, and the total against the item's count.
void history(EngineState& state, TextSink& sink, int selector, const std::string& name, int32_t fallback,
             bool reset, int32_t countedSymbol) {
    state.continued = 0;
    sink.clearReport();
    if (!showHistory(state, selector, name.c_str(), fallback, reset)) {
        check(sink.lines.empty(), "a history that was not shown wrote lines");
        return;
    }
    check(state.lineBuffer[0] == 0, "a history left text in the line buffer");
    check(sink.lines.size() >= 3, "a history of fewer than three lines");
    const std::string& beforeLast = sink.lines[sink.lines.size() - 2].text;
    const bool ownDomain = beforeLast == " Cannot show history for your domain name. ";
    bool cut = sink.lines.back().text.starts_with("* Length limit reached");
    check(ownDomain || cut || beforeLast.find("End of History Report") != std::string::npos,
          "a history without its closing lines", name);
    if (!ownDomain && !cut && reset && countComparable(state, countedSymbol)) {
        const int64_t total = groupedValue(sink.lines[1].text);
        check(total == magnitude(state.symbols.entries[countedSymbol].count),
              "the history total differs from the item's hits",
              name + " (selector " + std::to_string(selector) + ", fallback " + std::to_string(fallback) +
                  "): " + sink.lines[1].text);
    }
    int32_t resume = state.walk.resumeIndex;
    for (int page = 0; cut && page < 400; ++page) {
        sink.clearReport();
        state.continued = 1;
        showHistory(state, selector, name.c_str(), fallback, reset);
        check(state.lineBuffer[0] == 0, "a continued history left text in the line buffer");
        check(!sink.lines.empty(), "a continued history wrote nothing");
        cut = sink.lines.back().text.starts_with("* Length limit reached");
        if (cut) {
            check(state.walk.resumeIndex > resume, "a continued history does not move on", name);
            resume = state.walk.resumeIndex;
        }
    }
    state.continued = 0;
}

void tracking(EngineState& state, TextSink& sink, int selector, const std::string& name, int32_t fallback,
              int32_t countedSymbol) {
    sink.clearReport();
    if (!showTracking(state, selector, name.c_str(), fallback)) {
        check(sink.lines.empty(), "a tracking that was not shown wrote lines");
        return;
    }
    check(state.lineBuffer[0] == 0, "a tracking left text in the line buffer");
    const auto total = std::find_if(sink.lines.begin(), sink.lines.end(),
                                    [](const TextSink::Line& l) { return l.text.starts_with(" Total"); });
    check(total != sink.lines.end(), "a tracking without its total", name);
    if (state.walk.dayRows <= kTrackingDays && countComparable(state, countedSymbol)) {
        check(groupedValue(total->text) == magnitude(state.symbols.entries[countedSymbol].count),
              "the tracking total differs from the item's hits", name + ": " + total->text);
    }
}

// The first group name of the sub-kinds list, "*" when it has none.
std::string firstGroup(const TextSink& sink) {
    for (const std::string& entry : sink.kinds) {
        std::string name = entry.substr(0, entry.find('\t'));
        if (name != "*") return name;
    }
    return "*";
}

// itemLimit: how many of the picked items get their histories; a refilled
// input repeats its records, so a few of them tell as much as all.
void exerciseReports(Engine& engine, size_t itemLimit) {
    EngineState& state = engine.state;
    TextSink& sink = engine.sink;
    recountNow(state);
    runAllReports(state, sink);

    // The summaries with a restriction of their sub-kinds list.
    sink.clearKinds();
    fillFileTypes(state);
    const std::string fileType = firstGroup(sink);
    sink.clearReport();
    runReportCommand(state, 3, fileType.c_str(), "*");
    fillDomainGroups(state);
    const std::string group = firstGroup(sink);
    for (int n : {6, 7}) {
        sink.clearReport();
        runReportCommand(state, n, "*", group.c_str());
    }

    // Lines of cut names carry their symbol: a double click on them uses the tag.
    std::vector<std::pair<int, int32_t>> tagged;
    for (int n = 1; n < kFilterReport; ++n) {
        sink.clearReport();
        runReportCommand(state, n, "*", "*");
        for (const auto& line : sink.lines)
            if (line.tag != 0 && tagged.size() < 8) tagged.emplace_back(n, line.tag);
    }
    for (const auto& [report, tag] : tagged) {
        const std::string cutName = "\x01 not a name";
        history(state, sink, report, cutName, tag, true, tag);
        tracking(state, sink, report, cutName, tag, tag);
    }

    std::vector<int32_t> items = pickItems(state);
    if (items.size() > itemLimit) items.resize(itemLimit);
    for (size_t i = 0; i < items.size(); ++i) {
        const int32_t s = items[i];
        const std::string name = state.symbols.entries[s].name;
        const int report = reportNumberOfKind(state.symbols.entries[s].kind);
        history(state, sink, report, name, 0, true, s);
        tracking(state, sink, report, name, 0, s);
        history(state, sink, kSelectByName, name, 0, true, s);
        tracking(state, sink, kSelectByName, name, 0, s);
        // A subset: the next item restricts this one's history.
        if (i + 1 < items.size()) {
            const int32_t t = items[i + 1];
            history(state, sink, reportNumberOfKind(state.symbols.entries[t].kind),
                    state.symbols.entries[t].name, 0, false, t);
        }
    }

    // A filter change and its recount, undone again, then one item left filtered.
    if (!items.empty()) {
        const int32_t s = items[items.size() / 2];
        const std::string name = state.symbols.entries[s].name;
        addToFilter(state, name.c_str(), 0);
        state.countsStale = 1;
        recountNow(state);
        runAllReports(state, sink);
        history(state, sink, reportNumberOfKind(state.symbols.entries[s].kind), name, 0, true, s);
        removeFromFilter(state, name.c_str(), 0);
        recountNow(state);
        check(state.symbols.entries[s].count >= 0, "an item taken out of the filter is still filtered", name);
        addToFilter(state, state.symbols.entries[items.front()].name, 0);
        state.countsStale = 1;
        recountNow(state);
        sink.clearReport();
        runReportCommand(state, kFilterReport, "*", "*");
    }
}

}  // namespace
}  // namespace quarvex::fuzz

using namespace quarvex;
using namespace quarvex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Settings settings = settingsOf(hashOf(data, size));
    const std::string& dir = scratchDir();
    const std::string logPath = dir + "/fuzz.log";
    const std::string filterPath = dir + "/Quarvex.dat";
    removeFile(filterPath);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (settings.repeat && size > 0 && size < kRepeatTo) {
        std::string once = bytes;
        while (bytes.size() < kRepeatTo) bytes += once;
    }
    writeBytes(logPath, bytes);

    auto engine = std::make_unique<Engine>();
    EngineState& state = engine->state;
    apply(state, settings);
    const std::string message = engine->load(logPath);
    if (bytes.empty()) {
        check(message == "File \"" + logPath + "\" is empty.", "an empty file gave another message", message);
        return 0;
    }
    if (!message.empty()) {
        // Only files that are plainly no log are refused, with their own message.
        check(message.starts_with("File \"" + logPath + "\" ") && state.lineCount == 0 &&
                  message.find("does not exist") == std::string::npos &&
                  message.find("Read error") == std::string::npos,
              "a load of a readable file failed", message);
        return 0;
    }
    check(state.badRecords <= state.lineCount + 1, "more bad records than lines");
    check(state.bytesScanned <= static_cast<int64_t>(bytes.size()), "more bytes scanned than the file holds");
    gLoadLinks = itemLinks(state);

    exerciseReports(*engine, bytes.size() > size ? 4 : 64);

    // The release writes the filter list file; the next load marks every name again.
    const std::vector<std::string> filtered = filteredNames(state);
    unload(state);
    bool exists = false;
    const std::vector<std::string> written = filterFileNames(readBytes(filterPath, &exists));
    for (const std::string& name : filtered)
        check(std::find(written.begin(), written.end(), name) != written.end(),
              "a filtered name is missing from the filter list file", name);

    const int32_t lines = state.lineCount, bad = state.badRecords;
    check(engine->load(logPath).empty(), "the second load of the same log failed", state.message);
    check(state.lineCount == lines && state.badRecords == bad, "the second load read the log differently");
    for (const std::string& name : filtered) {
        const int32_t s = lookupText(state, name.c_str());
        check(s >= 0 && state.symbols.entries[s].count < 0, "a name of the filter list file is not filtered", name);
    }
    gLoadLinks = itemLinks(state);
    recountNow(state);
    runAllReports(state, engine->sink);
    return 0;
}
