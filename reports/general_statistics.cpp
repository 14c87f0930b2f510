#include "reports/general_statistics.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/symbol_table.h"
#include "output/report_sink.h"
#include "reports/number_format.h"

namespace quarvex {

namespace {

constexpr const char* kRule = " ___________________________________________________________";
// Length of the scheme prefix ("http://") that the domain name line skips.
constexpr size_t kSchemeLength = 7;

void writeLine(EngineState& state, const char* format, const char* text) {
    std::snprintf(state.lineBuffer, kMessageSize, format, text);
    addLine(state, state.lineBuffer);
}

// The structured form of a figure: its key and its value.
void addFigure(EngineState& state, const char* key, const ItemField& value) {
    const ItemField fields[] = {textField("name", key), value};
    state.sink->addItem({"figure", fields, static_cast<int>(std::size(fields)), false});
}

void writeText(EngineState& state, const char* key, const char* format, const char* text) {
    writeLine(state, format, text);
    addFigure(state, key, textField("value", text));
}

// A line whose one number is in the grouped 13-character form.
void writeNumber(EngineState& state, const char* key, const char* format, int64_t value) {
    writeLine(state, format, formatGrouped(value));
    addFigure(state, key, numberField("value", value));
}

// The own site's name without its scheme prefix; a name too short to carry
// one is shown whole.
const char* ownSiteName(const EngineState& state) {
    const char* name = symbolAt(state, state.ownSiteSource).name;
    return std::strlen(name) >= kSchemeLength ? name + kSchemeLength : name;
}

// The period the counts below cover: from its first second up to, not including, its end.
void writePeriod(EngineState& state) {
    const std::string from = periodBoundText(state.period.from);
    const std::string to = periodBoundText(state.period.to);
    std::snprintf(state.lineBuffer, kMessageSize, " Period:       %s to %s ", from.c_str(), to.c_str());
    addLine(state, state.lineBuffer);
    addFigure(state, "period_from", textField("value", from.c_str()));
    addFigure(state, "period_to", textField("value", to.c_str()));
}

struct FilteredFigure {
    const char* key;
    const char* format;
    int32_t EngineState::*value;
};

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
    int64_t hundredths = int64_t{state.loadSeconds} * 100 + state.loadHundredths;
    if (hundredths == 0) {
        state.loadHundredths = 1;
        hundredths = 1;
    }
    return hundredths;
}

}  // namespace

void showGeneralStatistics(EngineState& state) {
    state.sink->clearReport();

    if (state.ownSiteSource > 0 && state.ownSiteSource < state.symbols.symbolCount) {
        addLine(state, " ");
        writeText(state, "domain_name", " Domain name:  %s ", ownSiteName(state));
    }
    addLine(state, " ");
    writeText(state, "log_file", " Log file:     %s ", state.logFileName.c_str());
    if (state.period.active) writePeriod(state);
    addLine(state, kRule);
    addLine(state, " ");

    writeNumber(state, "file_size", " File size:              %s bytes", state.fileSize);
    writeNumber(state, "records", " No. of records:         %s records", state.lineCount);
    writeNumber(state, "bad_records", " No. bad records:        %s records", state.badRecords);
    addLine(state, " ");
    if (state.badRecords > state.lineCount / 2) {
        addLine(state, " WARNING: This file format is not recognized by Quarvex.");
        addLine(state, " ");
    }

    const int64_t hundredths = loadTime(state);
    std::snprintf(state.lineBuffer, kMessageSize, " Loading time:        %s.%02d seconds",
                  formatGrouped(state.loadSeconds), static_cast<int>(state.loadHundredths));
    addLine(state, state.lineBuffer);
    addFigure(state, "loading_hundredths", numberField("value", hundredths));
    writeNumber(state, "load_rate", " Rate:                   %s bytes/sec", state.fileSize / hundredths * 100);
    addLine(state, " ");

    writeNumber(state, "symbol_names", " Symbol names:           %s ", state.symbols.symbolCount);
    writeNumber(state, "symbol_space", " Symbol space:           %s bytes", state.symbolSpace);
    addLine(state, " ");
    writeNumber(state, "history_items", " History items:          %s ", int64_t{state.history.itemCount} - 1);
    writeNumber(state, "history_space", " History space:          %s bytes", state.historySpace);
    addLine(state, kRule);
    addLine(state, " ");

    const int64_t days = state.statDays == 0 ? 1 : state.statDays;
    writeNumber(state, "days", " Total no. of days:      %s ", state.statDays);
    writeNumber(state, "bytes_transferred", " Total bytes trans:      %s bytes", state.statBytes);
    writeNumber(state, "bytes_per_day", " Rate:                   %s bytes/day", state.statBytes / days);
    addLine(state, " ");

    if (state.countBytes) {
        writeNumber(state, "bytes", " No. of bytes:           %s * ", state.statHits);
        writeNumber(state, "counted_bytes_per_day", " Rate:                   %s bytes/day * ", state.statHits / days);
    } else {
        writeNumber(state, "hits", " No. of hits:            %s * ", state.statHits);
        writeNumber(state, "hits_per_day", " Rate:                   %s hits/day * ", state.statHits / days);
    }
    addLine(state, " ");

    for (const FilteredFigure& figure : kFilteredFigures) writeNumber(state, figure.key, figure.format, state.*figure.value);
    addLine(state, kRule);
    addLine(state, " ");

    addLine(state, state.filterOn ? " * With filter on." : " * With filter off.");
    addFigure(state, "filter", textField("value", state.filterOn ? "on" : "off"));
    addLine(state, " ");
    addLine(state, " ");
    state.lineBuffer[0] = 0;
}

}  // namespace quarvex
