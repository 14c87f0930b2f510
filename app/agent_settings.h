// The agent settings of the program: which classes of robots are hidden and which
// agent rules file the loads classify agents by, kept between runs.
#pragma once

#include <QString>

#include <cstdint>

namespace quarvex {
struct EngineState;
struct LoadOptions;
}

namespace quarvex::app {

// The kept settings, into the state and the options of the loads (before the first load).
void readAgentSettings(EngineState& state, LoadOptions& load);
// The hidden robot classes, kept as their words ("search,ai").
void keepHiddenRobotClasses(int16_t classes);
void keepAgentRules(const QString& path);

}  // namespace quarvex::app
