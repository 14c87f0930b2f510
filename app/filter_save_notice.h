// Tells the user once when the filter list file of a released log could not
// be saved; the engine keeps the changes for the next load of that folder.
#pragma once

#include "reports/engine_state.h"

class QLabel;
class QWidget;

// Shows a warning box when the last save failed; does nothing otherwise.
void tellFailedFilterSave(QWidget* parent, const quarvex::EngineState& state);

// Puts the note of a site's own entry that was kept in memory instead of
// written (a read-only folder, a file of another user's) into the status
// bar's message pane; does nothing when there is none.
void showKeptFilterNote(QLabel* pane, const quarvex::EngineState& state);
