// quarvex-cli: loads one log and prints a report, a history or a tracking as text.
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "cli/cli_options.h"
#include "cli/version_text.h"
#include "engine/capacity.h"
#include "engine/engine.h"
#include "engine/symbol_table.h"
#include "reports/filter_operations.h"
#include "reports/history_report.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/summary_reports.h"
#include "output/text_sink.h"
#include "reports/tracking_report.h"

namespace {

using quarvex::EngineState;
using quarvex::TextSink;
namespace cli = quarvex::cli;

using cli::kExitLoadFailed;
using cli::kExitNoItem;
using cli::kExitUsage;

void drawProgress(int position) {
    const int width = 40;
    int filled = position > 100 ? width : position * width / 100;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################",
                 width - filled, "", position > 100 ? 100 : position);
    std::fflush(stderr);
}

void printLines(const TextSink& sink, bool tags) {
    for (const auto& line : sink.lines) {
        if (tags) std::printf("%d\t", line.tag);
        std::fputs(line.text.c_str(), stdout);
        std::fputc('\n', stdout);
    }
}

void recountNow(EngineState& state) {
    quarvex::recount(state);
    state.countsStale = 0;
}

// The settings of the options, as the view's menus would set them. As in the
// program, filter changes meet the counts of the recount after the load: a name
// whose records are all bad counts 0 there and takes no mark.
void applySettings(EngineState& state, const cli::Options& options) {
    state.topSetting = static_cast<int16_t>(options.top);
    state.widthSetting = static_cast<int16_t>(options.width);
    state.variableWidth = options.fixedWidth ? 0 : 1;
    state.sortMode = static_cast<int16_t>(options.sortMode);
    state.lengthSetting = options.length;
    state.countBytes = options.bytes ? 1 : 0;
    state.filterOn = options.filterOn ? 1 : 0;
    recountNow(state);
    if (options.filterChanges.empty()) return;
    for (const auto& [add, name] : options.filterChanges) {
        if (add) quarvex::addToFilter(state, name.c_str(), 0);
        else quarvex::removeFromFilter(state, name.c_str(), 0);
    }
    recountNow(state);
}

bool knownItem(EngineState& state, const cli::ItemRef& item) {
    return quarvex::lookupText(state, item.name.c_str()) >= 0;
}

int fail(const char* what, const cli::ItemRef& item) {
    std::fprintf(stderr, "quarvex-cli: no %s for \"%s\" under report %d\n", what, item.name.c_str(), item.report);
    return kExitNoItem;
}

int runHistory(EngineState& state, TextSink& sink, const cli::Options& options) {
    const cli::ItemRef* last = &options.historyItem;
    if (!knownItem(state, *last)) return fail("history", *last);
    sink.clearReport();
    state.continued = 0;
    if (!quarvex::showHistory(state, last->report, last->name.c_str(), 0, true)) return fail("history", *last);
    bool reset = true;
    for (const auto& subset : options.subsets) {
        if (!knownItem(state, subset)) return fail("history", subset);
        sink.clearReport();
        if (!quarvex::showHistory(state, subset.report, subset.name.c_str(), 0, false)) return fail("history", subset);
        last = &subset;
        reset = false;
    }
    if (options.title) {
        const std::string* second = options.subsets.empty() ? nullptr : &last->name;
        std::printf("%s\n", quarvex::historyTitle(options.historyItem.name, second).c_str());
    }
    printLines(sink, options.tags);
    while (options.continueHistory && !sink.lines.empty() && sink.lines.back().text.starts_with("*")) {
        sink.clearReport();
        state.continued = 1;
        quarvex::showHistory(state, last->report, last->name.c_str(), 0, reset);
        printLines(sink, options.tags);
    }
    return 0;
}

int runTracking(EngineState& state, TextSink& sink, const cli::Options& options) {
    const cli::ItemRef& item = options.trackingItem;
    if (!knownItem(state, item)) return fail("tracking", item);
    sink.clearReport();
    if (!quarvex::showTracking(state, item.report, item.name.c_str(), 0)) return fail("tracking", item);
    if (options.title) std::printf("%s\n", quarvex::trackingTitle(item.name).c_str());
    printLines(sink, options.tags);
    return 0;
}

int runReport(EngineState& state, TextSink& sink, const cli::Options& options) {
    char text[quarvex::kSmallBufferSize];
    if (options.kinds) {
        for (int n = 0; n < quarvex::kReportCount; ++n) {
            quarvex::formatReportKind(state, n, text, sizeof text);
            std::printf("%s\n", text);
        }
        return 0;
    }
    sink.clearReport();
    if (options.title) {
        quarvex::formatReportTitle(options.report, options.subKind.c_str(), text, sizeof text);
        std::printf("%s\n", text);
    }
    quarvex::runReportCommand(state, options.report, options.subKind.c_str(), options.subKind.c_str());
    printLines(sink, options.tags);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    cli::Options options;
    std::string error;
    if (!cli::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "quarvex-cli: %s\n%s", error.c_str(), cli::kUsageHint);
        return kExitUsage;
    }
    if (options.help || options.version) {
        const std::string text = options.help ? cli::helpText() : cli::versionText();
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    static EngineState state;
    TextSink sink;
    const bool progress = isatty(STDERR_FILENO);
    if (progress) sink.onProgress = drawProgress;
    state.sink = &sink;
    state.largeCapacity = options.largeCapacity ? 1 : 0;
    state.walkThreads = static_cast<int16_t>(options.threads);

    const char* loadArgs[] = {"quarvex-cli", options.logPath.c_str()};
    quarvex::load(state, 2, loadArgs);
    if (progress) std::fputs("\r\033[K", stderr);
    sink.onProgress = nullptr;
    if (quarvex::failed(state)) {
        std::fprintf(stderr, "quarvex-cli: %s\n", state.message);
        if (quarvex::failedOnStandardLimit(state))
            std::fputs("quarvex-cli: the log is too large for the standard tables: try --capacity large\n", stderr);
        quarvex::unload(state);
        return kExitLoadFailed;
    }
    sink.clearReport();
    applySettings(state, options);
    int status;
    if (options.history) status = runHistory(state, sink, options);
    else if (options.tracking) status = runTracking(state, sink, options);
    else status = runReport(state, sink, options);
    std::fflush(stdout);
    quarvex::unload(state);
    return status;
}
