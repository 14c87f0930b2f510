// The one record of engine state, shared by the engine, the reports and the view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/limits.h"
#include "engine/symbols.h"
#include "engine/log_set.h"
#include "engine/text_file.h"

namespace quarvex {

class ReportSink;

// One interned text. `count` carries the filter mark in its sign.
struct Symbol {
    const char* name;
    int16_t kind;
    int16_t spare;
    int32_t link;
    int64_t count;
};

struct SymbolTable {
    std::unique_ptr<Symbol[]> entries;
    std::unique_ptr<char[]> nameSpace;
    std::unique_ptr<int32_t[]> buckets;
    int32_t symbolLimit = 0;
    int64_t nameSpaceSize = 0;
    int32_t bucketCount = 0;
    uint32_t probeDivisor = 1;
    int32_t symbolCount = 0;
    char* nameCursor = nullptr;
    char* nameEnd = nullptr;
    int32_t keyLength = 0;
    int32_t lastBucket = 0;
    uint32_t lastHash = 0;
    int32_t firstHour = 0, firstDomType = 0, firstCountry = 0, firstStatus = 0, firstLoaded = 0;
    int32_t placeholders[kGrammarSymbols] = {};
    int32_t rootFile = 0;
    int32_t noFileType = 0;
};

// The read buffer and the file behind it.
struct InputState {
    std::unique_ptr<unsigned char[]> storage;
    int32_t bufferSize = 0;
    unsigned char* buffer = nullptr;     // byte 0 is the artificial line feed
    unsigned char* dataEnd = nullptr;    // one past the valid data
    unsigned char* dataLimit = nullptr;  // refill mark, or two past the data after the last read
    unsigned char* lineStart = nullptr;
    int64_t remaining = 0;               // file bytes not yet requested
    int64_t bufferBase = 0;              // delivered bytes before buffer + 1
    bool moreToRead = false;
    // A front end that cannot wait sets this false: pipes and "-" are refused.
    bool streamsAllowed = false;
    // The files of the log after the first one, read with it as one log.
    std::vector<std::string> morePaths;
    // A preset name or a format string; empty: told from the first lines.
    std::string formatSetting;
    // After the open: the format when it is not Common/combined, the presets
    // that read some of the first lines, and the number of files.
    std::string formatName;
    std::string matchingPresets;
    int32_t fileCount = 1;
    // Several files or another format: their lines come through the set.
    std::unique_ptr<LogSet> set;
    // The line before lineStart: a record found bad at its line end is there.
    unsigned char* previousLineStart = nullptr;
    // The byte the client actions replaced by the "[" that opens the user field.
    unsigned char* openedAt = nullptr;
    unsigned char openedByte = 0;
    // The first bad line of the load, cut to kBadLineShown bytes.
    std::string firstBadLine;
    // The last token shifted before a dropped line, with the byte before it.
    unsigned char heldToken[kBlockSize + kBufferSlack + 2] = {};
    std::string fileName;
    TextFile file;
};

struct ScannerRegisters {
    unsigned char* tokenStart = nullptr;
    unsigned char* tokenEnd = nullptr;
    unsigned char* prevStart = nullptr;
    unsigned char* prevEnd = nullptr;
    int state = 0;
    int lastState = 0;
};

struct ParserState {
    int16_t state = 0;
    int sp = 0;
    int16_t stack[kParseStackSize] = {};
};

struct HistoryStore {
    std::unique_ptr<int32_t[]> items;
    int32_t capacity = 0;
    int32_t itemCount = 0;
    int32_t recordStart = 0;
    int32_t walkStart = 0;
};

struct FilterFileState {
    std::string path;   // the log's folder followed by "Quarvex.dat"
    bool read = false;  // this load got as far as reading the file
};

// The field registers of the record actions.
struct LastValues {
    int32_t client = 0, user = 0, date = 0, hour = 0, file = 0, status = 0,
            size = 0, referrer = 0, search = 0;
    int32_t time = 0;  // the record's time symbol
};

// History actions, by slot number.
enum WalkAction : int8_t {
    kNoAction = -1,
    kActClient = 0,
    kActCode = 1,
    kActDNS = 2,
    kActDate = 3,
    kActFile = 4,
    kActSearch = 5,
    kActSize = 6,
    kActSource = 7,
    kActTime = 8,
    kActUser = 9,
    kActHour = 10,
};

enum WalkMode : int16_t {
    kRecountHits = 0,
    kRecountBytes = 1,
    kHistoryMode = 3,
    kTrackingMode = 4,
};

struct WalkRecord {
    int32_t date = 0, hour = 0, time = 0, client = 0, domain = 0, topLevel = 0, user = 0,
            file = 0, fileType = 0, code = 0, size = 0, source = 0, newsGroup = 0, search = 0;
};

struct HistoryCriteria {
    int32_t date = 0, file = 0, fileType = 0, code = 0, client = 0, domain = 0, domType = 0,
            country = 0, user = 0, source = 0, newsGroup = 0, search = 0;
};

struct DayEntry {
    int32_t date = 0;
    int64_t count = 0;
};

struct HistoryWalk {
    int16_t mode = kRecountHits;
    WalkRecord current;
    uint8_t hidden = 0;
    WalkRecord pending;
    bool hasPending = false;
    int32_t lastDate = 0, lastClient = 0, lastSource = 0, lastSearch = 0;
    HistoryCriteria criteria;
    int32_t accessCount = 0;
    int64_t expectedCount = 0;
    int32_t linesWritten = 0;
    bool limitReached = false;
    int32_t resumeIndex = 0;
    char line[kHistoryLineSize] = {};
    // Tracking.
    DayEntry days[kTrackingDays];
    int16_t dayRows = 0;
    int32_t trackDate = 0;
    int64_t dayTotal = 0;
};

// Working list of the summary and filter-list reports: parallel arrays.
struct ItemList {
    std::unique_ptr<int32_t[]> symbols;
    std::unique_ptr<int64_t[]> keys;
    std::unique_ptr<const char*[]> sortNames;
    int32_t capacity = 0;
};

struct EngineState {
    // Error text of the engine; the reports' line buffer once a load has finished.
    char message[kMessageSize] = {};
    char* const lineBuffer = message;
    char smallBuffer[kSmallBufferSize] = {};

    int16_t loaded = 0;
    // Option letters a, d, e, h, i, (spare), s, t, v.
    unsigned char options[9] = {};

    InputState input;
    ScannerRegisters scan;
    SymbolTable symbols;
    ParserState parser;
    HistoryStore history;
    FilterFileState filterFile;
    LastValues last;
    // The registers as the last good record left them.
    LastValues recordLast;
    WalkAction walkHandler[kGrammarSymbols] = {};
    // Where the record actions assemble keys that are not in the buffer.
    unsigned char keyScratch[kBlockSize + kBufferSlack] = {};
    // The search phrase of the record being parsed.
    unsigned char phrase[kPhraseBufferSize] = {};

    // Load statistics.
    std::string logFileName;
    int64_t fileSize = 0;
    int32_t lineCount = 0;
    int32_t badRecords = 0;
    int64_t bytesScanned = 0;
    int32_t loadSeconds = 0;
    int32_t loadHundredths = 0;
    int64_t symbolSpace = 0;
    int64_t historySpace = 0;
    int32_t ownSiteSource = 0;

    // Statistics registers, filled by the statistics pass.
    int32_t statDays = 0;
    int64_t statHits = 0;
    int64_t statBytes = 0;
    int32_t statFiles = 0, statFileTypes = 0, statCodes = 0, statClients = 0, statDomains = 0,
            statDomTypes = 0, statCountries = 0, statAddresses = 0, statUsers = 0,
            statSources = 0, statNewsGroups = 0, statSearches = 0, statKeywords = 0;

    HistoryWalk walk;
    ItemList itemList;

    // Table sizes: 0 the standard tables, 1 tables sized from the log's size.
    int16_t largeCapacity = 0;

    // Report settings.
    int16_t filterOn = 1;
    int16_t countBytes = 0;
    int16_t sortMode = 0;
    int16_t topSetting = 0;
    int16_t widthSetting = 40;
    int16_t variableWidth = 1;
    int32_t lengthSetting = 10000;

    // View mode flags.
    int16_t historyShown = 0;
    int16_t trackingShown = 0;
    int16_t subsetShown = 0;
    int16_t backEnabled = 0;
    int16_t restorePosition = 0;
    int16_t countsStale = 0;
    int16_t continued = 0;
    int32_t lastReportShown = 0;

    ReportSink* sink = nullptr;

    EngineState();
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;
};

// Writes a message into `message` with printf formatting, cut to the buffer.
void setMessage(EngineState& state, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
inline bool failed(const EngineState& state) { return state.message[0] != 0; }

// Appends `text` to the report list through the bound sink.
void addLine(EngineState& state, const char* text);

}  // namespace quarvex
