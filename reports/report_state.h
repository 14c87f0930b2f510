// The reports' part of the state: the statistics registers, the replay of the
// history, the working list and the report settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "reports/history_walk.h"
#include "reports/period.h"
#include "reports/site_counts.h"
#include "reports/summary_reports.h"
#include "reports/visits.h"
#include "reports/walk_table.h"

namespace quarvex {

struct ReportState {
    // Statistics registers, filled by the statistics pass.
    int32_t statDays = 0;
    int64_t statHits = 0;
    int64_t statBytes = 0;
    int32_t statFiles = 0, statFileTypes = 0, statCodes = 0, statClients = 0, statDomains = 0,
            statDomTypes = 0, statCountries = 0, statAddresses = 0, statUsers = 0,
            statSources = 0, statNewsGroups = 0, statSearches = 0, statKeywords = 0;
    int32_t statAgents = 0, statBrowsers = 0, statSystems = 0, statRobots = 0;
    int32_t statSites = 0;

    // Where the reports format their lines, and the summary reports their short texts.
    char lineBuffer[kLineBufferSize] = {};
    char smallBuffer[kSmallBufferSize] = {};

    HistoryWalk walk;
    // What the walk in progress needs of each symbol, kept from walk to walk
    // so that its memory is taken once.
    WalkTable walkTable;
    // The period the reports cover; inactive for the whole log.
    Period period;
    // The site items the reports cover, in ascending order; empty for every
    // site (see reports/sites.h).
    std::vector<int32_t> chosenSites;
    // Further names of the site's own: a link from one is no referral.
    std::vector<std::string> ownNames;
    ItemList itemList;
    // The visits of the records the counts cover, made when a report asks.
    VisitModel visits;
    // The hits, bytes and visitors of each site, made by the recount's walk.
    SiteCounts siteCounts;
    // The file types that are pages (see kDefaultPageTypes).
    std::string pageTypes = kDefaultPageTypes;

    // Report settings.
    int16_t filterOn = 1;
    // Robot records are left out of every count and report, as hidden records.
    int16_t hideRobots = 0;
    int16_t countBytes = 0;
    int16_t sortMode = 0;
    // The order of the visitor activity (an ActivityOrder).
    int16_t activityOrder = 0;
    int16_t topSetting = 0;
    int16_t widthSetting = 40;
    int16_t variableWidth = 1;
    int32_t lengthSetting = 10000;
    // Threads of the walks whose result is a sum (0: the cores the process may use), and
    // the fewest items a thread's part of the history has.
    int16_t walkThreads = 0;
    int32_t walkPartItems = kParallelWalkItems;
    // The records of a chunk the record export formats at a time.
    int32_t exportChunkRecords = kExportChunkRecords;
    // Items per symbol a part of the recount walks at least: 4 keeps the
    // parts' own counts within half the history's bytes (8 bytes a symbol
    // for bytes; hits take 4 and half as many items).
    int16_t countingItemsPerSymbol = kCountingItemsPerSymbol;

    // The counts no longer follow the settings: the next report recounts first.
    int16_t countsStale = 0;
    // The next history goes on where the last one was cut.
    int16_t continued = 0;

    ReportState();
    ReportState(const ReportState&) = delete;
    ReportState& operator=(const ReportState&) = delete;
};

}  // namespace quarvex
