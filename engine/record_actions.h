// The record actions: each field of a record becomes a classified symbol and
// at most one history item.
#pragma once

#include "engine/engine_state.h"
#include "engine/grammar.h"

namespace quarvex {

enum class ActionResult { Ok, BadRecord };

// Runs the action of a reduced production (its number tells the empty alternatives apart).
ActionResult runRecordAction(EngineState& state, grammar::ProductionAction action, int production);

ActionResult clientHostAction(EngineState& state);
ActionResult clientAddressAction(EngineState& state);
ActionResult userAction(EngineState& state);
ActionResult dateAction(EngineState& state);
ActionResult requestAction(EngineState& state);
ActionResult statusAction(EngineState& state);
ActionResult sizeAction(EngineState& state);
ActionResult referrerAction(EngineState& state, bool empty);
ActionResult searchAction(EngineState& state, bool empty);

// Day of the week of a Gregorian date, 0 = Sunday.
int weekday(int year, int month, int day);

}  // namespace quarvex
