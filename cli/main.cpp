// quarvex-cli: loads one log and prints a report, a history or a tracking as text.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/cli_options.h"
#include "cli/config_file.h"
#include "cli/log_watcher.h"
#include "cli/output_file.h"
#include "cli/report_output.h"
#include "engine/actions/address_country.h"
#include "engine/actions/address_names.h"
#include "engine/classifiers/agent_classifier.h"
#include "engine/tables/capacity.h"
#include "engine/load/engine.h"
#include "engine/load/linked_libraries.h"
#include "engine/load/snapshot.h"
#include "engine/filter_list/filter_file.h"
#include "engine/load/load_verdict.h"
#include "engine/tables/symbol_table.h"
#include "reports/address_hint.h"
#include "reports/filter_operations.h"
#include "reports/history_report.h"
#include "reports/period.h"
#include "reports/recount.h"
#include "reports/record_export.h"
#include "reports/report_table.h"
#include "reports/report_commands.h"
#include "reports/sites.h"
#include "reports/summary_reports.h"
#include "reports/tracking_report.h"

namespace {

using quarvex::EngineState;
using quarvex::ItemSink;
namespace cli = quarvex::cli;
using cli::ReportOutput;

using cli::kExitLoadFailed;
using cli::kExitNoItem;
using cli::kExitUsage;
using cli::kExitSaveFailed;
using cli::kExitNoRecord;

void drawProgress(int position) {
    const int width = 40;
    int filled = position > 100 ? width : position * width / 100;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################",
                 width - filled, "", position > 100 ? 100 : position);
    std::fflush(stderr);
}

// The period of --from and --to; a bound not given is the log's first or last day.
struct PeriodBounds {
    bool given = false;
    bool hasFrom = false, hasTo = false;
    int64_t from = 0, to = 0;
};

bool parsePeriod(const cli::Options& options, PeriodBounds& bounds, std::string& error) {
    bounds.hasFrom = !options.from.empty();
    bounds.hasTo = !options.to.empty();
    bounds.given = bounds.hasFrom || bounds.hasTo;
    if (bounds.hasFrom && !quarvex::parsePeriodBound(options.from, false, bounds.from)) {
        error = "invalid value for --from: " + options.from;
        return false;
    }
    if (bounds.hasTo && !quarvex::parsePeriodBound(options.to, true, bounds.to)) {
        error = "invalid value for --to: " + options.to;
        return false;
    }
    if (bounds.hasFrom && bounds.hasTo && bounds.from >= bounds.to) {
        error = "--from " + options.from + " is not before --to " + options.to;
        return false;
    }
    return true;
}

// False when the bound given and the log's other end make no period: --from
// after the log's last day, --to before its first.
bool applyPeriod(EngineState& state, const PeriodBounds& bounds) {
    if (!bounds.given) return true;
    const int64_t from = bounds.hasFrom ? bounds.from : int64_t{quarvex::firstLogDay(state)} * quarvex::kSecondsPerDay;
    const int64_t to = bounds.hasTo ? bounds.to : (int64_t{quarvex::lastLogDay(state)} + 1) * quarvex::kSecondsPerDay;
    if (from >= to) return false;
    quarvex::setPeriod(state, from, to);
    return true;
}

// Numeric visitors become the visitors of their host names, before any report.
void resolveNames(EngineState& state, bool progress) {
    quarvex::NameLookupSettings settings;
    if (progress) settings.onProgress = [](int done, int total) { drawProgress(total ? done * 100 / total : 100); };
    std::string error;
    const quarvex::AddressNames names =
        quarvex::namesWithCacheFile(std::make_shared<quarvex::SystemResolver>(), quarvex::numericVisitors(state),
                                    quarvex::nameCachePath(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")), settings, error);
    if (progress) std::fputs("\r\033[K", stderr);
    if (!error.empty()) std::fprintf(stderr, "quarvex-cli: %s\n", error.c_str());
    quarvex::applyNames(state, names);
}

// The sites of --site and the own names of --own-site; false, with the
// first name the log has no site of in `unknown`, when one is not a site.
bool applySites(EngineState& state, const cli::Options& options, std::string& unknown) {
    if (!options.ownSites.empty()) quarvex::setOwnNames(state, options.ownSites);
    return options.sites.empty() || quarvex::chooseSites(state, options.sites, unknown);
}

void recountNow(EngineState& state) {
    quarvex::recount(state);
    state.countsStale = 0;
}

// The settings of the options, as the view's menus would set them. As in the
// program, filter changes meet the counts of the recount after the load (a name
// whose records are all bad counts 0 there and takes no mark); a period then
// narrows every count.
bool applySettings(EngineState& state, const cli::Options& options, const PeriodBounds& bounds) {
    state.topSetting = static_cast<int16_t>(std::max(options.top, 0));
    state.widthSetting = static_cast<int16_t>(options.width);
    state.variableWidth = options.fixedWidth ? 0 : 1;
    state.sortMode = static_cast<int16_t>(options.sortMode);
    state.lengthSetting = options.length;
    state.countBytes = options.bytes ? 1 : 0;
    state.filterOn = options.filterOn ? 1 : 0;
    state.hideRobots = options.hideRobots;
    state.activityOrder = static_cast<int16_t>(options.activityOrder);
    if (!options.pageTypes.empty()) state.pageTypes = options.pageTypes;
    recountNow(state);
    if (options.filterChanges.empty() && !bounds.given) return true;
    for (const auto& [add, name] : options.filterChanges) {
        if (add) quarvex::addToFilter(state, name.c_str(), 0);
        else quarvex::removeFromFilter(state, name.c_str(), 0);
    }
    const bool period = applyPeriod(state, bounds);
    recountNow(state);
    return period;
}

// Saves the filter changes before anything is printed, so that a reader
// that stops reading early loses none of them.
int saveFilterChanges(EngineState& state) {
    const bool saved = quarvex::writeFilterFile(state, state.filterFile);
    if (!state.filterFile.keptNote.empty()) std::fprintf(stderr, "quarvex-cli: %s\n", state.filterFile.keptNote.c_str());
    if (saved) return 0;
    std::fprintf(stderr, "quarvex-cli: %s\n", state.filterFile.saveError.c_str());
    return kExitSaveFailed;
}

// The item is in the log and of the report's kind (or of a report whose
// histories ask for the same field: visitors and numeric visitors); the
// filter report takes an item of any kind.
bool knownItem(EngineState& state, const cli::ItemRef& item) {
    if (item.report == quarvex::kSelectByName) return quarvex::itemNamed(state, item.name.c_str(), 0) >= 0;
    const quarvex::CriterionField wanted = quarvex::reportRow(item.report).criterion;
    return std::any_of(std::begin(quarvex::kReports), std::end(quarvex::kReports), [&](const quarvex::ReportRow& row) {
        if (row.criterion != wanted) return false;
        const int32_t symbol = quarvex::itemNamed(state, item.name.c_str(), row.kind);
        return symbol >= 0 && quarvex::symbolAt(state, symbol).kind == row.kind;
    });
}

int fail(const char* what, const cli::ItemRef& item) {
    std::fprintf(stderr, "quarvex-cli: no %s for \"%s\" under report %d\n", what, item.name.c_str(), item.report);
    return kExitNoItem;
}

int runHistory(EngineState& state, ItemSink& sink, ReportOutput& output, const cli::Options& options) {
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
    const std::string* second = options.subsets.empty() ? nullptr : &last->name;
    output.begin(state, "history", quarvex::historyTitle(options.historyItem.name, second),
                 quarvex::historyHeading(options.historyItem.name, second), options.historyItem.name);
    output.take();
    while (options.continueHistory && !sink.lines.empty() && sink.lines.back().text.starts_with("*")) {
        sink.clearReport();
        state.continued = 1;
        quarvex::showHistory(state, last->report, last->name.c_str(), 0, reset);
        output.take();
    }
    return 0;
}

int runTracking(EngineState& state, ItemSink& sink, ReportOutput& output, const cli::Options& options) {
    const cli::ItemRef& item = options.trackingItem;
    if (!knownItem(state, item)) return fail("tracking", item);
    sink.clearReport();
    if (!quarvex::showTracking(state, item.report, item.name.c_str(), 0)) return fail("tracking", item);
    output.begin(state, "tracking", quarvex::trackingTitle(item.name), quarvex::trackingHeading(item.name), item.name);
    output.take();
    return 0;
}

int runReport(EngineState& state, ItemSink& sink, ReportOutput& output, const cli::Options& options) {
    char text[quarvex::kSmallBufferSize];
    if (options.kinds) {
        for (int n = 0; n < quarvex::kReportCount; ++n) {
            quarvex::formatReportKind(state, n, text, sizeof text);
            std::printf("%s\n", text);
        }
        return 0;
    }
    sink.clearReport();
    quarvex::formatReportTitle(options.report, options.subKind.c_str(), text, sizeof text);
    output.begin(state, quarvex::reportRow(options.report).name, text,
                 quarvex::reportHeading(options.report, options.subKind.c_str()));
    quarvex::runReportCommand(state, options.report, options.subKind.c_str(), options.subKind.c_str());
    output.take();
    return 0;
}

// --export-records: JSON Lines for a .jsonl or .ndjson file, CSV otherwise.
int runExport(EngineState& state, const cli::Options& options) {
    const std::string& path = options.exportPath;
    const quarvex::RecordFormat format = quarvex::recordFormatOf(path);
    int error = 0;
    if (path == "-") {
        // A reader that closed standard output early (head) ends the export.
        if (quarvex::exportRecords(state, format, stdout) && std::fflush(stdout) == 0) return 0;
        error = errno;
        if (error == EPIPE) return 0;
    } else {
        cli::OutputFile file;
        error = file.open(path);
        if (!error && !quarvex::exportRecords(state, format, file.stream())) error = errno ? errno : EIO;
        if (!error) error = file.finish();
        if (!error) return 0;
    }
    std::fprintf(stderr, "quarvex-cli: cannot write %s: %s\n", path.c_str(), std::strerror(error));
    return kExitLoadFailed;
}

// The files the run writes, each with its option: none may be a log of the
// run or another of them, through links and hard links alike.
struct NamedFile {
    const char* option;
    std::string path;
};

bool oneFile(const std::string& a, const std::string& b) { return a == b || quarvex::sameFile(a, b); }

bool outputsAreTheirOwn(const cli::Options& options, std::string& error) {
    std::vector<NamedFile> outputs;
    if (!options.outputPath.empty()) outputs.push_back({"--output", options.outputPath});
    if (!options.exportPath.empty() && options.exportPath != "-") outputs.push_back({"--export-records", options.exportPath});
    const std::string list = options.filterFile.empty() ? quarvex::filterFilePath(options.logPath) : options.filterFile;
    std::vector<std::string> logs = options.morePaths;
    logs.push_back(options.logPath);
    for (size_t n = 0; n < outputs.size() && error.empty(); ++n) {
        const NamedFile& output = outputs[n];
        for (const std::string& log : logs)
            if (oneFile(output.path, log)) error = std::string(output.option) + " " + output.path + " is a log of this run";
        for (size_t other = n + 1; other < outputs.size(); ++other)
            if (oneFile(output.path, outputs[other].path))
                error = std::string(output.option) + " and " + outputs[other].option + " name one file";
        if (!list.empty() && oneFile(output.path, list))
            error = std::string(output.option) + " " + output.path + " is the filter list file";
    }
    return error.empty();
}

// --follow reads a log again and again: a file, not the standard input.
bool followsAFile(const cli::Options& options, std::string& error) {
    if (options.follow && (options.logPath == "-" || std::find(options.morePaths.begin(), options.morePaths.end(), "-") !=
                                                         options.morePaths.end()))
        error = "--follow needs a log file, not the standard input";
    return error.empty();
}

// A rules file named on the command line must hold rules.
bool agentRulesReadable(const cli::Options& options, std::string& error) {
    if (options.agentRules.empty()) return true;
    return quarvex::agentRules(options.agentRules, error) != nullptr;
}

// What the options ask of the load.
quarvex::LoadOptions loadOptionsOf(const cli::Options& options) {
    quarvex::LoadOptions load;
    load.logPath = options.logPath;
    load.morePaths = options.morePaths;
    load.streamsAllowed = true;
    load.lineFormat = options.logFormat;
    load.largeCapacity = options.largeCapacity;
    load.threads = options.threads;
    // Tests cut small logs into many parts to try the join of a parallel load.
    if (const char* bytes = std::getenv("QUARVEX_LOAD_PART_BYTES")) load.partBytes = std::max(1, std::atoi(bytes));
    if (!options.agentRules.empty()) load.agentRules = options.agentRules;
    load.addressCountries = options.geoip;
    load.addressDatabase = options.geoipDatabase;
    load.recordNotes = !options.exportPath.empty();
    load.filterFile = options.filterFile;
    load.snapshotFolder = quarvex::snapshotFolderPath(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
    return load;
}

// Says on standard error when not one record is good (true), and
// warns when many were bad.
bool noRecordRead(const EngineState& state) {
    if (quarvex::noGoodRecord(state)) {
        for (const std::string& line : quarvex::noGoodRecordLines(state)) std::fprintf(stderr, "quarvex-cli: %s\n", line.c_str());
        return true;
    }
    const std::string warning = quarvex::badRecordsWarning(state);
    if (!warning.empty()) std::fprintf(stderr, "quarvex-cli: %s\n", warning.c_str());
    return false;
}

// The options of the configuration files, then of the command line, which
// wins; the command line is parsed first to know whether to read them.
bool parseWithConfiguration(int argc, char** argv, cli::Options& options, std::string& error) {
    if (!cli::parseOptions(argc, argv, options, error)) return false;
    if (options.noConfig || options.help || options.version) return true;
    // The tests set the system's file aside, so that they never read the machine's.
    const char* system = std::getenv("QUARVEX_SYSTEM_CONFIG");
    options = cli::Options();
    for (const std::string& path :
         cli::configPaths(system ? system : cli::kSystemConfigPath, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")))
        if (!cli::readConfigFile(path, options, error)) return false;
    return cli::parseOptions(argc, argv, options, error);
}

// Keeps the snapshot of the log when --keep or --follow asks for one; a
// log that has none says so once, with --keep.
int keepSnapshotOf(const cli::Options& options) {
    using Outcome = quarvex::KeptSnapshot::Outcome;
    const quarvex::KeptSnapshot kept = quarvex::keepSnapshot(loadOptionsOf(options));
    if (kept.outcome == Outcome::Kept || (kept.outcome == Outcome::NoneForThisLog && !options.keepSnapshot)) return 0;
    std::fprintf(stderr, "quarvex-cli: %s\n", kept.message.c_str());
    return kept.outcome == Outcome::Failed ? kExitLoadFailed : 0;
}

// Loads the log and prints what the options ask for; the exit status.
int runCommand(const cli::Options& options, const PeriodBounds& bounds) {
    static EngineState state;
    ItemSink sink;
    ReportOutput output(options, sink);
    const bool progress = isatty(STDERR_FILENO);
    if (progress) sink.onProgress = drawProgress;
    state.sink = &sink;
    state.walkThreads = static_cast<int16_t>(options.threads);

    const quarvex::LoadResult loaded = quarvex::load(state, loadOptionsOf(options));
    if (progress) std::fputs("\r\033[K", stderr);
    sink.onProgress = nullptr;
    if (loaded.failed()) {
        std::fprintf(stderr, "quarvex-cli: %s\n", loaded.message.c_str());
        if (quarvex::failedOnStandardLimit(state))
            std::fputs("quarvex-cli: the log is too large for the standard tables: try --capacity large\n", stderr);
        quarvex::unload(state);
        return kExitLoadFailed;
    }
    for (const std::string& note : state.input.notes) std::fprintf(stderr, "quarvex-cli: %s\n", note.c_str());
    if (const char* notice = quarvex::filterFileNotice(state.filterFile)) std::fprintf(stderr, "quarvex-cli: %s\n", notice);
    if (!state.addressCountries.problem.empty())
        std::fprintf(stderr, "quarvex-cli: %s\n", state.addressCountries.problem.c_str());
    if (const std::string note = quarvex::agentRulesCacheNote(); !note.empty())
        std::fprintf(stderr, "quarvex-cli: %s\n", note.c_str());
    const bool noRecord = noRecordRead(state);
    if (options.resolve) resolveNames(state, progress);
    std::string unknownSite;
    if (!applySites(state, options, unknownSite)) {
        std::fprintf(stderr, "quarvex-cli: the log has no site %s\n%s", unknownSite.c_str(), cli::kUsageHint);
        quarvex::unload(state);
        return kExitUsage;
    }
    sink.clearReport();
    const bool periodHoldsTheLog = applySettings(state, options, bounds);
    const int saved = saveFilterChanges(state);
    if (!periodHoldsTheLog) {
        std::fprintf(stderr, "quarvex-cli: the period of --from and --to holds no day of the log\n%s", cli::kUsageHint);
        quarvex::unload(state);
        return kExitUsage;
    }
    if (!options.history && !options.tracking && !options.kinds && quarvex::showsVisitorPlaces(options.report) &&
        quarvex::addressesWithoutCountries(state))
        std::fputs("quarvex-cli: most visitors of this log are numeric addresses: "
                   "--geoip places them in countries, --resolve looks up their names\n", stderr);
    // The HTML report opens with the overview of the log, then what was asked.
    const bool html = options.format == "html";
    if (html && options.exportPath.empty()) cli::addOverviewReports(state, output);
    int status = 0;
    if (!options.exportPath.empty()) status = runExport(state, options);
    else if (options.history) status = runHistory(state, sink, output, options);
    else if (options.tracking) status = runTracking(state, sink, output, options);
    else if (!html) status = runReport(state, sink, output, options);
    if (status == 0 && options.exportPath.empty() && !output.finish()) status = kExitLoadFailed;
    std::fflush(stdout);
    quarvex::unload(state);
    // The report is printed all the same: it shows what the load found.
    if (status == 0 && noRecord) status = kExitNoRecord;
    // Kept after the filter list file is saved: the next load starts from it.
    const int kept = options.keepSnapshot || options.follow ? keepSnapshotOf(options) : 0;
    return status != 0 ? status : saved != 0 ? saved : kept;
}

volatile std::sig_atomic_t stopFollowing = 0;
void onStopSignal(int) { stopFollowing = 1; }

// The report, and again whenever the log changed, until SIGINT or SIGTERM,
// which end it with status 0. The signals are taken only while it waits:
// an update runs whole, and its output is never cut.
int runFollowing(const cli::Options& options, const PeriodBounds& bounds) {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigset_t stopping, waking;
    sigemptyset(&stopping);
    for (int signal : {SIGINT, SIGTERM}) {
        sigaddset(&stopping, signal);
        sigaction(signal, &action, nullptr);
    }
    sigprocmask(SIG_BLOCK, &stopping, &waking);
    cli::LogWatcher watcher(options.logPath);
    int status = runCommand(options, bounds);
    std::fflush(stdout);
    while (watcher.waitForChange(int64_t{options.interval} * 1000, stopFollowing, waking)) {
        watcher.noteUpdate();
        status = runCommand(options, bounds);
        std::fflush(stdout);
    }
    return stopFollowing ? 0 : status;
}

}  // namespace

int main(int argc, char** argv) {
    cli::Options options;
    std::string error;
    PeriodBounds bounds;
    if (!parseWithConfiguration(argc, argv, options, error) || !parsePeriod(options, bounds, error) ||
        !outputsAreTheirOwn(options, error) || !followsAFile(options, error) || !agentRulesReadable(options, error)) {
        std::fprintf(stderr, "quarvex-cli: %s\n%s", error.c_str(), cli::kUsageHint);
        return kExitUsage;
    }
    // A closed output is seen as EPIPE on the write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // A file size limit is seen as EFBIG on the write: the run says so and
    // removes what it began, instead of being killed with a cut file.
    std::signal(SIGXFSZ, SIG_IGN);
    if (options.help || options.version) {
        const std::string text = options.help ? cli::helpText() : quarvex::versionText("quarvex-cli");
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    // The load says what it ran short of itself; this is for the reports,
    // the recount and the look-ups after it.
    try {
        return options.follow ? runFollowing(options, bounds) : runCommand(options, bounds);
    } catch (const std::bad_alloc&) {
        std::fputs("quarvex-cli: not enough memory available for the reports\n", stderr);
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "quarvex-cli: a thread could not be started: %s\n", error.what());
    }
    return kExitLoadFailed;
}
