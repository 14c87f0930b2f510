// The program's own texts in the user's language: Qt's translator loads the
// compiled catalogue of the system's language (German, French, Spanish are
// shipped, built in as resources) and Qt's own for its dialogs. English needs
// none; the report texts are never translated (they are a file format).
#pragma once

class QCoreApplication;

namespace quarvex::app {

// Installs the translators of the system's language into `application`.
void installTranslations(QCoreApplication& application);

}  // namespace quarvex::app
