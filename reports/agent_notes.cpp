#include "reports/agent_notes.h"

#include <cstdio>
#include <iterator>

#include "engine/tables/agent_table.h"
#include "output/report_sink.h"

namespace quarvex {

namespace {

// " What: n of all (p%)", with ", hidden" when the robots setting hides them.
void writeRecordsLine(EngineState& state, const char* what, int64_t count, long long records, bool hidden) {
    // Tenths of a per cent, rounded, of every good record of the log.
    // A log whose every record is bad has robot agents and no good record.
    const long long tenths = records > 0 ? (count * 2000 / records + 1) / 2 : 0;
    std::snprintf(state.lineBuffer, kLineBufferSize, " %s: %lld of %lld (%lld.%lld%%)%s ", what,
                  static_cast<long long>(count), records, tenths / 10, tenths % 10, hidden ? ", hidden" : "");
    addLine(state, state.lineBuffer);
}

}  // namespace

void writeAgentNotes(EngineState& state, int32_t kind) {
    const AgentTable& agents = state.agents;
    if (!agents.note.empty()) {
        std::snprintf(state.lineBuffer, kLineBufferSize, " %s ", agents.note.c_str());
        addLine(state, state.lineBuffer);
        addLine(state, " ");
    }
    const auto records = static_cast<long long>(agents.recordCount);
    if (kind == kRobot && !agents.texts.empty() && agents.note.empty()) {
        const bool allHidden = state.hideRobots == kAllRobotClasses;
        writeRecordsLine(state, "Robot records", agents.robotRecords, records, allHidden);
        for (int c = 0; c < kRobotClasses; ++c)
            if (agents.classRecords[c] > 0)
                writeRecordsLine(state, kRobotClassNames[c].title, agents.classRecords[c], records,
                                 !allHidden && holdsClass(state.hideRobots, static_cast<RobotClass>(c)));
        addLine(state, " ");
        const ItemField fields[] = {numberField("robot_records", agents.robotRecords), numberField("records", records),
                                    flagField("robots_hidden", state.hideRobots != 0)};
        state.sink->addItem({"total", fields, static_cast<int>(std::size(fields)), true});
    }
    state.lineBuffer[0] = 0;
}

}  // namespace quarvex
