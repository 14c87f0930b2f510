// The agent settings of the program: whether robots are hidden and which
// agent rules file the loads classify agents by, kept between runs.
#pragma once

#include <QString>

namespace quarvex {
struct EngineState;
struct LoadOptions;
}

namespace quarvex::app {

// The kept settings, into the state and the options of the loads (before the first load).
void readAgentSettings(EngineState& state, LoadOptions& load);
void keepHideRobots(bool hide);
void keepAgentRules(const QString& path);

}  // namespace quarvex::app
