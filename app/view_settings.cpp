// The settings menus of the report browser: font, width, length, top, count,
// sort and filter, with their check marks, enable rules and what each re-runs.
#include "app/captioned_list.h"
#include "app/kinds_list_model.h"
#include "app/log_format_setting.h"
#include "app/main_frame.h"
#include "app/profile.h"
#include "app/quarvex_view.h"
#include "reports/recount.h"
#include "reports/report_commands.h"

#include <QSettings>

namespace quarvex::app {

namespace {

bool inRange(int id, std::span<const int> items) {
    for (int item : items)
        if (item == id) return true;
    return false;
}

}  // namespace

bool CQuarvexView::onSettingsCommand(int id) {
    const CommandInfo* info = findCommand(id);
    if (!info || !info->checkable) return false;
    const int value = info->value;
    EngineState& s = m_state;
    if (inRange(id, fontMenu())) {
        m_fontSize = value;
        applyFont();
    } else if (id == kWidthVariable) {
        s.variableWidth = s.variableWidth ? 0 : 1;
        showCurrentReport();
    } else if (inRange(id, widthMenu())) {
        s.widthSetting = static_cast<int16_t>(value);
        showCurrentReport();
    } else if (inRange(id, lengthMenu())) {
        // Applies to the next history.
        s.lengthSetting = value;
    } else if (inRange(id, topMenu())) {
        s.topSetting = static_cast<int16_t>(value);
        showCurrentReport();
    } else if (inRange(id, countMenu())) {
        setCountBytes(value != 0);
    } else if (inRange(id, sortMenu())) {
        if (s.sortMode != value) {
            s.sortMode = static_cast<int16_t>(value);
            showCurrentReport();
        }
    } else if (inRange(id, filterMenu())) {
        setFilter(value != 0);
    } else if (id == kFileLogFormat) {
        // Applies to the next load; kept for the next run.
        chooseLogFormat(this, m_loadOptions.lineFormat);
    } else if (id == kFileLargeLogs) {
        // Applies to the next load; kept for the next run.
        m_loadOptions.largeCapacity = !m_loadOptions.largeCapacity;
        QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
        settings.setValue(QStringLiteral("%1/%2").arg(QLatin1String(kSettingsGroup), QLatin1String(kLargeLogsValue)),
                          m_loadOptions.largeCapacity ? 1 : 0);
    } else {
        return false;
    }
    return true;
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

bool CQuarvexView::updateSettingsCommand(int id, CommandState& command) const {
    const CommandInfo* info = findCommand(id);
    if (!info || !info->checkable) return false;
    const EngineState& s = m_state;
    const int n = m_reportNumber;
    const bool open = !m_logPath.isEmpty();
    const bool noHistory = !m_modes.historyShown;
    const int value = info->value;
    if (inRange(id, fontMenu())) {
        command.checked = m_fontSize == value;
        command.enabled = open;
    } else if (inRange(id, widthMenu())) {
        command.checked = id == kWidthVariable ? s.variableWidth != 0 : s.widthSetting == value;
        command.enabled = open && noHistory && n != 0 && n != kFilterReport;
    } else if (inRange(id, lengthMenu())) {
        command.checked = s.lengthSetting == value;
        command.enabled = open && m_modes.historyShown;
    } else if (inRange(id, topMenu())) {
        command.checked = s.topSetting == value;
        command.enabled = open && noHistory && n != 0 && n != 1 && n != 2 && n != kFilterReport;
    } else if (inRange(id, countMenu())) {
        command.checked = (s.countBytes != 0) == (value != 0);
        command.enabled = open && noHistory;
    } else if (inRange(id, sortMenu())) {
        command.checked = s.sortMode == value;
        if (id == kSortReverse) command.enabled = open && noHistory && (n == 6 || n == 7 || n == 13);
        else command.enabled = open && noHistory && n != 0 && n != 1 && n != 2;
    } else if (inRange(id, filterMenu())) {
        command.checked = (s.filterOn != 0) == (value != 0);
        command.enabled = open;
    } else if (id == kFileLargeLogs) {
        command.checked = m_loadOptions.largeCapacity;
        command.enabled = true;

    } else {
        return false;
    }
    return true;
}

}  // namespace quarvex::app
