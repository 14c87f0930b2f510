/*
 * Shows the user two texts from the engine's filter file state, a save error in a modal box and a
 * kept note in a label; an empty text shows nothing.
 */
#include "app/filter_save_notice.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QString>

#include "app/profile.h"

void tellFailedFilterSave(QWidget* parent, const quarvex::EngineState& state) {
    const std::string& error = state.filterFile.saveError;
    // The state is const and the error stays in it, so another call with the same state shows the
    // box again.
    if (error.empty()) return;
    QMessageBox::warning(parent, QLatin1String(quarvex::app::kApplicationTitle),
                         QCoreApplication::translate("Message", "%1\nThe filter changes are kept while the program runs: load a log of that "
                                        "folder again to save them.")
                             .arg(QString::fromLocal8Bit(error.c_str())));
}

void showKeptFilterNote(QLabel* pane, const quarvex::EngineState& state) {
    const std::string& note = state.filterFile.keptNote;
    if (!note.empty()) pane->setText(QString::fromLocal8Bit(note.c_str()));
}
