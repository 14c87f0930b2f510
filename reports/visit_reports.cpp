/*
 * Turns the visits counted in state.visits into report lines for the reader and matching items for
 * state.sink. showVisitReport makes sure the visits exist, then hands over to one writer per
 * report. The day, month and activity writers borrow state.itemList as their working list, so
 * nothing else may refill it between their collecting and writing passes. They first gather all
 * rows, since bars are scaled to the largest value, then write heading, rows and total. The entry
 * and exit pages go through showSummary instead, with visit counts in place of hits. visitTotals
 * gives the bare sums without writing anything.
 */
#include "reports/visit_reports.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/base/saturating.h"
#include "output/report_sink.h"
#include "reports/bar_length.h"
#include "reports/item_kinds.h"
#include "reports/number_format.h"
#include "reports/period.h"
#include "reports/reference_tables.h"
#include "reports/visits.h"

namespace quarvex {

namespace {

// What the rows of visits per day and per month count.
struct Tally {
    // The zero start matters: showMonths creates a tally on first use of its month and adds to it
    // at once. addDate leaves `days` alone, so the callers set it.
    int64_t days = 0, visits = 0, visitors = 0, pages = 0, hits = 0, bytes = 0;
};

// Adds a date's visits; `visitors` are those of the date or of its month.
void addDate(Tally& tally, const DateVisits* date, int64_t DateVisits::*visitors) {
    // A date without visits adds nothing, but its row or its day in the month still stands.
    if (date == nullptr) return;
    tally.visits += date->visits;
    // The member pointer picks the count to add. Summing the daily visitors over a month would
    // count someone who came on two days twice, so the month rows pass monthVisitors instead.
    tally.visitors += date->*visitors;
    tally.pages += date->pages;
    tally.hits += date->hits;
    // The byte sum stops at the limit of its type instead of wrapping round.
    tally.bytes = saturatedSum(tally.bytes, date->bytes);
}

// The line so far, then a count right-aligned in `width`.
void appendCount(std::string& line, int64_t value, int width) {
    line += ' ';
    line += formatCount(value, width);
}

void appendBar(std::string& line, int64_t count, int64_t largest) {
    line += "  |";
    // Copies the first characters of kSummaryBar, which must therefore be at least as long as the
    // longest bar barLength can return.
    line.append(kSummaryBar, static_cast<size_t>(barLength(count, largest)));
}

void writeText(EngineState& state, const std::string& line) { addLine(state, line.c_str()); }

// Closes a report: `shown` rows out of `listed`, with `visits` summed by the caller. The line
// starts with "Top" only when rows were left out, so 10 of 250 visitors reads "Top 10 visitors",
// while the item carries both numbers.
void writeTotal(EngineState& state, int32_t shown, int32_t listed, const char* what, int64_t visits) {
    char line[kSmallBufferSize];
    const bool cut = shown < listed;
    std::snprintf(line, sizeof line, " %s%d %s, %s visits, filter is %s.", cut ? "Top " : "", static_cast<int>(shown),
                  what, formatGrouped(visits), state.filterOn ? "on" : "off");
    addLine(state, " ");
    addLine(state, line);
    const ItemField fields[] = {numberField("items", shown), numberField("listed", listed), numberField("count", visits)};
    state.sink->addItem({"total", fields, static_cast<int>(std::size(fields)), true});
    addLine(state, " ");
    // The line buffer is shared by the reports, so the text of the last row is not left behind in
    // it.
    state.lineBuffer[0] = 0;
}

// Headings and rows both use this width; changing it in one place only would shift the columns.
constexpr int kCountWidth = kHitsWidth;

// The order and widths must match writeTallyHeading. appendCount puts one blank before each
// number, as the heading's format does.
void appendTallyCounts(std::string& line, const Tally& tally) {
    appendCount(line, tally.visits, kCountWidth);
    appendCount(line, tally.visitors, kCountWidth);
    appendCount(line, tally.pages, kCountWidth);
    appendCount(line, tally.hits, kCountWidth);
    appendCount(line, tally.bytes, kGroupedWidth);
}

// A day's or month's tally: its ISO name, the report's name of it beside, then the counts.
void addTallyItem(EngineState& state, const char* kind, const std::string& name, const char* display,
                  const ItemField& label, const Tally& tally) {
    // The array lives on the stack and the name may be a caller's temporary, so both hold only
    // until addItem returns.
    const ItemField fields[] = {textField("name", name.c_str()), textField("display", display), label,
                                numberField("days", tally.days),    numberField("visits", tally.visits),
                                numberField("visitors", tally.visitors), numberField("pages", tally.pages),
                                numberField("hits", tally.hits),    numberField("bytes", tally.bytes)};
    state.sink->addItem({kind, fields, static_cast<int>(std::size(fields)), false});
}

// The heading of the tally columns after a first column of `width`.
void writeTallyHeading(EngineState& state, const char* first, int width) {
    char line[kSmallBufferSize];
    // The first column is one blank plus `width` characters. A day fills 14 with 11 for the date
    // and 3 for the weekday; a month fills 14 with 8 for Mon/yyyy, a blank and 5 for the days.
    std::snprintf(line, sizeof line, " %-*s %*s %*s %*s %*s %*s", width, first, kCountWidth, "Visits", kCountWidth,
                  "Visitors", kCountWidth, "Pages", kCountWidth, "Hits", kGroupedWidth, "Bytes");
    addLine(state, line);
}

// Gives 0 for an empty list or when no row has visits.
int64_t largestVisits(const std::vector<Tally>& tallies) {
    int64_t largest = 0;
    for (const Tally& tally : tallies) largest = std::max(largest, tally.visits);
    return largest;
}

// Visits per day, in the order and with the days of the days report.
void showVisitDays(EngineState& state) {
    // Leaves the dates in the item list in symbol order; both loops below read them from there by
    // the same index as `rows`. After the item-limit message n is 0, and the heading and a zero
    // total are still written.
    const int32_t n = collectAll(state, kDate);
    std::vector<Tally> rows(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        // Each row is one of the days the months report counts.
        rows[i].days = 1;
        addDate(rows[i], visitsOfDate(state.visits, state.itemList.symbols[i]), &DateVisits::visitors);
    }
    const int64_t largest = largestVisits(rows);
    constexpr int kDayWidth = 14;  // dd/Mon/yyyy and the weekday letter
    addLine(state, " ");
    writeTallyHeading(state, "Day", kDayWidth);
    int64_t total = 0;
    for (int32_t i = 0; i < n; ++i) {
        const Symbol& date = symbolAt(state, state.itemList.symbols[i]);
        // Three blanks stand in for an unknown weekday, so that the counts keep their columns.
        const char* weekday = weekdayLabel(date.link);
        std::string line = std::string(" ") + date.name + (weekday ? weekday : "   ");
        appendTallyCounts(line, rows[i]);
        appendBar(line, rows[i].visits, largest);
        writeText(state, line);
        addTallyItem(state, kReports[kVisitDaysReport].itemKind, machineName(kDate, date.name), date.name,
                     textField("label", weekdayName(date.link)), rows[i]);
        total += rows[i].visits;
    }
    writeTotal(state, n, n, "days", total);
}

// Days, visits, visitors, pages, hits and bytes per calendar month, in calendar order.
void showMonths(EngineState& state) {
    // The key is year * 12 + month counted from 0, so March 2024 is 2024 * 12 + 2 = 24290. The
    // ordered map thus yields calendar order whatever the order of the dates in the item list.
    std::map<int32_t, Tally> byMonth;
    const int32_t days = collectAll(state, kDate);
    for (int32_t i = 0; i < days; ++i) {
        const int32_t date = state.itemList.symbols[i];
        const int32_t month = logDateMonth(symbolAt(state, date).name);
        // A date whose name gives no month appears in no row and is missing from the total as
        // well.
        if (month == kNoDay) continue;
        Tally& tally = byMonth[month];
        // Counted before the visits are looked up, so a day without visits is still one of the
        // month's days.
        tally.days += 1;
        addDate(tally, visitsOfDate(state.visits, date), &DateVisits::monthVisitors);
    }
    std::vector<Tally> rows;
    for (const auto& [month, tally] : byMonth) rows.push_back(tally);
    const int64_t largest = largestVisits(rows);
    constexpr int kMonthWidth = 14;  // Mon/yyyy and the days
    constexpr size_t kMonthNameSize = 24;  // Mon/yyyy for any year an int holds
    static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    addLine(state, " ");
    writeTallyHeading(state, "Month     Days", kMonthWidth);
    int64_t total = 0;
    for (const auto& [month, tally] : byMonth) {
        char name[kMonthNameSize];
        // Each name takes three letters of the table: for 24290 the remainder 2 gives offset 6,
        // "Mar", and the quotient is the year 2024.
        std::snprintf(name, sizeof name, "%.3s/%04d", kMonths + 3 * (month % 12), static_cast<int>(month / 12));
        char first[kSmallBufferSize];
        std::snprintf(first, sizeof first, " %s %5lld", name, static_cast<long long>(tally.days));
        std::string line = first;
        appendTallyCounts(line, tally);
        appendBar(line, tally.visits, largest);
        writeText(state, line);
        char iso[kMonthNameSize];
        // Months count from 0 in the key but from 1 in the ISO name, so 24290 becomes 2024-03.
        std::snprintf(iso, sizeof iso, "%04d-%02d", static_cast<int>(month / 12), static_cast<int>(month % 12 + 1));
        addTallyItem(state, kReports[kMonthsReport].itemKind, iso, name, absentField("label"), tally);
        total += tally.visits;
    }
    const auto months = static_cast<int32_t>(byMonth.size());
    writeTotal(state, months, months, "months", total);
}

// The visits that began (or ended) at each page, ranked as the web files are.
void showPages(EngineState& state, bool entries, SortMode sortMode) {
    const std::vector<int32_t>& visits = entries ? state.visits.counts.entries : state.visits.counts.exits;
    // A copy widened to 64 bits with one entry per symbol, as SummaryCounts holds a reference to
    // such a list. It must live until showSummary returns.
    std::vector<int64_t> bySymbol(static_cast<size_t>(state.symbols.symbolCount), 0);
    // The visit counts may be shorter than the symbol table; the smaller size bounds the copy and
    // the remaining symbols keep 0.
    std::copy_n(visits.begin(), std::min(visits.size(), bySymbol.size()), bySymbol.begin());
    const SummaryCounts counts{bySymbol, "visits"};
    // Sorting by reversed labels is meant for visitors and domains, so pages fall back to sorting
    // by name. showSummary is left to write the whole report, so writeTotal is not called here.
    showSummary(state, kFile, true, kLabelsLeft, sortMode == kSortByReversedName ? kSortByName : sortMode, "*",
                &counts);
}

// N is deduced from both the class table and the counts, so a table with a different number of
// classes does not compile. `lengths` only selects the item kind.
template <size_t N>
void showClasses(EngineState& state, const VisitClass (&classes)[N], const std::array<int64_t, N>& counts,
                 bool lengths) {
    const int64_t total = state.visits.counts.visits;
    const int64_t largest = *std::max_element(counts.begin(), counts.end());
    addLine(state, " ");
    for (size_t c = 0; c < N; ++c) {
        // Tenths of a percent, rounded down: 1 visit of 3 gives 333, written as 33.3 %, so the
        // shares may add up to less than 100. Without visits the share is 0 and the division is
        // avoided.
        const int64_t tenths = total == 0 ? 0 : counts[c] * 1000 / total;
        char line[kSmallBufferSize];
        std::snprintf(line, sizeof line, " %-14s", classes[c].label);
        std::string text = line;
        appendCount(text, counts[c], kCountWidth);
        std::snprintf(line, sizeof line, "  %3lld.%lld %%", static_cast<long long>(tenths / 10),
                      static_cast<long long>(tenths % 10));
        text += line;
        appendBar(text, counts[c], largest);
        writeText(state, text);
        const ItemField fields[] = {textField("name", classes[c].label), numberField("visits", counts[c]),
                                    numberField("per_mille", tenths)};
        state.sink->addItem({kReports[lengths ? kVisitLengthReport : kVisitPagesReport].itemKind, fields, static_cast<int>(std::size(fields)),
                             false});
    }
    // The total is the overall number of visits, not a sum over the rows.
    writeTotal(state, static_cast<int32_t>(N), static_cast<int32_t>(N), "classes", total);
}

// By client, its index in the visitors' activity.
std::vector<int32_t> activityIndex(const EngineState& state) {
    // Sorting moves the symbols in the item list but not the activities, so this index leads from
    // a symbol back to its activity. Symbols without activity hold -1 and must not be used as an
    // index.
    std::vector<int32_t> ofClient(static_cast<size_t>(state.symbols.symbolCount), -1);
    const std::vector<Activity>& found = state.visits.activity;
    for (size_t a = 0; a < found.size(); ++a) ofClient[static_cast<size_t>(found[a].client)] = static_cast<int32_t>(a);
    return ofClient;
}

int64_t momentOf(const EngineState& state, int32_t date, int32_t seconds) {
    const int32_t day = logDateDay(symbolAt(state, date).name);
    // The day is widened before multiplying, because from day 24,856 on the seconds no longer fit
    // 32 bits. A date that cannot be read counts as day 0, leaving just the time of day.
    return (day == kNoDay ? 0 : int64_t{day} * kSecondsPerDay) + seconds;
}

// Thousandths of a page per hit.
int64_t pagesPerHit(const Activity& activity) {
    // 3 pages in 8 hits give 375, later written as 0.375; a visitor without hits gets 0.
    return activity.hits == 0 ? 0 : activity.pages * 1000 / activity.hits;
}

// The value a visitor is ranked by, which also sets the length of the bar. The bar therefore
// measures the chosen order and not always the visits; the default follows the hits or bytes
// setting.
int64_t activityKey(const EngineState& state, const Activity& activity) {
    switch (state.activityOrder) {
        case kActivityByVisits: return activity.visits;
        case kActivityByPages: return activity.pages;
        case kActivityByHits: return activity.hits;
        case kActivityByBytes: return activity.bytes;
        case kActivityByFirst: return momentOf(state, activity.firstDate, activity.firstSeconds);
        case kActivityByLast: return momentOf(state, activity.lastDate, activity.lastSeconds);
        case kActivityByPagesPerHit: return pagesPerHit(activity);
        default: return state.countBytes ? activity.bytes : activity.hits;
    }
}

constexpr int kAccessWidth = 20;  // dd/Mon/yyyy hh:mm:ss

// Widths and gaps must match writeActivity: one blank before each count, two before the access and
// pages columns. "Pages/hit" has nine characters, as has a number from thousandths.
void writeActivityHeading(EngineState& state, int width) {
    char line[kSmallBufferSize];
    std::snprintf(line, sizeof line, " %-*s %*s %*s %*s %*s  %-*s  %-*s  %s", width, "Visitor", kCountWidth, "Visits",
                  kCountWidth, "Pages", kCountWidth, "Hits", kGroupedWidth, "Bytes", kAccessWidth, "First access",
                  kAccessWidth, "Last access", "Pages/hit");
    addLine(state, line);
}

// Writes a line into the line buffer piece by piece: a long list of visitors
// is written without a format to interpret for each of its lines.
class LineBuilder {
public:
    // `size` must be at least 1, as the terminator is written at once.
    LineBuilder(char* buffer, size_t size) : start_(buffer), at_(buffer), size_(size) { *at_ = 0; }
    void put(const char* piece, size_t length) {
        // One byte stays reserved for the terminator, so text that does not fit is cut silently
        // and the buffer remains a valid string after each piece. With size 8 and 5 characters
        // written, 2 more fit.
        const size_t room = size_ - 1 - static_cast<size_t>(at_ - start_);
        length = std::min(length, room);
        std::memcpy(at_, piece, length);
        at_ += length;
        *at_ = 0;
    }
    void put(const char* piece) { put(piece, std::strlen(piece)); }
    // A count of zero or less writes nothing; label relies on this when the name is wider than its
    // column.
    void blanks(int count) {
        for (int i = 0; i < count; ++i) put(" ", 1);
    }
    // `name` cut at `cut` characters and filled with blanks to `width`, on the left or the right.
    void label(const char* name, int width, int cut, bool right) {
        // `cut` must not be negative, since it would turn into a huge unsigned limit here.
        const int length = static_cast<int>(std::min(std::strlen(name), static_cast<size_t>(cut)));
        if (right) blanks(width - length);
        put(name, static_cast<size_t>(length));
        if (!right) blanks(width - length);
    }
    void count(int64_t value, int width) {
        put(" ", 1);
        put(formatCount(value, width));
    }
    void twoDigits(int value) {
        // Keeps the last two digits: 7 gives 07.
        const char digits[] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
        put(digits, 2);
    }
    // dd/Mon/yyyy hh:mm:ss
    void access(const char* date, int32_t seconds) {
        put(date);
        put(" ", 1);
        // 45296 seconds come out as 12:34:56.
        twoDigits(seconds / 3600);
        put(":", 1);
        twoDigits(seconds / 60 % 60);
        put(":", 1);
        twoDigits(seconds % 60);
    }
    void thousandths(int64_t value) {
        char number[kSmallBufferSize];
        // The fraction is padded with zeros, so 1005 reads 1.005 and not 1.5.
        std::snprintf(number, sizeof number, "%5lld.%03lld", static_cast<long long>(value / 1000),
                      static_cast<long long>(value % 1000));
        put(number);
    }

private:
    char* start_;
    char* at_;
    size_t size_;
};

// dd/Mon/yyyy hh:mm:ss of a date and a time of day.
struct AccessText {
    char text[kSmallBufferSize];
    AccessText(const EngineState& state, int32_t date, int32_t seconds) {
        // The temporary builder writes straight into `text`, which stays terminated when the
        // builder is gone. Having the text on its own lets writeActivity pad it to the column
        // width.
        LineBuilder(text, sizeof text).access(symbolAt(state, date).name, seconds);
    }
};

void writeActivity(EngineState& state, const Activity& activity, int width, int64_t key, int64_t largest,
                   SummaryLayout layout) {
    const char* name = symbolAt(state, activity.client).name;
    // The lower bound keeps the cut valid for label, the upper one below the small buffer size
    // whatever the setting holds.
    const int cut = std::clamp<int>(state.widthSetting, 0, kSmallBufferSize - 1);
    const AccessText first(state, activity.firstDate, activity.firstSeconds);
    const AccessText last(state, activity.lastDate, activity.lastSeconds);
    LineBuilder line(state.lineBuffer, kMessageSize);
    line.put(" ", 1);
    line.label(name, width, cut, layout == kLabelsRight);
    line.count(activity.visits, kCountWidth);
    line.count(activity.pages, kCountWidth);
    line.count(activity.hits, kCountWidth);
    line.count(activity.bytes, kGroupedWidth);
    for (const AccessText* access : {&first, &last}) {
        line.put("  ", 2);
        line.label(access->text, kAccessWidth, kAccessWidth, false);
    }
    line.put("  ", 2);
    line.thousandths(pagesPerHit(activity));
    line.put("  |", 3);
    line.put(kSummaryBar, static_cast<size_t>(barLength(key, largest)));
    // As in the summaries, a name cut at the width is named by its tag.
    if (static_cast<int>(std::strlen(name)) > cut) state.sink->addTaggedLine(state.lineBuffer, activity.client);
    else addLine(state, state.lineBuffer);
    // Kept in named strings because the item fields below take their character pointers.
    const std::string firstTime = machineDateTime(symbolAt(state, activity.firstDate).name, activity.firstSeconds);
    const std::string lastTime = machineDateTime(symbolAt(state, activity.lastDate).name, activity.lastSeconds);
    // The item carries the full name even when the line shows it cut.
    const ItemField fields[] = {textField("name", name),
                                numberField("visits", activity.visits),
                                numberField("pages", activity.pages),
                                numberField("hits", activity.hits),
                                numberField("bytes", activity.bytes),
                                textField("first", firstTime.c_str()),
                                textField("last", lastTime.c_str())};
    state.sink->addItem({kReports[kActivityReport].itemKind, fields, static_cast<int>(std::size(fields)), false});
}

void showActivity(EngineState& state, SortMode sortMode) {
    const std::vector<int32_t> ofClient = activityIndex(state);
    const std::vector<Activity>& found = state.visits.activity;
    fitItemList(state);
    int32_t n = 0;
    for (const Activity& activity : found) {
        // Visitors beyond the list's capacity are neither ranked nor included in the listed number
        // of the total.
        if (n >= state.itemList.capacity) break;
        const int32_t s = activity.client;
        storeItem(state, n++, s, activityKey(state, activity),
                  sortMode == kSortByReversedName ? reversedSortName(state, s) : symbolAt(state, s).name);
    }
    orderItems(state, n, sortMode);
    // A top setting of 0 shows all visitors. Column width and largest key are then taken from the
    // shown rows, so one left out neither widens the column nor shortens the bars.
    const int32_t shown = state.topSetting != 0 ? std::min<int32_t>(n, state.topSetting) : n;
    const int width = columnWidth(state, shown);
    const int64_t largest = largestCount(state, shown);
    const SummaryLayout layout = sortMode == kSortByReversedName ? kLabelsRight : kLabelsLeft;
    addLine(state, " ");
    writeActivityHeading(state, width);
    int64_t visits = 0;
    const int32_t* symbols = state.itemList.symbols.get();
    const auto ahead = static_cast<int32_t>(kFetchAhead);
    const auto activityOf = [&](int32_t i) -> const Activity& {
        return found[static_cast<size_t>(ofClient[static_cast<size_t>(symbols[i])])];
    };
    for (int32_t i = 0; i < shown; ++i) {
        // As the summaries do: the entries twice the distance ahead, the names at the distance.
        if (i + 2 * ahead < shown) {
            fetchAhead(&symbolAt(state, symbols[i + 2 * ahead]));
            fetchAhead(&ofClient[static_cast<size_t>(symbols[i + 2 * ahead])]);
        }
        if (i + ahead < shown) {
            fetchAhead(symbolAt(state, symbols[i + ahead]).name);
            fetchAhead(&activityOf(i + ahead));
        }
        const Activity& activity = activityOf(i);
        writeActivity(state, activity, width, state.itemList.keys[i], largest, layout);
        // Sums the shown rows alone, so under a top setting the total covers just those.
        visits += activity.visits;
    }
    writeTotal(state, shown, n, "visitors", visits);
}

}  // namespace

// The counts are copied whether or not the visits could be made, so a caller must look at `made`
// before using them. ensureVisits has to run before the counts are read.
VisitTotals visitTotals(EngineState& state) {
    VisitTotals totals;
    totals.made = ensureVisits(state);
    const VisitCounts& counts = state.visits.counts;
    totals.visits = counts.visits;
    totals.pages = counts.pages;
    totals.seconds = counts.seconds;
    totals.onePage = counts.onePage;
    return totals;
}

// When the visits cannot be made, the message is the sole output. The sort mode matters to the
// page and activity reports; the others have a fixed order.
void showVisitReport(EngineState& state, VisitReport report, SortMode sortMode) {
    if (!ensureVisits(state)) {
        addLine(state, kNoVisitMemory);
        return;
    }
    switch (report) {
        case VisitReport::Days: showVisitDays(state); return;
        case VisitReport::EntryPages: showPages(state, true, sortMode); return;
        case VisitReport::ExitPages: showPages(state, false, sortMode); return;
        case VisitReport::Lengths: showClasses(state, kLengthClasses, state.visits.counts.lengths, true); return;
        case VisitReport::PageCounts:
            showClasses(state, kPageClasses, state.visits.counts.pageCounts, false);
            return;
        case VisitReport::Activity: showActivity(state, sortMode); return;
        case VisitReport::Months: showMonths(state); return;
        case VisitReport::None: return;
    }
}

}  // namespace quarvex
