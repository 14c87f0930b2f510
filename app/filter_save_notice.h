// Tells the user once when the filter list file of a released log could not
// be saved; the engine keeps the changes for the next load of that folder.
#pragma once

#include "reports/engine_state.h"

class QWidget;

// Shows a warning box when the last save failed; does nothing otherwise.
void tellFailedFilterSave(QWidget* parent, const quarvex::EngineState& state);
