/*
 * Finds the handbook page on disk and shows it in a modal window. showHandbook asks handbookPath
 * for the file, reads it whole and hands the HTML to a text browser; a page that cannot be opened
 * ends in a warning instead. The call returns once the window is closed.
 */
#include "app/handbook.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/profile.h"

namespace quarvex::app {

namespace {

// The catalogue of a language names its handbook (handbook_de.html), so the
// page follows the language the program speaks.
constexpr char kHandbookName[] = QT_TRANSLATE_NOOP("Handbook", "handbook.html");
constexpr QSize kHandbookSize{760, 640};

}  // namespace

QString handbookPath() {
    // Without a translation, translate returns its source text; both names are then the same and
    // the second round only repeats the first.
    const QString names[] = {QCoreApplication::translate("Handbook", kHandbookName), QLatin1String(kHandbookName)};
    const QString folders[] = {QCoreApplication::applicationDirPath(), QStringLiteral(QUARVEX_HANDBOOK_DIR)};
    // The page in the program's language before the English one; beside the program (the build tree) first.
    for (const QString& name : names)
        for (const QString& folder : folders)
            if (QFile::exists(folder + QLatin1Char('/') + name)) return folder + QLatin1Char('/') + name;
    // Nothing was found: the installed English path is returned all the same, so that the caller's
    // open fails and its error can be shown.
    return folders[1] + QLatin1Char('/') + QLatin1String(kHandbookName);
}

void showHandbook(QWidget* parent) {
    QFile page(handbookPath());
    if (!page.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(parent, QLatin1String(kApplicationTitle),
                             QCoreApplication::translate("Handbook", "The handbook cannot be read: %1.")
                                 .arg(page.errorString()));
        return;
    }
    // The dialog lives on the stack and owns its children through their Qt parent; exec blocks
    // until it closes, so none of them outlives the call.
    QDialog window(parent);
    window.setObjectName(QStringLiteral("handbook"));
    window.setWindowTitle(QCoreApplication::translate("Handbook", "Quarvex Handbook"));
    auto* layout = new QVBoxLayout(&window);
    auto* browser = new QTextBrowser(&window);
    browser->setObjectName(QStringLiteral("handbookText"));
    browser->setOpenExternalLinks(true);
    browser->setHtml(QString::fromUtf8(page.readAll()));
    layout->addWidget(browser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    // A Close button has the reject role, so its click arrives as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    window.resize(kHandbookSize);
    window.exec();
}

}  // namespace quarvex::app
