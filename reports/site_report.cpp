/*
 * Writes the sites report by joining two sources: the ranked item list, which sets the order, the
 * bars and the total, and the site counts, which fill the three number columns. showSites makes
 * sure of the counts first, then collects and ranks the items, and measures the columns over the
 * shown rows before it writes any line. Each row goes out twice, as a text line and as a
 * structured item with the raw numbers.
 */
#include "reports/site_report.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/saturating.h"
#include "output/report_sink.h"
#include "reports/bar_length.h"
#include "reports/engine_state.h"
#include "reports/item_kinds.h"
#include "reports/number_format.h"
#include "reports/site_counts.h"

namespace quarvex {

namespace {

// The columns' widths: each at least its heading's, wider for a larger count.
struct SiteWidths {
    int hits = kHitsWidth, visitors = kHitsWidth, bytes = kGroupedWidth;
};

// A site without counts gets zeros, so its row still appears with its columns filled.
SiteCount countsAt(const EngineState& state, int32_t i) {
    const SiteCount* counts = countsOfSite(state.siteCounts, state.itemList.symbols[i]);
    return counts ? *counts : SiteCount{};
}

// Measures only the first `shown` entries, so a large count below the cut does not widen a column.
SiteWidths widthsOf(const EngineState& state, int32_t shown) {
    int64_t hits = 0, visitors = 0, bytes = 0;
    for (int32_t i = 0; i < shown; ++i) {
        const SiteCount counts = countsAt(state, i);
        hits = std::max(hits, counts.hits);
        visitors = std::max(visitors, counts.visitors);
        bytes = std::max(bytes, counts.bytes);
    }
    return {countColumnWidth(kHitsWidth, hits), countColumnWidth(kHitsWidth, visitors),
            countColumnWidth(kGroupedWidth, bytes)};
}

void writeHeading(EngineState& state, int width, const SiteWidths& widths) {
    std::snprintf(state.lineBuffer, kLineBufferSize, " %-*s %*s %*s %*s", width, "Site", widths.hits, "Hits",
                  widths.visitors, "Visitors", widths.bytes, "Bytes");
    addLine(state, state.lineBuffer);
}

// The counts of a line: each in its column, one blank before the next.
std::string countsText(const SiteCount& counts, const SiteWidths& widths) {
    std::string text = formatCount(counts.hits, widths.hits);
    text += ' ';
    text += formatCount(counts.visitors, widths.visitors);
    text += ' ';
    text += formatCount(counts.bytes, widths.bytes);
    return text;
}

}  // namespace

void showSites(EngineState& state, SummaryLayout layout, SortMode sortMode) {
    if (!ensureSiteCounts(state)) {
        addLine(state, kNoSiteMemory);
        return;
    }
    const int32_t n = collectRanked(state, kSite, "*", sortMode);
    // A top setting of 0 means no limit. With a setting of 10 and 25 sites, 10 rows are shown and
    // the total line begins with \"Top 10 items\"; with 10 sites or fewer, \"Top\" is left out.
    const int32_t shown = state.topSetting != 0 ? std::min<int32_t>(n, state.topSetting) : n;
    const int width = columnWidth(state, shown);
    const int64_t largest = largestCount(state, shown);
    const SiteWidths widths = widthsOf(state, shown);
    addLine(state, " ");
    if (shown > 0) writeHeading(state, width, widths);
    int64_t total = 0;
    for (int32_t i = 0; i < shown; ++i) {
        const int32_t s = state.itemList.symbols[i];
        const int64_t key = state.itemList.keys[i];
        const SiteCount counts = countsAt(state, i);
        // The total adds the ranking keys of the shown rows only, in bytes or hits as the reports
        // count, and stops at the limit instead of overflowing.
        total = saturatedSum(total, key);
        // The temporary string lives until the call returns, so the pointer from c_str stays valid
        // for writeItemLine.
        writeItemLine(state, s, countsText(counts, widths).c_str(), barLength(key, largest), width, layout);
        addSymbolItem(*state.sink, symbolAt(state, s),
                      {numberField("hits", counts.hits), numberField("visitors", counts.visitors),
                       numberField("bytes", counts.bytes)});
    }
    writeRankedTotal(state, shown, n, total, state.countBytes ? "bytes" : "hits");
}

}  // namespace quarvex
