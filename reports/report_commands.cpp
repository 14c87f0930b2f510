/*
 * Finds a report's row in kReports by its number and derives from it the list entry, the title,
 * the page heading and the run itself. The text functions only format, while runReportCommand
 * chooses the operation by the row's shape and, for ranked and visit reports, settles the sort
 * mode first. Counts in the list entries come from the statistics registers, so they are as
 * current as the last statistics pass.
 */
#include "reports/report_commands.h"

#include <cstdio>

#include "reports/agent_notes.h"
#include "reports/filter_operations.h"
#include "reports/general_statistics.h"
#include "reports/search_note.h"
#include "reports/site_report.h"
#include "reports/summary_reports.h"
#include "reports/visit_reports.h"

namespace quarvex {

namespace {

// A null member pointer means the row has no register: the hours entry then shows its fixedCount,
// kHourCount.
int32_t kindCount(const EngineState& state, const ReportRow& row) {
    return row.statistic ? state.*row.statistic : row.fixedCount;
}

}  // namespace

void formatReportKind(const EngineState& state, int reportNumber, char* out, size_t size) {
    const ReportRow& row = reportRow(reportNumber);
    switch (row.shape) {
        case ReportShape::General:
        case ReportShape::Visits: std::snprintf(out, size, "%s", row.entry); return;
        case ReportShape::FilterList: std::snprintf(out, size, "%s (%s)", row.entry, state.filterOn ? "ON" : "OFF"); return;
        case ReportShape::Listed:
        case ReportShape::Ranked: std::snprintf(out, size, "%s\t%d", row.entry, kindCount(state, row)); return;
    }
}

void formatReportTitle(int reportNumber, const char* restriction, char* out, size_t size) {
    const ReportRow& row = reportRow(reportNumber);
    // Only titles of these two sub-kinds hold a %s. Countries narrows a report too, but its title
    // is plain text and must not be used as a format with an argument.
    if (row.subKinds == SubKinds::FileTypes || row.subKinds == SubKinds::DomainGroups)
        std::snprintf(out, size, row.title, restriction);
    else std::snprintf(out, size, "%s", row.title);
}

std::string reportHeading(int reportNumber, const char* restriction) {
    const ReportRow& row = reportRow(reportNumber);
    if (row.shape == ReportShape::Visits) return row.title;
    std::string heading = row.entry;
    if (row.subKinds != SubKinds::None && std::string_view(restriction) != "*") heading += std::string(" of type ") + restriction;
    return heading;
}

// Visit reports count visits even when countBytes is set: "entries" gives "visits" where "files"
// gives "bytes". A history is in hits under either setting.
const char* countUnit(const EngineState& state, std::string_view report) {
    if (report == "history") return "hits";
    for (const ReportRow& row : kReports)
        if (row.shape == ReportShape::Visits && report == row.name) return "visits";
    return state.countBytes ? "bytes" : "hits";
}

std::string historyHeading(const std::string& base, const std::string* second) {
    return "History of " + base + (second ? " and " + *second : std::string());
}

std::string trackingHeading(const std::string& item) { return "Tracking of " + item; }

std::string historyTitle(const std::string& base, const std::string* second) {
    if (second) return "History for ... " + base + " ... and ... " + *second;
    return "History for ... " + base + " ";
}

std::string trackingTitle(const std::string& item) { return "Tracking for ... " + item + " "; }

void runReportCommand(EngineState& state, int reportNumber, const char* fileTypeRestriction,
                      const char* domainRestriction) {
    // Unlike reportRow, which falls back to the general report, an unknown number runs nothing
    // here.
    if (!isReportNumber(reportNumber)) return;
    const ReportRow& row = kReports[reportNumber];
    switch (row.shape) {
        case ReportShape::General: showGeneralStatistics(state); return;
        case ReportShape::FilterList: showFilterList(state, static_cast<SortMode>(state.sortMode)); return;
        // Days and hours ignore the view's sort mode and both restrictions.
        case ReportShape::Listed: showSummary(state, row.kind, false, kLabelsLeft, kSortByCount, "*"); return;
        case ReportShape::Visits:
        case ReportShape::Ranked: break;
    }
    // Only host names have labels to reverse; any other report sorts by name instead.
    const SortMode chosen = static_cast<SortMode>(state.sortMode);
    // With kSortByReversedName chosen, files are sorted by kSortByName, while visitors keep the
    // mode and so get kLabelsRight below.
    const SortMode sortMode = (!row.reversible && chosen == kSortByReversedName) ? kSortByName : chosen;
    if (row.shape == ReportShape::Visits) {
        showVisitReport(state, row.visits, sortMode);
        return;
    }
    const SummaryLayout layout = sortMode == kSortByReversedName ? kLabelsRight : kLabelsLeft;
    const char* subKind = "*";
    if (row.subKinds == SubKinds::FileTypes) subKind = fileTypeRestriction;
    // Countries has no restriction of its own: the numeric visitors are narrowed by the domain
    // restriction.
    if (row.subKinds == SubKinds::DomainGroups || row.subKinds == SubKinds::Countries) subKind = domainRestriction;
    if (row.columns == CountColumns::HitsVisitorsBytes) {
        showSites(state, layout, sortMode);
        return;
    }
    // A null restriction counts as "*", so a caller without a chosen sub-kind gets the whole
    // report.
    showSummary(state, row.kind, true, layout, sortMode, subKind ? subKind : "*");
    if (isAgentKind(row.kind)) writeAgentNotes(state, row.kind);
    if (row.kind == kSearch || row.kind == kKeyword) writeSearchNote(state);
}

}  // namespace quarvex
