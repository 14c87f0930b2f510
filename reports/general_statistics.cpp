#include "reports/general_statistics.h"

#include <cstdio>
#include <cstring>

#include "engine/symbol_table.h"
#include "output/report_sink.h"
#include "reports/number_format.h"

namespace quarvex {

namespace {

constexpr const char* kRule = " ___________________________________________________________";
// Length of the scheme prefix ("http://") that the domain name line skips.
constexpr size_t kSchemeLength = 7;

void writeText(EngineState& state, const char* format, const char* text) {
    std::snprintf(state.lineBuffer, kMessageSize, format, text);
    addLine(state, state.lineBuffer);
}

// A line whose one number is in the grouped 13-character form.
void writeNumber(EngineState& state, const char* format, int64_t value) {
    writeText(state, format, formatGrouped(value));
}

// The own site's name without its scheme prefix; a name too short to carry
// one is shown whole.
const char* ownSiteName(const EngineState& state) {
    const char* name = symbolAt(state, state.ownSiteSource).name;
    return std::strlen(name) >= kSchemeLength ? name + kSchemeLength : name;
}

struct FilteredFigure {
    const char* format;
    int32_t EngineState::*value;
};

constexpr FilteredFigure kFilteredFigures[] = {
    {" No. unique clients:     %s * ", &EngineState::statClients},
    {" No. unique domains:     %s * ", &EngineState::statDomains},
    {" No. IP addresses:       %s * ", &EngineState::statAddresses},
    {" No. countries:          %s * ", &EngineState::statCountries},
    {" No. referring sites:    %s * ", &EngineState::statSources},
    {" No. user names:         %s * ", &EngineState::statUsers},
    {" No. files accessed:     %s * ", &EngineState::statFiles},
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
        writeText(state, " Domain name:  %s ", ownSiteName(state));
    }
    addLine(state, " ");
    writeText(state, " Log file:     %s ", state.logFileName.c_str());
    addLine(state, kRule);
    addLine(state, " ");

    writeNumber(state, " File size:              %s bytes", state.fileSize);
    writeNumber(state, " No. of records:         %s records", state.lineCount);
    writeNumber(state, " No. bad records:        %s records", state.badRecords);
    addLine(state, " ");
    if (state.badRecords > state.lineCount / 2) {
        addLine(state, " WARNING: This file format is not recognized by Quarvex.");
        addLine(state, " ");
    }

    const int64_t hundredths = loadTime(state);
    std::snprintf(state.lineBuffer, kMessageSize, " Loading time:        %s.%02d seconds",
                  formatGrouped(state.loadSeconds), static_cast<int>(state.loadHundredths));
    addLine(state, state.lineBuffer);
    writeNumber(state, " Rate:                   %s bytes/sec", state.fileSize / hundredths * 100);
    addLine(state, " ");

    writeNumber(state, " Symbol names:           %s ", logSymbolCount(state));
    writeNumber(state, " Symbol space:           %s bytes", state.symbolSpace);
    addLine(state, " ");
    writeNumber(state, " History items:          %s ", int64_t{state.history.itemCount} - 1);
    writeNumber(state, " History space:          %s bytes", state.historySpace);
    addLine(state, kRule);
    addLine(state, " ");

    const int64_t days = state.statDays == 0 ? 1 : state.statDays;
    writeNumber(state, " Total no. of days:      %s ", state.statDays);
    writeNumber(state, " Total bytes trans:      %s bytes", state.statBytes);
    writeNumber(state, " Rate:                   %s bytes/day", state.statBytes / days);
    addLine(state, " ");

    if (state.countBytes) {
        writeNumber(state, " No. of bytes:           %s * ", state.statHits);
        writeNumber(state, " Rate:                   %s bytes/day * ", state.statHits / days);
    } else {
        writeNumber(state, " No. of hits:            %s * ", state.statHits);
        writeNumber(state, " Rate:                   %s hits/day * ", state.statHits / days);
    }
    addLine(state, " ");

    for (const FilteredFigure& figure : kFilteredFigures) writeNumber(state, figure.format, state.*figure.value);
    addLine(state, kRule);
    addLine(state, " ");

    addLine(state, state.filterOn ? " * With filter on." : " * With filter off.");
    if (state.hideRobots) {
        std::snprintf(state.lineBuffer, kMessageSize, " * With robots hidden: %lld robot records left out.",
                      static_cast<long long>(state.agents.robotRecords));
        addLine(state, state.lineBuffer);
    }
    addLine(state, " ");
    addLine(state, " ");
    state.lineBuffer[0] = 0;
}

}  // namespace quarvex
