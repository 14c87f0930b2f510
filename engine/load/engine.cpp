#include "engine/load/engine.h"

#include <chrono>
#include <cstring>

#include "engine/actions/address_country.h"
#include "engine/tables/agent_table.h"
#include "engine/tables/capacity.h"
#include "engine/filter_list/filter_file.h"
#include "engine/tables/history_store.h"
#include "engine/reading/input_buffer.h"
#include "engine/load/load_state.h"
#include "engine/load/parallel_load.h"
#include "engine/parsing/parser.h"
#include "engine/actions/query_splitter.h"
#include "engine/tables/record_notes.h"
#include "engine/parsing/scanner.h"
#include "engine/tables/symbol_table.h"

namespace quarvex {

namespace {

// Option letters in the order of the flags; index 5 is the spare flag.
constexpr char kOptionLetters[9] = {'a', 'd', 'e', 'h', 'i', 0, 's', 't', 'v'};
enum OptionFlag { kOptA, kOptD, kOptE, kOptH, kOptI, kOptSpare, kOptS, kOptT, kOptV };

void readOptions(LoadState& state, int argc, const char* const* argv) {
    std::memset(state.options, 0, sizeof state.options);
    for (int i = 2; i < argc; ++i) {
        const char letter = argv[i][0];
        const char* found = letter ? static_cast<const char*>(std::memchr(kOptionLetters, letter, sizeof kOptionLetters)) : nullptr;
        if (!found) {
            setMessage(state, LoadError::InvalidOption, "Invalid option: %s\n", argv[i]);
            return;
        }
        state.options[found - kOptionLetters] = 1;
    }
    if (state.options[kOptV]) state.options[kOptD] = 1;
    if (state.options[kOptD]) state.options[kOptE] = 1;
}

}  // namespace

int64_t monotonicMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void start(LoadState& state, int argc, const char* const* argv) {
    state.filterFile.read = false;
    if (argc < 2) {
        setMessage(state, LoadError::NoArguments, "No arguments given to program");
        return;
    }
    readOptions(state, argc, argv);
    if (failed(state)) return;
    state.logFileName = argv[1];
    state.fileSize = 0;
    state.lineCount = state.badRecords = 0;
    state.input.firstBadLine.clear();
    state.ownSiteSource = 0;
    openInput(state, argv[1]);
    if (failed(state)) return;
    state.tablesLarge = state.largeCapacity;
    const Capacity capacity = capacityFor(state.largeCapacity != 0, state.fileSize);
    startSymbols(state, capacity.symbols);
    if (failed(state)) return;
    startPlaceholders(state);
    if (failed(state)) return;
    initHistory(state, capacity.historyItems, capacity.historyGrows);
    if (failed(state)) return;
    // The record notes do not grow: beside a growing history they take room
    // for as many records as the log's size allows.
    startNotes(state,
               capacity.historyGrows && state.fileSize > 0 ? static_cast<int32_t>(kLargeIndexLimit) : capacity.historyItems,
               state.fileSize);
    startAgents(state);
    startSiteRecords(state);
    startAddressCountries(state);
    startScanner(state);
    prepareQuerySplitter();
    readFilterFile(state, argv[1]);
    if (failed(state)) return;
    startParser(state);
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

void releaseTables(LoadState& state) {
    releaseSymbols(state);
    releaseHistory(state);
    releaseNotes(state);
    releaseAgents(state);
    releaseSites(state);
    releaseInput(state);
}

void stop(LoadState& state) {
    writeFilterFile(state);
    releaseTables(state);
}

int load(LoadState& state, int argc, const char* const* argv) {
    const int64_t started = monotonicMilliseconds();
    clearMessage(state);
    if (state.loaded) {
        stop(state);
        state.loaded = 0;
        if (failed(state)) return 0;
    }
    state.loaded = 1;
    state.input.progress = -1;
    start(state, argc, argv);
    if (failed(state)) return 0;
    if (!run(state, true)) {
        releaseTables(state);
        start(state, argc, argv);
        if (failed(state)) return 0;
        run(state, false);
    }
    if (failed(state)) return 0;
    state.historySpace = 4 * static_cast<int64_t>(state.history.itemCount) - 4;
    measureSymbolSpace(state);
    enterAgents(state, loadThreadCount(state));
    placeAgentNames(state);
    setLoadTime(state, monotonicMilliseconds() - started);
    return 0;
}

void setLoadTime(LoadState& state, int64_t elapsedMilliseconds) {
    const int64_t hundredths = elapsedMilliseconds * 100 / 1000;
    state.loadSeconds = static_cast<int32_t>(hundredths / 100);
    state.loadHundredths = static_cast<int32_t>(hundredths - 100 * state.loadSeconds);
}

void unload(LoadState& state) {
    if (!state.loaded) return;
    stop(state);
    state.loaded = 0;
}

}  // namespace quarvex
