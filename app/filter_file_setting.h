// Filter > Filter List File...: where the filter list is kept, beside each
// log (Quarvex.dat in its folder) or in one file for every log; kept in the
// profile.
#pragma once

#include <string>

class QWidget;

namespace quarvex::app {

// The file kept in the profile; empty: beside each log.
std::string readFilterFileSetting();
// Asks where the list is kept; true when that changed, which is then kept and in `setting`.
bool chooseFilterFile(QWidget* parent, std::string& setting);

}  // namespace quarvex::app
