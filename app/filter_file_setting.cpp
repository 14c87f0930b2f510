/*
 * Keeps one profile string, the path of the filter list, where empty means a list beside each log.
 * The dialog starts from the caller's current value, and its answer is compared with that value,
 * so that only a difference reaches the caller's string and the profile. Reading and writing share
 * one settings key. Paths are QString in the dialog and the profile but file-name-encoded bytes in
 * the std::string that callers hold, so each crossing goes through QFile::encodeName or
 * decodeName.
 */
#include "app/filter_file_setting.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#include "app/profile.h"

namespace quarvex::app {

namespace {

QString settingKey() { return QStringLiteral("%1/%2").arg(QLatin1String(kSettingsGroup), QLatin1String(kFilterFileValue)); }

QString translated(const char* text) { return QCoreApplication::translate("Message", text); }

// Beside each log, or one file named in the line edit (a browse button finds it).
class FilterFileDialog final : public QDialog {
public:
    FilterFileDialog(QWidget* parent, const QString& current) : QDialog(parent) {
        setObjectName(QStringLiteral("filterFileDialog"));
        setWindowTitle(translated(QT_TRANSLATE_NOOP("Message", "Filter List File")));
        m_beside = new QRadioButton(translated(QT_TRANSLATE_NOOP("Message", "&Beside each log (Quarvex.dat in its folder)")), this);
        m_beside->setObjectName(QStringLiteral("besideTheLog"));
        m_oneFile = new QRadioButton(translated(QT_TRANSLATE_NOOP("Message", "In &one file for every log:")), this);
        m_oneFile->setObjectName(QStringLiteral("inOneFile"));
        m_path = new QLineEdit(current, this);
        m_path->setObjectName(QStringLiteral("filterFilePath"));
        m_path->setMinimumWidth(m_path->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);
        auto* browse = new QPushButton(translated(QT_TRANSLATE_NOOP("Message", "Bro&wse...")), this);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        auto* grid = new QGridLayout(this);
        grid->addWidget(m_beside, 0, 0, 1, 2);
        grid->addWidget(m_oneFile, 1, 0, 1, 2);
        grid->addWidget(m_path, 2, 0);
        grid->addWidget(browse, 2, 1);
        grid->addWidget(buttons, 3, 0, 1, 2);
        (current.isEmpty() ? m_beside : m_oneFile)->setChecked(true);
        // textEdited fires for the user's typing but not for setText, so browse() has to check the
        // button itself.
        connect(m_path, &QLineEdit::textEdited, m_oneFile, [this] { m_oneFile->setChecked(true); });
        connect(browse, &QPushButton::clicked, this, &FilterFileDialog::browse);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    // The chosen file, absolute; empty: beside each log.
    QString chosen() const {
        const QString path = m_path->text().trimmed();
        // A blank path counts as beside each log even with the second button checked. A relative
        // path such as "lists/a.dat" is resolved against the current directory now, so a later
        // change of directory can't move the list.
        return m_oneFile->isChecked() && !path.isEmpty() ? QFileInfo(path).absoluteFilePath() : QString();
    }

private:
    void browse() {
        // The list may not exist yet: the first filter change writes it.
        const QString path = QFileDialog::getSaveFileName(this, windowTitle(), m_path->text(), QString(), nullptr,
                                                          QFileDialog::DontConfirmOverwrite);
        // A cancelled chooser returns an empty string; the typed path and the checked button then
        // stay as they were.
        if (path.isEmpty()) return;
        m_path->setText(path);
        m_oneFile->setChecked(true);
    }

    // The dialog owns these as their Qt parent. Sharing that parent also makes the radio buttons
    // exclusive: checking one clears the other.
    QRadioButton* m_beside;
    QRadioButton* m_oneFile;
    QLineEdit* m_path;
};

}  // namespace

std::string readFilterFileSetting() {
    const QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    // A value never stored reads as an empty string, which is the beside-each-log choice.
    return QFile::encodeName(settings.value(settingKey()).toString()).toStdString();
}

bool chooseFilterFile(QWidget* parent, std::string& setting) {
    FilterFileDialog dialog(parent, QFile::decodeName(setting.c_str()));
    if (dialog.exec() != QDialog::Accepted) return false;
    const QString chosen = dialog.chosen();
    const std::string value = QFile::encodeName(chosen).toStdString();
    if (value == setting) return false;
    setting = value;
    QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    // Going back to beside each log stores an empty string and leaves the key in place.
    settings.setValue(settingKey(), chosen);
    return true;
}

}  // namespace quarvex::app
