/*
 * Keeps the hidden robot classes and the path of the agent rules in the profile, and changes them
 * from the view. The classes are a set of bits in the engine state but are stored as words; the
 * path goes into the load options. Hiding classes recounts the log already loaded, while new rules
 * wait for the next load.
 */
#include "app/agent_settings.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QSettings>

#include "app/profile.h"
#include "app/quarvex_view.h"
#include "reports/engine_state.h"

namespace quarvex::app {

namespace {

QString key(const char* value) {
    return QStringLiteral("%1/%2").arg(QLatin1String(kSettingsGroup), QLatin1String(value));
}

// The kept classes: their words; "1" from the runs that hid every robot or none.
int16_t hiddenRobotClassesOf(const QString& kept) {
    if (kept == QLatin1String("1")) return kAllRobotClasses;
    int16_t classes = 0;
    // Words that cannot be read hide nothing, the same as an empty value or "0".
    if (kept.isEmpty() || kept == QLatin1String("0") || !robotClassesNamed(kept.toStdString(), classes)) return 0;
    return classes;
}

}  // namespace

void readAgentSettings(EngineState& state, LoadOptions& load) {
    const QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    state.hideRobots = hiddenRobotClassesOf(settings.value(key(kHideRobotsValue)).toString());
    const QString rules = settings.value(key(kAgentRulesValue)).toString();
    // Without a kept path the rules already in the load options stay.
    if (!rules.isEmpty()) load.agentRules = rules.toStdString();
}

void keepHiddenRobotClasses(int16_t classes) {
    QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    settings.setValue(key(kHideRobotsValue), QString::fromStdString(robotClassWords(classes)));
}

void keepAgentRules(const QString& path) {
    QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    settings.setValue(key(kAgentRulesValue), path);
}

void CQuarvexView::setHiddenRobotClasses(int16_t classes) {
    EngineState& s = m_state;
    // Choosing the same classes again costs neither a write nor a recount.
    if (s.hideRobots == classes) return;
    s.hideRobots = classes;
    keepHiddenRobotClasses(classes);
    // Marked even without a log, when there is nothing to show again.
    s.countsStale = 1;
    if (!m_logPath.isEmpty()) showAgainRecounted();
}

// Applies to the next load.
void CQuarvexView::chooseAgentRules() {
    const QString current = QString::fromStdString(m_loadOptions.agentRules);
    const QString path = QFileDialog::getOpenFileName(this, QCoreApplication::translate("Message", "Agent Rules"), current,
                                                      QCoreApplication::translate("Message", "Agent rules (*.yaml *.yml);;All Files (*)"));
    if (path.isEmpty()) return;
    m_loadOptions.agentRules = path.toStdString();
    keepAgentRules(path);
}

}  // namespace quarvex::app
