#include "engine/load/engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

#include "engine/actions/address_country.h"
#include "engine/actions/record_bounds.h"
#include "engine/tables/agent_table.h"
#include "engine/tables/capacity.h"
#include "engine/filter_list/filter_file.h"
#include "engine/tables/history_store.h"
#include "engine/reading/input_buffer.h"
#include "engine/load/load_state.h"
#include "engine/load/parallel_load.h"
#include "engine/load/snapshot.h"
#include "engine/parsing/parser.h"
#include "engine/actions/query_splitter.h"
#include "engine/tables/record_notes.h"
#include "engine/tables/site_items.h"
#include "engine/parsing/scanner.h"
#include "engine/tables/symbol_table.h"
#include "output/report_sink.h"

namespace quarvex {

namespace {

// Letters the run cycle's entry accepts after the log path; none has an effect.
constexpr char kOptionLetters[] = "adehistv";

// The first argument after the log path that is not an option letter; null when all are.
const char* invalidOption(int argc, const char* const* argv) {
    for (int i = 2; i < argc; ++i)
        if (!argv[i][0] || !std::strchr(kOptionLetters, argv[i][0])) return argv[i];
    return nullptr;
}

// Hands each record of the load the options it reads.
void takeOptions(LoadState& state, const LoadOptions& options) {
    state.tablesLarge = options.largeCapacity ? 1 : 0;
    state.loadThreads = static_cast<int16_t>(options.threads);
    state.loadPartBytes = std::max(1, options.partBytes);
    state.input.readThreads = loadThreadCount(state);
    state.input.streamsAllowed = options.streamsAllowed;
    state.input.morePaths = options.morePaths;
    state.input.formatSetting = options.lineFormat;
    state.notes.keep = options.recordNotes;
    state.agents.rulesPath = options.agentRules;
    state.addressCountries.wanted = options.addressCountries;
    state.addressCountries.database = options.addressDatabase;
    state.filterFile.chosenPath = options.filterFile;
}

}  // namespace

int64_t monotonicMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void start(LoadState& state, const LoadOptions& options) {
    state.filterFile.read = false;
    if (options.logPath.empty()) {
        setMessage(state, LoadError::NoArguments, "No arguments given to program");
        return;
    }
    takeOptions(state, options);
    // Compiled while the log is parsed; a log without agents never waits for them.
    prepareAgentRules(state.agents.rulesPath);
    state.logFileName = options.logPath;
    state.fileSize = 0;
    state.lineCount = state.badRecords = 0;
    state.input.firstBadLine.clear();
    state.ownSiteSource = 0;
    openInput(state, state, state.sites, state.notes.keep, state.logFileName.c_str());
    if (failed(state)) return;
    const Capacity capacity =
        capacityFor(state.tablesLarge != 0, state.fileSize, filterFileBytes(state.filterFile, state.logFileName.c_str()));
    startSymbols(state, capacity.symbols);
    if (failed(state)) return;
    startPlaceholders(state);
    if (failed(state)) return;
    state.last = LastValues{};
    initHistory(state, capacity.historyItems, capacity.historyGrows);
    if (failed(state)) return;
    state.recordLast = state.last;
    startNotes(state.notes);
    startAgents(state);
    classifyAgentsEarly(state.agents, loadThreadCount(state));
    // As the agents of the records: room for what the history holds at first.
    startSiteRecords(state.sites, state.history.capacity);
    startAddressCountries(state.addressCountries);
    startScanner(state);
    prepareQuerySplitter();
    readFilterFile(state, state.filterFile, state.logFileName.c_str(), state.input.morePaths);
    if (failed(state)) return;
    startParser(state.parser);
}

// Parses the opened log, in parts on several threads when it can; false
// when the log must be loaded again on one thread.
bool run(LoadState& state, bool inParts) {
    if (inParts && loadsInParts(state)) {
        if (parseInParts(state) == PartedLoad::OneThread) return false;
    } else {
        parse(state);
    }
    if (!failed(state)) releaseInput(state);
    return true;
}

namespace {

// No line to parse, only the load's end (which `holdsEnd` leaves for later).
void readNothing(LoadState& state, bool holdsEnd) {
    releaseInput(state);
    if (!holdsEnd) loadEndAction(state);
}

// Parses the opened log whole, with the load's end left for later. False as `run` is.
bool readHoldingEnd(LoadState& state, bool inParts) {
    state.parser.holdsEnd = true;
    const bool done = run(state, inParts);
    state.parser.holdsEnd = false;
    return done;
}

// Parses the opened log from `from` on: a plain file up to byte `end` (-1:
// its end), a set read on to its end; with `holdsEnd` the load's end waits.
// False as `run` is.
bool readPiece(LoadState& state, const ReadingPlace& from, int64_t end, bool inParts, bool holdsEnd) {
    // Nothing after the snapshot: no line to parse, only the load's end.
    if (from.set.member < 0 && from.fileOffset == (end < 0 ? state.fileSize : end)) {
        readNothing(state, holdsEnd);
        return true;
    }
    readFrom(state, state, from, end);
    if (failed(state)) return true;
    if (deliveredNothing(state.input)) {
        readNothing(state, holdsEnd);
        return true;
    }
    placeScanner(state);
    startParser(state.parser);
    return holdsEnd ? readHoldingEnd(state, inParts) : run(state, inParts);
}

// Parses the opened log, from the end of its snapshot when one fits. False as `run` is.
bool readLog(LoadState& state, const LoadOptions& options, bool inParts) {
    const SnapshotPlan plan = planSnapshots(state, options, false);
    if (!plan.usable) return run(state, inParts);
    const ReadingPlace from = restoreSnapshot(state, options, plan);
    if (failed(state)) return true;
    if (state.snapshot.coveredWhole) {
        readNothing(state, false);
        return true;
    }
    if (plan.covers && from.fileOffset == 0) return run(state, inParts);
    // The parts of a load start from every symbol the load holds: after a
    // restore, what was added is read on one thread.
    return readPiece(state, from, -1, inParts && from.fileOffset == 0, false);
}

}  // namespace

void releaseTables(LoadState& state) {
    releaseSymbols(state);
    releaseHistory(state);
    releaseNotes(state.notes);
    releaseAgents(state);
    releaseSites(state.sites);
    releaseInput(state);
}

void stop(LoadState& state) {
    writeFilterFile(state, state.filterFile);
    releaseTables(state);
}

namespace {

// The load without its result: the stages stop at the first failure, whose
// text stays in `message`.
void loadLog(LoadState& state, const LoadOptions& options) {
    const int64_t started = monotonicMilliseconds();
    clearMessage(state);
    if (state.loaded) {
        stop(state);
        state.loaded = 0;
        if (failed(state)) return;
    }
    state.loaded = 1;
    state.input.progress = -1;
    start(state, options);
    if (failed(state)) return;
    if (!readLog(state, options, true)) {
        releaseTables(state);
        start(state, options);
        if (failed(state)) return;
        readLog(state, options, false);
    }
    if (failed(state)) return;
    enterSiteItems(state);
    if (failed(state)) return;
    state.historySpace = 4 * static_cast<int64_t>(state.history.itemCount) - 4;
    measureSymbolSpace(state);
    enterAgents(state, loadThreadCount(state));
    placeAgentNames(state, state.filterFile);
    setLoadTime(state, monotonicMilliseconds() - started);
}

// The load, with every failed allocation or thread start as its failure:
// the tables of fixed size fail with their own messages; what grows with the
// log (agents, sites, notes, a filter list) fails here, under a limit of the
// address space or of processes.
void loadGuarded(LoadState& state, const LoadOptions& options) {
    try {
        loadLog(state, options);
        return;
    } catch (const std::bad_alloc&) {
        setMessage(state, LoadError::NoMemory, "Not enough memory available to load the log.");
    } catch (const std::system_error& error) {
        setMessage(state, LoadError::NoThread, "A thread of the load could not be started: %s.", error.what());
    }
    // A load cut short writes no filter list file: its tables are not whole.
    state.filterFile.read = false;
}

// The unwinder binds its own symbols on its first use; run out of memory on
// two threads at once, that first use crashes inside the dynamic linker. One
// exception thrown and caught before any thread starts binds them in time.
void prepareUnwinder() {
    static const bool prepared = [] {
        try {
            throw std::bad_alloc();
        } catch (const std::bad_alloc&) {
        }
        return true;
    }();
    (void)prepared;
}

}  // namespace

LoadResult load(LoadState& state, const LoadOptions& options) {
    prepareUnwinder();
    loadGuarded(state, options);
    return {state.error, state.message};
}

int load(LoadState& state, int argc, const char* const* argv) {
    if (const char* invalid = invalidOption(argc, argv)) {
        setMessage(state, LoadError::InvalidOption, "Invalid option: %s\n", invalid);
        return 0;
    }
    LoadOptions options;
    if (argc >= 2) options.logPath = argv[1];
    loadGuarded(state, options);
    return 0;
}

void setLoadTime(LoadState& state, int64_t elapsedMilliseconds) {
    const int64_t hundredths = elapsedMilliseconds * 100 / 1000;
    state.loadSeconds = static_cast<int32_t>(hundredths / 100);
    state.loadHundredths = static_cast<int32_t>(hundredths - 100 * state.loadSeconds);
}

namespace {

// Reads what the snapshot to keep holds beyond `from`, the load's end left
// for later: a plain file up to its last line end, any other log to its end.
// False as `run` is.
bool readForKeeping(LoadState& state, const SnapshotPlan& plan, const ReadingPlace& from, bool inParts) {
    if (plan.covers && from.fileOffset == 0) return readHoldingEnd(state, inParts);
    return readPiece(state, from, plan.covers ? -1 : plan.lineEnd, inParts && from.fileOffset == 0, true);
}

// Opens the log and restores its snapshot when one fits: the place to read on from.
ReadingPlace startKeeping(LoadState& state, const LoadOptions& options, SnapshotPlan& plan) {
    start(state, options);
    if (failed(state)) return {};
    plan = planSnapshots(state, options, true);
    return plan.usable ? restoreSnapshot(state, options, plan) : ReadingPlace{};
}

// Reads the log up to its last line end (a log not of one plain file: to its
// end), from its snapshot when one fits, and keeps the snapshot of that; the
// tables are released after it. A log the snapshot still covers keeps that one.
void keepSnapshotOf(LoadState& state, const LoadOptions& options) {
    SnapshotPlan plan;
    ReadingPlace from = startKeeping(state, options, plan);
    if (failed(state) || !plan.usable) return;
    if (state.snapshot.coveredWhole || (!plan.covers && plan.lineEnd == from.fileOffset)) {
        state.snapshot.keptAt = state.snapshot.coveredWhole ? state.fileSize : from.fileOffset;
        return;
    }
    if (!readForKeeping(state, plan, from, true)) {
        releaseTables(state);
        from = startKeeping(state, options, plan);
        if (failed(state)) return;
        readForKeeping(state, plan, from, false);
    }
    // Data that ended at a 0x1A goes on when the log grows: no snapshot holds it.
    if (failed(state) || state.input.file.endMarkerSeen()) return;
    const InputState& in = state.input;
    const ReadingPlace end = plan.covers ? ReadingPlace{in.setEnd.fileOffset, in.delivered, in.setEnd}
                                         : ReadingPlace{plan.lineEnd, in.delivered, {}};
    writeSnapshot(state, options, plan, end);
    state.snapshot.keptAt = plan.covers ? state.fileSize : end.fileOffset;
}

}  // namespace

KeptSnapshot keepSnapshot(const LoadOptions& options) {
    const auto state = std::make_unique<LoadState>();
    NullSink sink;
    state->sink = &sink;
    try {
        keepSnapshotOf(*state, options);
    } catch (const std::bad_alloc&) {
        setMessage(*state, LoadError::NoMemory, "Not enough memory available to keep the snapshot.");
    } catch (const std::system_error& error) {
        setMessage(*state, LoadError::NoThread, "A thread of the load could not be started: %s.", error.what());
    }
    // The filter list file is the load's to write, not the snapshot's.
    state->filterFile.read = false;
    releaseTables(*state);
    using Outcome = KeptSnapshot::Outcome;
    if (failed(*state)) return {Outcome::Failed, state->message};
    if (!state->snapshot.problem.empty()) return {Outcome::Failed, state->snapshot.problem};
    if (state->snapshot.keptAt == 0)
        return {Outcome::NoneForThisLog, "\"" + options.logPath + "\" has no snapshot: a log read from a stream, with record notes, or without a line end has none."};
    return {Outcome::Kept, ""};
}

void unload(LoadState& state) {
    if (!state.loaded) return;
    stop(state);
    state.loaded = 0;
}

}  // namespace quarvex
