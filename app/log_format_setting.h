// File > Log Format...: a preset, an Apache or nginx format string, or none
// (the first lines tell the format); kept in the profile. And the message of
// a load that read no record.
#pragma once

#include <string>

#include "reports/engine_state.h"

class QWidget;

namespace quarvex::app {

// The format kept in the profile; empty: told from the first lines.
std::string readLogFormatSetting();
// Asks for the format; true when one was chosen, which is then kept and in `setting`.
bool chooseLogFormat(QWidget* parent, std::string& setting);
// Says in a message box that not one record of the load could be read.
void showNoGoodRecord(QWidget* parent, const EngineState& state);

}  // namespace quarvex::app
