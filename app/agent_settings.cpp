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

}  // namespace

void readAgentSettings(EngineState& state, LoadOptions& load) {
    const QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    state.hideRobots = settings.value(key(kHideRobotsValue), 0).toInt() != 0 ? kAllRobotClasses : 0;
    const QString rules = settings.value(key(kAgentRulesValue)).toString();
    if (!rules.isEmpty()) load.agentRules = rules.toStdString();
}

void keepHideRobots(bool hide) {
    QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    settings.setValue(key(kHideRobotsValue), hide ? 1 : 0);
}

void keepAgentRules(const QString& path) {
    QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    settings.setValue(key(kAgentRulesValue), path);
}

void CQuarvexView::setHideRobots(bool hide) {
    EngineState& s = m_state;
    s.hideRobots = hide ? kAllRobotClasses : 0;
    keepHideRobots(hide);
    s.countsStale = 1;
    if (!m_logPath.isEmpty()) showAgainRecounted();
}

// Applies to the next load.
void CQuarvexView::chooseAgentRules() {
    const QString current = QString::fromStdString(m_loadOptions.agentRules);
    const QString path = QFileDialog::getOpenFileName(this, QCoreApplication::translate("Message", "Agent Rules"), current,
                                                      QStringLiteral("Agent rules (*.yaml *.yml);;All Files (*)"));
    if (path.isEmpty()) return;
    m_loadOptions.agentRules = path.toStdString();
    keepAgentRules(path);
}

}  // namespace quarvex::app
