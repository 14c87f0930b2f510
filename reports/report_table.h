// The reports, one row each: the only place that lists them. A report's
// number is its row; the command line, the report commands, the history and
// tracking commands and the program's kinds list all read this table.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "engine/tables/agent_table.h"
#include "engine/base/symbols.h"
#include "reports/history_walk.h"
#include "reports/report_state.h"

namespace quarvex {

// Report numbers, in kinds-list order. The numbers appear in tags, saved list
// positions and on the command line: append new reports, never renumber.
enum ReportNumber : int {
    kGeneralReport = 0,
    kDaysReport = 1,
    kHoursReport = 2,
    kFilesReport = 3,
    kFileTypesReport = 4,
    kCodesReport = 5,
    kVisitorsReport = 6,
    kDomainsReport = 7,
    kDomTypesReport = 8,
    kCountriesReport = 9,
    kAddressesReport = 10,
    kUsersReport = 11,
    kReferralsReport = 12,
    kNewsGroupsReport = 13,
    kSearchesReport = 14,
    kKeywordsReport = 15,
    kFilterReport = 16,
    kAgentsReport = 17,
    kBrowsersReport = 18,
    kSystemsReport = 19,
    kRobotsReport = 20,
    kVisitDaysReport = 21,
    kEntryPagesReport = 22,
    kExitPagesReport = 23,
    kVisitLengthReport = 24,
    kVisitPagesReport = 25,
    kActivityReport = 26,
    kMonthsReport = 27,
    kSitesReport = 28,
};

enum class ReportShape : int8_t {
    General,     // the general statistics
    Listed,      // every item of the kind in symbol order (days, hours)
    Ranked,      // ranked by count, top N, sortable
    FilterList,  // the filtered items of every kind
    Visits,      // made from the visits (see VisitReport)
};

// The reports made from the visits.
enum class VisitReport : int8_t {
    None,
    Days,        // visits, visitors, pages, hits and bytes per day
    EntryPages,  // the first page of each visit, ranked
    ExitPages,   // the last page of each visit, ranked
    Lengths,     // visits in classes of their length
    PageCounts,  // visits in classes of their number of pages
    Activity,    // per visitor: visits, pages, hits, bytes, first and last access
    Months,      // days, visits, visitors, pages, hits and bytes per calendar month
};

// The counts a ranked report's item line shows before its bar.
enum class CountColumns : int8_t {
    Count,              // its ranking: hits, or bytes under the bytes setting
    HitsVisitorsBytes,  // hits, distinct visitors and bytes, ranked by hits or bytes
};

// The sub-kinds list a report narrows by.
enum class SubKinds : int8_t {
    None,
    FileTypes,     // the web files, by file type
    DomainGroups,  // visitors and domains, by domain type or country
    Countries,     // numeric visitors, by the country the load placed them in
};

struct ReportRow {
    const char* name;   // on the command line
    const char* entry;  // in the report kinds list, before its count
    const char* title;  // a report with sub-kinds has a %s for the chosen one
    ReportShape shape;
    int32_t kind;       // the symbols the report lists; 0 for none
    const char* itemKind;  // the word for the kind of its items in CSV and JSON
    SubKinds subKinds;
    bool reversible;    // sorts by reversed host name too
    CriterionField criterion;  // of its items' histories and trackings
    // The count of the kinds-list entry: a statistics register, or a fixed count.
    int32_t ReportState::*statistic;
    int32_t fixedCount;
    VisitReport visits = VisitReport::None;
    CountColumns columns = CountColumns::Count;
};

inline constexpr ReportRow kReports[] = {
    {"general", "General", "General Statistics.", ReportShape::General, 0, nullptr, SubKinds::None, false,
     kCritNone, nullptr, 0},
    {"days", "Days", "Daily Access", ReportShape::Listed, kDate, "day", SubKinds::None, false, kCritDate,
     &ReportState::statDays, 0},
    {"hours", "Hours", "Hourly Access", ReportShape::Listed, kHour, "hour", SubKinds::None, false, kCritNone,
     nullptr, kHourCount},
    {"files", "Web Files", "Web File Access for file type of ... %s", ReportShape::Ranked, kFile, "file",
     SubKinds::FileTypes, false, kCritFile, &ReportState::statFiles, 0},
    {"filetypes", "File Types", "Web File Type Access", ReportShape::Ranked, kFileType, "file_type", SubKinds::None,
     false, kCritFileType, &ReportState::statFileTypes, 0},
    {"codes", "File Codes", "Web File Access Code", ReportShape::Ranked, kFileCode, "status", SubKinds::None, false,
     kCritCode, &ReportState::statCodes, 0},
    {"visitors", "Visitors", "Visitors with Domain type of ... %s", ReportShape::Ranked, kClient, "visitor",
     SubKinds::DomainGroups, true, kCritClient, &ReportState::statClients, 0},
    {"domains", "Domains", "Visitors Domain Names of type ... %s", ReportShape::Ranked, kDomain, "domain",
     SubKinds::DomainGroups, true, kCritDomain, &ReportState::statDomains, 0},
    {"domtypes", "Dom Types", "Visitor's Domain Type", ReportShape::Ranked, kDomType, "domain_type", SubKinds::None, false,
     kCritDomType, &ReportState::statDomTypes, 0},
    {"countries", "Countries", "Visitor's Country", ReportShape::Ranked, kCountry, "country", SubKinds::None, false,
     kCritCountry, &ReportState::statCountries, 0},
    {"unknowns", "Unknowns", "Visitors with IP Address only", ReportShape::Ranked, kAddress, "address", SubKinds::Countries,
     false, kCritClient, &ReportState::statAddresses, 0},
    {"usernames", "Usernames", "Visitors who supplied a Username", ReportShape::Ranked, kUserName, "user",
     SubKinds::None, false, kCritUser, &ReportState::statUsers, 0},
    {"referrals", "Referrals", "Referring Websites", ReportShape::Ranked, kSource, "referrer", SubKinds::None, false,
     kCritSource, &ReportState::statSources, 0},
    {"newsgroups", "Newsgroup", "Referring Newsgroups", ReportShape::Ranked, kNewsGroup, "newsgroup", SubKinds::None,
     false, kCritNewsGroup, &ReportState::statNewsGroups, 0},
    {"searches", "Searches", "Search Engine Phrases", ReportShape::Ranked, kSearch, "search", SubKinds::None, false,
     kCritSearch, &ReportState::statSearches, 0},
    {"keywords", "Keywords", "Individual Search Keywords", ReportShape::Ranked, kKeyword, "keyword", SubKinds::None,
     false, kCritNone, &ReportState::statKeywords, 0},
    {"filter", "Filter", "Filter List", ReportShape::FilterList, 0, nullptr, SubKinds::None, false, kCritNone,
     nullptr, 0},
    {"agents", "Agents", "Visitor's Agents", ReportShape::Ranked, kAgent, "agent", SubKinds::None, false, kCritAgent,
     &ReportState::statAgents, 0},
    {"browsers", "Browsers", "Visitor's Browsers", ReportShape::Ranked, kBrowser, "browser", SubKinds::None, false,
     kCritBrowser, &ReportState::statBrowsers, 0},
    {"systems", "Systems", "Visitor's Operating Systems", ReportShape::Ranked, kSystem, "system", SubKinds::None, false,
     kCritSystem, &ReportState::statSystems, 0},
    {"robots", "Robots", "Robots and Crawlers", ReportShape::Ranked, kRobot, "robot", SubKinds::None, false, kCritRobot,
     &ReportState::statRobots, 0},
    {"visitdays", "Visits/Day", "Visits per Day", ReportShape::Visits, kDate, "visit_day", SubKinds::None, false, kCritDate,
     nullptr, 0, VisitReport::Days},
    {"entries", "Entries", "Entry Pages", ReportShape::Visits, kFile, "file", SubKinds::None, false, kCritEntry, nullptr,
     0, VisitReport::EntryPages},
    {"exits", "Exits", "Exit Pages", ReportShape::Visits, kFile, "file", SubKinds::None, false, kCritExit, nullptr, 0,
     VisitReport::ExitPages},
    {"visitlength", "Durations", "Visit Length", ReportShape::Visits, 0, "visit_length", SubKinds::None, false, kCritNone,
     nullptr, 0, VisitReport::Lengths},
    {"visitpages", "Visit Size", "Pages per Visit", ReportShape::Visits, 0, "visit_pages", SubKinds::None, false, kCritNone,
     nullptr, 0, VisitReport::PageCounts},
    {"activity", "Activity", "Visitor Activity", ReportShape::Visits, kClient, "visitor_activity", SubKinds::None, true, kCritClient,
     nullptr, 0, VisitReport::Activity},
    {"months", "Months", "Monthly Access", ReportShape::Visits, 0, "month", SubKinds::None, false, kCritNone, nullptr, 0,
     VisitReport::Months},
    {"sites", "Sites", "Virtual Host Sites", ReportShape::Ranked, kSite, "site", SubKinds::None, false, kCritSite,
     &ReportState::statSites, 0, VisitReport::None, CountColumns::HitsVisitorsBytes},
};

inline constexpr int kReportCount = static_cast<int>(std::size(kReports));

constexpr bool isReportNumber(int n) { return n >= 0 && n < kReportCount; }

// The row of report n; the general report's for a number outside the table.
constexpr const ReportRow& reportRow(int n) { return kReports[isReportNumber(n) ? n : kGeneralReport]; }

// The report of a command-line name, -1 when none has it.
constexpr int reportNamed(std::string_view name) {
    for (int n = 0; n < kReportCount; ++n)
        if (name == kReports[n].name) return n;
    return -1;
}

// The sub-kinds list of report n.
constexpr SubKinds subKindsOf(int n) { return isReportNumber(n) ? kReports[n].subKinds : SubKinds::None; }

// The items of report n have a history: by the report's criterion, or in the
// filter list by the kind of each item.
constexpr bool hasItemHistory(int n) {
    return isReportNumber(n) && (kReports[n].criterion != kCritNone || kReports[n].shape == ReportShape::FilterList);
}

// The items of report n have a tracking: each row of the daily report is a day already.
constexpr bool hasItemTracking(int n) { return hasItemHistory(n) && kReports[n].criterion != kCritDate; }

// The items of report n can be put into the filter from the report: those of
// a ranked report, and the pages and visitors of the reports of visits.
constexpr bool hasFilterableItems(int n) {
    if (!isReportNumber(n) || kReports[n].criterion == kCritNone) return false;
    const ReportShape shape = kReports[n].shape;
    return shape == ReportShape::Ranked || (shape == ReportShape::Visits && kReports[n].kind != kDate);
}

static_assert(kReports[kFilesReport].subKinds == SubKinds::FileTypes);
static_assert(kReports[kFilterReport].shape == ReportShape::FilterList);
static_assert(reportNamed("keywords") == kKeywordsReport);
static_assert(kReports[kRobotsReport].kind == kRobot);
static_assert(kReports[kMonthsReport].visits == VisitReport::Months);
static_assert(kReports[kSitesReport].kind == kSite);
static_assert(kReports[kSitesReport].columns == CountColumns::HitsVisitorsBytes);

}  // namespace quarvex
