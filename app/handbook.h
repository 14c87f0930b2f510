// Help > Quarvex Handbook: the use sections of the README as HTML, or the
// handbook of the system's language (app/handbook/), made at build time
// (handbook_page.cpp) and installed beside the program's data.
#pragma once

#include <QString>

class QWidget;

namespace quarvex::app {

// The handbook page in the program's language, else the English one: beside
// the program in the build tree, else the installed one.
QString handbookPath();
// Shows the handbook in a window of its own; says so when the page is missing.
void showHandbook(QWidget* parent);

}  // namespace quarvex::app
