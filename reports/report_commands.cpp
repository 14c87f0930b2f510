#include "reports/report_commands.h"

#include <cstdio>

#include "reports/filter_operations.h"
#include "reports/general_statistics.h"
#include "reports/summary_reports.h"

namespace quarvex {

namespace {

// The summary reports 1..15: their kind and whether they are ranked.
struct SummaryCommand {
    const char* entry;
    int32_t kind;
    bool ranked;
};

constexpr SummaryCommand kSummaries[kReportCount] = {
    {"General", 0, false},
    {"Days", kDate, false},
    {"Hours", kHour, false},
    {"Web Files", kFile, true},
    {"File Types", kFileType, true},
    {"File Codes", kFileCode, true},
    {"Visitors", kClient, true},
    {"Domains", kDomain, true},
    {"Dom Types", kDomType, true},
    {"Countries", kCountry, true},
    {"Unknowns", kDNS, true},
    {"Usernames", kUserName, true},
    {"Referrals", kSource, true},
    {"Newsgroup", kNewsGroup, true},
    {"Searches", kSearch, true},
    {"Keywords", kKeyword, true},
    {"Filter", 0, false},
};

constexpr const char* kTitles[kReportCount] = {
    "General Statistics.",
    "Daily Access",
    "Hourly Access",
    "Web File Access for file type of ... %s",
    "Web File Type Access",
    "Web File Access Code",
    "Visitors with Domain type of ... %s",
    "Visitors Domain Names of type ... %s",
    "Visitor's Domain Type",
    "Visitor's Country",
    "Visitors with IP Address only",
    "Visitors who supplied a Username",
    "Referring Websites",
    "Referring Newsgroups",
    "Search Engine Phrases",
    "Individual Search Keywords",
    "Filter List",
};

int32_t kindCount(const EngineState& state, int reportNumber) {
    switch (reportNumber) {
        case 1: return state.statDays;
        case 2: return 24;
        case 3: return state.statFiles;
        case 4: return state.statFileTypes;
        case 5: return state.statCodes;
        case 6: return state.statClients;
        case 7: return state.statDomains;
        case 8: return state.statDomTypes;
        case 9: return state.statCountries;
        case 10: return state.statAddresses;
        case 11: return state.statUsers;
        case 12: return state.statSources;
        case 13: return state.statNewsGroups;
        case 14: return state.statSearches;
        case 15: return state.statKeywords;
        default: return 0;
    }
}

bool hasRestriction(int reportNumber) { return reportNumber == 3 || reportNumber == 6 || reportNumber == 7; }

}  // namespace

void formatReportKind(const EngineState& state, int reportNumber, char* out, size_t size) {
    if (reportNumber == kFilterReport) {
        std::snprintf(out, size, "%s", state.filterOn ? "Filter (ON)" : "Filter (OFF)");
        return;
    }
    if (reportNumber <= 0 || reportNumber >= kReportCount) {
        std::snprintf(out, size, "General");
        return;
    }
    std::snprintf(out, size, "%s\t%d", kSummaries[reportNumber].entry, kindCount(state, reportNumber));
}

void formatReportTitle(int reportNumber, const char* restriction, char* out, size_t size) {
    if (reportNumber < 0 || reportNumber >= kReportCount) reportNumber = 0;
    if (hasRestriction(reportNumber)) std::snprintf(out, size, kTitles[reportNumber], restriction);
    else std::snprintf(out, size, "%s", kTitles[reportNumber]);
}

std::string historyTitle(const std::string& base, const std::string* second) {
    if (second) return "History for ... " + base + " ... and ... " + *second;
    return "History for ... " + base + " ";
}

std::string trackingTitle(const std::string& item) { return "Tracking for ... " + item + " "; }

void runReportCommand(EngineState& state, int reportNumber, const char* fileTypeRestriction,
                      const char* domainRestriction) {
    if (reportNumber == 0) {
        showGeneralStatistics(state);
        return;
    }
    if (reportNumber == kFilterReport) {
        showFilterList(state, state.sortMode);
        return;
    }
    if (reportNumber < 0 || reportNumber >= kReportCount) return;
    const SummaryCommand& command = kSummaries[reportNumber];
    if (!command.ranked) {
        showSummary(state, command.kind, false, 1, 0, "*");
        return;
    }
    const bool reversible = reportNumber == 6 || reportNumber == 7;
    const int sortMode = (!reversible && state.sortMode == 2) ? 1 : state.sortMode;
    const int layout = (reversible && sortMode == 2) ? 2 : 1;
    const char* subKind = "*";
    if (reportNumber == 3) subKind = fileTypeRestriction;
    if (reversible) subKind = domainRestriction;
    showSummary(state, command.kind, true, layout, sortMode, subKind ? subKind : "*");
}

}  // namespace quarvex
