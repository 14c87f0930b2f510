#include "reports/agent_notes.h"

#include <cstdio>
#include <iterator>

#include "engine/tables/agent_table.h"
#include "output/report_sink.h"

namespace quarvex {

void writeAgentNotes(EngineState& state, int32_t kind) {
    const AgentTable& agents = state.agents;
    if (!agents.note.empty()) {
        std::snprintf(state.lineBuffer, kLineBufferSize, " %s ", agents.note.c_str());
        addLine(state, state.lineBuffer);
        addLine(state, " ");
    }
    const auto records = static_cast<long long>(agents.recordCount);
    if (kind == kRobot && !agents.texts.empty() && agents.note.empty()) {
        // Tenths of a per cent, rounded, of every good record of the log.
        // A log whose every record is bad has robot agents and no good record.
        const long long tenths = records > 0 ? (agents.robotRecords * 2000 / records + 1) / 2 : 0;
        std::snprintf(state.lineBuffer, kLineBufferSize, " Robot records: %lld of %lld (%lld.%lld%%)%s ",
                      static_cast<long long>(agents.robotRecords), records, tenths / 10, tenths % 10,
                      state.hideRobots ? ", hidden" : "");
        addLine(state, state.lineBuffer);
        addLine(state, " ");
        const ItemField fields[] = {numberField("robot_records", agents.robotRecords), numberField("records", records),
                                    flagField("robots_hidden", state.hideRobots != 0)};
        state.sink->addItem({"total", fields, static_cast<int>(std::size(fields)), true});
    }
    state.lineBuffer[0] = 0;
}

}  // namespace quarvex
