/*
 * Writes the general statistics as text lines and, beside them, as structured "figure" items with
 * a key, a raw value and a wording. showGeneralStatistics runs through the sections in order and
 * passes one column width down to the helpers, which format in the shared state.lineBuffer. The
 * wording of most figures is cut out of the line's own printf format, so changing a format also
 * changes what the structured outputs say. Most values are read ready-made from the state; the
 * visits, the clamped sizes and the hidden robot records are totalled while the report is written.
 */
#include "reports/general_statistics.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/actions/address_country.h"
#include "engine/filter_list/filter_file.h"
#include "engine/tables/symbol_table.h"
#include "output/report_sink.h"
#include "reports/number_format.h"
#include "reports/sites.h"
#include "reports/visit_reports.h"

namespace quarvex {

namespace {

constexpr const char* kRule = " ___________________________________________________________";

// `format` must hold exactly one %s, as `text` is the only argument. A line too long for the
// buffer is cut.
void writeLine(EngineState& state, const char* format, const char* text) {
    std::snprintf(state.lineBuffer, kLineBufferSize, format, text);
    addLine(state, state.lineBuffer);
}

// A figure's name and unit as a reader sees them.
struct FigureWords {
    std::string name, unit;
};

// Returns a view into the caller's text, so that text must outlive the result. Stars are taken off
// the end only, where the formats put the filter's mark.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '*')) text.remove_suffix(1);
    return text;
}

// The words of a figure's line format " Name:   %s unit * ": the name before
// the colon, the unit after the value without the filter's mark or brackets.
FigureWords figureWords(const char* format) {
    // This reads the format itself, not the printed line, so the value's width and content have no
    // influence. " No. of hits:            %s * " gives the name "No. of hits" and an empty unit.
    const std::string_view line(format);
    const size_t value = line.find("%s");
    std::string_view unit = value == std::string_view::npos ? "" : trimmed(line.substr(value + 2));
    // "(min:s)" becomes "min:s". The size test keeps a single character from being taken for a
    // pair of brackets.
    if (unit.size() > 1 && unit.front() == '(' && unit.back() == ')') unit = unit.substr(1, unit.size() - 2);
    FigureWords words{std::string(trimmed(line.substr(0, line.find(':')))), std::string(unit)};
    // The format writes a per cent sign as "%%" for printf; a reader should see one.
    if (const size_t percent = words.unit.find("%%"); percent != std::string::npos) words.unit.erase(percent, 1);
    return words;
}

// The structured form of a figure: its key, its value and its words.
void addFigure(EngineState& state, const char* key, const ItemField& value, const FigureWords& words) {
    // The item only points to `fields` and to the strings in `words`, which may be gone once this
    // call returns. A sink that keeps items has to copy them, as storedItem does.
    const ItemField fields[] = {textField("name", key), value};
    state.sink->addItem({"figure", fields, static_cast<int>(std::size(fields)), false, words.name.c_str(),
                         words.unit.c_str()});
}

void writeText(EngineState& state, const char* key, const char* format, const char* text) {
    writeLine(state, format, text);
    addFigure(state, key, textField("value", text), figureWords(format));
}

// A line whose one number is in the grouped form, in the report's number column.
void writeNumber(EngineState& state, const char* key, const char* format, int64_t value, int width) {
    // The line gets the grouped and padded form, the item the plain number, so machine-readable
    // outputs have no separators to undo.
    writeLine(state, format, formatCount(value, width));
    addFigure(state, key, numberField("value", value), figureWords(format));
}

// The own site's name without its scheme, whatever it is ("http://",
// "https://", "news:"); a name without one is shown whole. A scheme is a
// letter, then letters, digits, "+" and "-", then ":".
const char* ownSiteName(const EngineState& state) {
    const char* name = symbolAt(state, state.ownSiteSource).name;
    const char* p = name;
    if (!std::isalpha(static_cast<unsigned char>(*p))) return name;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-') ++p;
    if (*p != ':') return name;
    ++p;
    return std::strncmp(p, "//", 2) == 0 ? p + 2 : p;
}

// The period the counts below cover: from its first second up to, not including, its end.
void writePeriod(EngineState& state) {
    const std::string from = periodBoundText(state.period.from);
    const std::string to = periodBoundText(state.period.to);
    std::snprintf(state.lineBuffer, kLineBufferSize, " Period:       %s to %s ", from.c_str(), to.c_str());
    addLine(state, state.lineBuffer);
    // One line shows both bounds, but a figure has a single value, so the period becomes two items
    // with their words given by hand.
    addFigure(state, "period_from", textField("value", from.c_str()), {"Period from", ""});
    addFigure(state, "period_to", textField("value", to.c_str()), {"Period to", ""});
}

// The chosen sites, with commas.
std::string chosenSitesText(const EngineState& state) {
    std::string text;
    for (const std::string& name : chosenSiteNames(state)) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// A row of the table below: the counter is named by a pointer to member, so one loop can write
// them all. A counter listed here has to be an int32_t.
struct FilteredFigure {
    const char* key;
    const char* format;
    int32_t EngineState::*value;
};

// The order here is the order of the lines in the report.
constexpr FilteredFigure kFilteredFigures[] = {
    {"clients", " No. unique clients:     %s * ", &EngineState::statClients},
    {"domains", " No. unique domains:     %s * ", &EngineState::statDomains},
    {"addresses", " No. IP addresses:       %s * ", &EngineState::statAddresses},
    {"countries", " No. countries:          %s * ", &EngineState::statCountries},
    {"referring_sites", " No. referring sites:    %s * ", &EngineState::statSources},
    {"user_names", " No. user names:         %s * ", &EngineState::statUsers},
    {"files", " No. files accessed:     %s * ", &EngineState::statFiles},
};

// Hundredths of a second the load took; a load too fast to measure counts as
// one hundredth, so that the byte rate has a divisor.
int64_t loadTime(EngineState& state) {
    // Widened to 64 bits before the multiplication, so a long load cannot overflow.
    int64_t hundredths = int64_t{state.loadSeconds} * 100 + state.loadHundredths;
    if (hundredths == 0) {
        // Written back to the state so that the loading time printed later shows .01 and agrees
        // with the divisor used for the rate.
        state.loadHundredths = 1;
        hundredths = 1;
    }
    return hundredths;
}


// Records whose size was beyond the 64-bit range and counted as its largest value.
int64_t clampedSizeRecords(const EngineState& state) {
    // Counts records, not symbols: each clamped size adds the number of records that carry it.
    int64_t records = 0;
    for (int32_t n = kGrammarSymbols; n < state.symbols.symbolCount; ++n) {
        const Symbol& symbol = symbolAt(state, n);
        // A negative link is an index into wideSizes: -1 means entry 0, -2 entry 1. It is widened
        // before the sign changes because the lowest 32-bit value has no positive counterpart.
        if (symbol.kind == kSize && symbol.link < 0 &&
            state.symbols.wideSizes[static_cast<size_t>(-static_cast<int64_t>(symbol.link) - 1)].clamped)
            records += magnitude(symbol.count);
    }
    return records;
}

// The database that placed the numeric visitors, its date, and a hint when
// it is older than a year (addresses move between countries).
void writeAddressDatabase(EngineState& state) {
    if (!placesAddresses(state)) return;
    const GeoLocator& locator = state.addressCountries.locator;
    const std::time_t built = static_cast<std::time_t>(locator.builtAt());
    // This text stays when the database gives no build time or the time cannot be converted.
    char date[16] = "of no date";
    std::tm parts{};
    if (built > 0 && gmtime_r(&built, &parts)) std::strftime(date, sizeof date, "%Y-%m-%d", &parts);
    std::snprintf(state.lineBuffer, kLineBufferSize, " * Countries of addresses by %s, built %s.", locator.file().c_str(),
                  date);
    addLine(state, state.lineBuffer);
    // Without the test of `built`, a missing date would count as 1970 and bring up the hint about
    // age.
    if (built > 0 && std::time(nullptr) - built > kOldAddressDatabaseSeconds)
        addLine(state, " * The address database is more than a year old: a current .mmdb (--geoip FILE, or "
                       "geoipupdate's) places today's addresses.");
}

// A figure shown as a text right-aligned in the number column, such as an average.
void writeAligned(EngineState& state, const char* key, const char* format, const char* text, int width) {
    // Only the line gets the padding; the item below takes the text as it came.
    char aligned[kSmallBufferSize];
    std::snprintf(aligned, sizeof aligned, "%*s", width, text);
    writeLine(state, format, aligned);
    addFigure(state, key, textField("value", text), figureWords(format));
}

// For values of zero or more: 1234 gives "12.34" and 5 gives "0.05", each decimal being taken
// separately so that the zero is kept.
std::string hundredthsText(int64_t hundredths) {
    return std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100 / 10) +
           std::to_string(hundredths % 10);
}

// The visits, their average number of pages and length, and the visits of at most one page.
void writeVisits(EngineState& state, int width) {
    const VisitTotals totals = visitTotals(state);
    // Without visit data one message stands in for the whole section, and no visit figures reach
    // the structured outputs.
    if (!totals.made) {
        addLine(state, kNoVisitMemory);
        return;
    }
    // Only a divisor: with no visits the averages divide by 1, while the line below still shows 0.
    const int64_t visits = std::max<int64_t>(totals.visits, 1);
    writeNumber(state, "visits", " No. of visits:          %s * ", totals.visits, width);
    // Scaled before dividing to keep two decimals: 7 pages in 3 visits are 700 / 3 = 233, shown as
    // 2.33. The rest is cut off, not rounded.
    writeAligned(state, "pages_per_visit", " Pages per visit:        %s * ",
                 hundredthsText(totals.pages * 100 / visits).c_str(), width);
    // Whole seconds: an average of 125 is shown as 2:05.
    const int64_t seconds = totals.seconds / visits;
    char length[kSmallBufferSize];
    std::snprintf(length, sizeof length, "%lld:%02d", static_cast<long long>(seconds / 60),
                  static_cast<int>(seconds % 60));
    writeAligned(state, "visit_length", " Visit length:           %s (min:s) * ", length, width);
    // A share in hundredths of a per cent: 1 visit of 3 gives 3333, shown as 33.33.
    writeAligned(state, "bounce_percent", " Bounce rate:            %s %% * ",
                 hundredthsText(totals.onePage * 10000 / visits).c_str(), width);
}

}  // namespace

void showGeneralStatistics(EngineState& state) {
    state.sink->clearReport();

    // An index of 0 or below, or past the table, means no own site to name, and the line is left
    // out.
    if (state.ownSiteSource > 0 && state.ownSiteSource < state.symbols.symbolCount) {
        addLine(state, " ");
        writeText(state, "domain_name", " Domain name:  %s ", ownSiteName(state));
    }
    addLine(state, " ");
    writeText(state, "log_file", " Log file:     %s ", state.logFileName.c_str());
    if (state.input.fileCount > 1)
        writeText(state, "files", " Files:        %s ", std::to_string(state.input.fileCount).c_str());
    if (!state.input.formatName.empty()) writeText(state, "log_format", " Log format:   %s ", state.input.formatName.c_str());
    if (const char* notice = filterFileNotice(state.filterFile)) writeLine(state, " %s", notice);
    if (state.period.active) writePeriod(state);
    if (!state.chosenSites.empty()) writeText(state, "sites", " Sites:        %s ", chosenSitesText(state).c_str());
    addLine(state, kRule);
    addLine(state, " ");

    // Must run before the loading time is printed, since it may raise loadHundredths from 0 to 1.
    const int64_t hundredths = loadTime(state);
    // Bytes per hundredth, rounded down, then times 100: 1,000,050 bytes in 250 hundredths give
    // 4,000 and so 400,000 bytes/sec. The rate is therefore a multiple of 100.
    const int64_t byteRate = state.fileSize / hundredths * 100;
    // Every number shares one column: the largest of them sets its width.
    const int width = countColumnWidth(
        kGroupedWidth, std::max({state.fileSize, byteRate, state.symbolSpace, state.historySpace, state.statBytes,
                                 state.statHits}));
    writeNumber(state, "file_size", " File size:              %s bytes", state.fileSize, width);
    writeNumber(state, "records", " No. of records:         %s records", state.lineCount, width);
    writeNumber(state, "bad_records", " No. bad records:        %s records", state.badRecords, width);
    addLine(state, " ");
    // More than half must be bad. The half is rounded down, so 2 bad records of 3 warn, while an
    // empty log with 0 of 0 does not.
    if (state.badRecords > state.lineCount / 2) {
        addLine(state, " WARNING: This file format is not recognized by Quarvex.");
        addLine(state, " ");
    }

    // Two values go into this line, so it is formatted here and not by writeNumber. The item
    // carries the whole time in hundredths: 2.35 seconds become 235.
    std::snprintf(state.lineBuffer, kLineBufferSize, " Loading time:        %s.%02d seconds",
                  formatCount(state.loadSeconds, width), static_cast<int>(state.loadHundredths));
    addLine(state, state.lineBuffer);
    addFigure(state, "loading_hundredths", numberField("value", hundredths), {"Loading time", "hundredths of a second"});
    writeNumber(state, "load_rate", " Rate:                   %s bytes/sec", byteRate, width);
    addLine(state, " ");

    writeNumber(state, "symbol_names", " Symbol names:           %s ", logSymbolCount(state), width);
    writeNumber(state, "symbol_space", " Symbol space:           %s bytes", state.symbolSpace, width);
    addLine(state, " ");
    writeNumber(state, "history_items", " History items:          %s ", int64_t{state.history.itemCount} - 1, width);
    writeNumber(state, "history_space", " History space:          %s bytes", state.historySpace, width);
    addLine(state, kRule);
    addLine(state, " ");

    // Keeps the rates per day defined for a log without days; the line itself still shows 0.
    const int64_t days = state.statDays == 0 ? 1 : state.statDays;
    writeNumber(state, "days", " Total no. of days:      %s ", state.statDays, width);
    writeNumber(state, "bytes_transferred", " Total bytes trans:      %s bytes", state.statBytes, width);
    if (const int64_t clamped = clampedSizeRecords(state); clamped > 0)
        writeNumber(state, "sizes_clamped", " Sizes above 2^63-1:     %s records, counted as 9,223,372,036,854,775,807 bytes",
                    clamped, width);
    writeNumber(state, "bytes_per_day", " Rate:                   %s bytes/day", state.statBytes / days, width);
    addLine(state, " ");

    // statHits holds bytes or hits depending on countBytes. The keys differ as well, so a consumer
    // of the structured output can tell which was counted.
    if (state.countBytes) {
        writeNumber(state, "bytes", " No. of bytes:           %s * ", state.statHits, width);
        writeNumber(state, "counted_bytes_per_day", " Rate:                   %s bytes/day * ", state.statHits / days, width);
    } else {
        writeNumber(state, "hits", " No. of hits:            %s * ", state.statHits, width);
        writeNumber(state, "hits_per_day", " Rate:                   %s hits/day * ", state.statHits / days, width);
    }
    addLine(state, " ");

    for (const FilteredFigure& figure : kFilteredFigures) writeNumber(state, figure.key, figure.format, state.*figure.value, width);
    addLine(state, " ");
    writeVisits(state, width);
    addLine(state, kRule);
    addLine(state, " ");

    addLine(state, state.filterOn ? " * With filter on." : " * With filter off.");
    if (state.hideRobots) {
        int64_t leftOut = 0;
        // Adds up only the classes the setting hides; robot records of the other classes are not
        // in this number.
        for (int c = 0; c < kRobotClasses; ++c)
            if (holdsClass(state.hideRobots, static_cast<RobotClass>(c))) leftOut += state.agents.classRecords[c];
        std::snprintf(state.lineBuffer, kLineBufferSize, " * With robots hidden: %lld robot records left out.",
                      static_cast<long long>(leftOut));
        addLine(state, state.lineBuffer);
    }
    // Writes nothing unless this load places addresses in countries.
    writeAddressDatabase(state);
    // The filter line has no "name: value" form to cut words from, so they are given here.
    addFigure(state, "filter", textField("value", state.filterOn ? "on" : "off"), {"Filter", ""});
    addLine(state, " ");
    addLine(state, " ");
    // Leaves the shared buffer empty instead of holding the last formatted line.
    state.lineBuffer[0] = 0;
}

}  // namespace quarvex
