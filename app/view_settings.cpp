// The settings menus of the report browser: font, width, length, top, count,
// sort and filter, with their check marks, enable rules and what each re-runs.
#include "app/captioned_list.h"
#include "app/filter_file_setting.h"
#include "app/kinds_list_model.h"
#include "app/log_format_setting.h"
#include "app/main_frame.h"
#include "app/profile.h"
#include "app/quarvex_view.h"
#include "reports/recount.h"
#include "reports/report_commands.h"

#include <QSettings>

namespace quarvex::app {

void CQuarvexView::setReportFontSize(int tenths) {
    m_fontSize = tenths;
    applyFont();
}

void CQuarvexView::toggleVariableWidth() {
    m_state.variableWidth = m_state.variableWidth ? 0 : 1;
    showCurrentReport();
}

void CQuarvexView::setWidth(int characters) {
    m_state.widthSetting = static_cast<int16_t>(characters);
    showCurrentReport();
}

// Applies to the next history.
void CQuarvexView::setHistoryLength(int lines) { m_state.lengthSetting = lines; }

void CQuarvexView::setTop(int items) {
    m_state.topSetting = static_cast<int16_t>(items);
    showCurrentReport();
}

void CQuarvexView::setSortMode(int mode) {
    if (m_state.sortMode == mode) return;
    m_state.sortMode = static_cast<int16_t>(mode);
    showCurrentReport();
}

// Applies to the next load; kept for the next run.
void CQuarvexView::chooseLineFormat() { chooseLogFormat(this, m_loadOptions.lineFormat); }

// Kept for the next run; the open log is loaded again with the list of the file chosen.
void CQuarvexView::chooseFilterListFile() {
    if (chooseFilterFile(this, m_loadOptions.filterFile)) reloadLog();
}

// Applies to the next load; kept for the next run.
void CQuarvexView::toggleLargeLogs() {
    m_loadOptions.largeCapacity = !m_loadOptions.largeCapacity;
    QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    settings.setValue(QStringLiteral("%1/%2").arg(QLatin1String(kSettingsGroup), QLatin1String(kLargeLogsValue)),
                      m_loadOptions.largeCapacity ? 1 : 0);
}

void CQuarvexView::setCountBytes(bool bytes) {
    EngineState& s = m_state;
    if (m_loadFailed || (s.countBytes != 0) == bytes) return;
    s.countBytes = bytes ? 1 : 0;
    recount(s);
    m_replay = true;
    if (m_modes.trackingShown) viewTracking();
    else showCurrentReport();
}

void CQuarvexView::setFilter(bool on) {
    EngineState& s = m_state;
    if ((s.filterOn != 0) == on) return;
    s.filterOn = on ? 1 : 0;
    s.countsStale = 1;
    swapPositions(on);
    showAgainRecounted();
    if (m_kindsModel->count() > kFilterReport) {
        char entry[kSmallBufferSize];
        formatReportKind(s, kFilterReport, entry, sizeof entry);
        m_kindsModel->replace(kFilterReport, entry);
        reportKindsList()->selectRow(m_reportNumber);
    }
}

void CQuarvexView::showAgainRecounted() {
    EngineState& s = m_state;
    if (m_modes.historyShown) {
        s.continued = 0;
        m_replay = true;
        viewHistory();
    } else if (m_modes.trackingShown) {
        m_replay = true;
        viewTracking();
    } else {
        showCurrentReport();
    }
}

}  // namespace quarvex::app
