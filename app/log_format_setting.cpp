/*
 * Lets the user pick the log line format in an editable list and keeps the choice in the profile.
 * An entry is tried with makeLogFormat before anything is stored, so a cancelled or refused one
 * leaves both the caller's string and the profile as they were. Reading and writing share one
 * settings key, and a missing key reads back as an empty string.
 */
#include "app/log_format_setting.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>

#include "app/profile.h"
#include "engine/load/load_verdict.h"
#include "engine/reading/json_line.h"
#include "engine/reading/log_format.h"

namespace quarvex::app {

namespace {

const char kDetected[] = "(told from the first lines)";

QString settingKey() { return QStringLiteral("%1/%2").arg(QLatin1String(kSettingsGroup), QLatin1String(kLogFormatValue)); }

}  // namespace

std::string readLogFormatSetting() {
    const QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    return settings.value(settingKey()).toString().toStdString();
}

bool chooseLogFormat(QWidget* parent, std::string& setting) {
    QStringList choices{QLatin1String(kDetected)};
    for (const LogFormat& preset : presetFormats()) choices << QString::fromStdString(preset.name);
    choices << QLatin1String(kW3cName);
    for (const LogFormat& preset : jsonPresets()) choices << QString::fromStdString(preset.name);
    const QString current = QString::fromStdString(setting);
    // A custom format string is none of the presets, so it is appended; this also guarantees that
    // indexOf below finds the current setting.
    if (!current.isEmpty() && !choices.contains(current)) choices << current;
    bool chosen = false;
    const QString text = QInputDialog::getItem(parent, QCoreApplication::translate("Message", "Log Format"),
                                               QCoreApplication::translate("Message", "Line format (a preset, or an Apache LogFormat or "
                                                              "nginx log_format string):"),
                                               choices, current.isEmpty() ? 0 : choices.indexOf(current), true, &chosen);
    if (!chosen) return false;
    // The detection entry is stored as an empty string, never as its label. Typed text loses its
    // outer blanks, so blanks alone also mean detection.
    const std::string value = text == QLatin1String(kDetected) ? std::string() : text.trimmed().toStdString();
    LogFormat format;
    std::string error;
    // The parsed format is discarded: only the text is kept.
    if (!value.empty() && !makeLogFormat(value, format, error)) {
        QMessageBox::warning(parent, QLatin1String(kApplicationTitle),
                             QCoreApplication::translate("Message", "This format cannot be used: %1.").arg(QString::fromStdString(error)));
        return false;
    }
    setting = value;
    QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    settings.setValue(settingKey(), QString::fromStdString(value));
    return true;
}

void showNoGoodRecord(QWidget* parent, const EngineState& state) {
    QStringList lines;
    for (const std::string& line : noGoodRecordLines(state)) lines << QString::fromStdString(line);
    // Capitalises the start of the message; this needs a first line with at least one character.
    lines.first()[0] = lines.first()[0].toUpper();
    QMessageBox::warning(parent, QLatin1String(kApplicationTitle), lines.join(QLatin1Char('\n')));
}

}  // namespace quarvex::app
