// File > Follow Log: the open log is loaded again whenever its files change,
// and what is shown comes back at the user's place; and the setting that
// keeps snapshots, so that each such load reads only what was added.
#include <QApplication>
#include <QCoreApplication>
#include <QSettings>
#include <QTime>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/captioned_list.h"
#include "app/filter_save_notice.h"
#include "app/main_frame.h"
#include "app/profile.h"
#include "app/quarvex_view.h"
#include "app/report_list_model.h"
#include "engine/base/limits.h"
#include "engine/load/snapshot.h"
#include "output/text_sink.h"
#include "reports/period.h"
#include "reports/recount.h"
#include "reports/sites.h"

namespace quarvex::app {

namespace {

QString snapshotSettingKey() {
    return QStringLiteral("%1/%2").arg(QLatin1String(kSettingsGroup), QLatin1String(kKeepSnapshotsValue));
}

}  // namespace

void CQuarvexView::readSnapshotSetting() {
    const QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    m_keepSnapshots = settings.value(snapshotSettingKey(), 1).toInt() != 0;
    // Without the setting no load goes on from a snapshot kept before either.
    m_loadOptions.snapshotFolder =
        m_keepSnapshots ? snapshotFolderPath(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")) : std::string();
}

// Applies to the next load; kept for the next run.
void CQuarvexView::toggleKeepSnapshots() {
    {
        QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
        settings.setValue(snapshotSettingKey(), m_keepSnapshots ? 0 : 1);
    }
    readSnapshotSetting();
}

// A small log loads whole sooner than its snapshot is kept; a followed log is
// loaded again at every change, whatever its size.
bool CQuarvexView::keepsSnapshotOfThisLoad() const {
    return m_keepSnapshots && (following() || logBytes() >= kSnapshotsByDefaultBytes);
}

bool CQuarvexView::following() const { return m_follower->active(); }

void CQuarvexView::toggleFollowLog() {
    if (following()) {
        m_follower->stop();
        m_frame->setIdleText(QString());
        return;
    }
    if (!logOpen()) return;
    QStringList paths{m_logPath};
    paths << m_morePaths;
    m_follower->start(paths, m_followInterval);
    m_frame->setIdleText(QCoreApplication::translate("Message", "Following the log."));
    // What came since the log was loaded is read at once.
    if (logBytes() != m_loadedBytes) updateFollowedLog();
}

void CQuarvexView::updateFollowedLog() {
    if (!following() || !m_listsCreated) return;
    // Not under another load or a dialog that reads the state: the next look comes after the interval.
    if (m_loading || QApplication::activeModalWidget()) {
        m_follower->lookAgain();
        return;
    }
    // The look-ups write into the state: they stop, and start again on the new load.
    cancelNameLookups();
    const bool restarted = m_follower->noteUpdate();
    const int32_t before = m_loadFailed ? 0 : m_state.lineCount;
    savePosition();
    NamedItem selected;
    const bool summary = !m_modes.historyShown && !m_modes.trackingShown;
    const bool hadItem = !m_loadFailed && summary && selectedSummaryItem(selected);
    const Period period = m_state.period;
    const std::vector<std::string> sites = chosenSiteNames(m_state);

    // The report stays shown while the load runs; what the load writes is
    // shown only when it failed.
    TextSink written;
    setListsEnabled(false);
    const LogLoader::Outcome outcome = runLoad(written);
    setListsEnabled(true);
    m_loadFailed = outcome != LogLoader::Outcome::Loaded;
    const QString time = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    if (m_loadFailed) {
        m_sink.clearReport();
        for (const TextSink::Line& line : written.lines) m_sink.addTaggedLine(line.text.c_str(), line.tag);
        m_sink.finish();
        m_frame->setIdleText(QCoreApplication::translate("Message", "Update failed %1: %2")
                                 .arg(time, QString::fromStdString(m_state.message)));
    } else {
        if (period.active) setPeriod(m_state, period.from, period.to);
        std::string unknown;
        // A site that is gone (the log rotated) leaves every site in view.
        if (!sites.empty() && !chooseSites(m_state, sites, unknown)) chooseSites(m_state, {}, unknown);
        recount(m_state);
        m_state.countsStale = 0;
        fillReportKinds();
        m_replay = true;
        m_modes.restorePosition = 1;
        m_criteriaStale = true;
        if (m_modes.historyShown) viewHistory();
        else if (m_modes.trackingShown) viewTracking();
        else showCurrentReport();
        selectAgain(selected, hadItem);
        if (m_lookUpNames) startNameLookups();
        const int32_t added = restarted || m_state.lineCount < before ? m_state.lineCount : m_state.lineCount - before;
        m_frame->setIdleText(QCoreApplication::translate("Message", "Updated %1, %2 new records").arg(time).arg(added));
    }
    tellFailedFilterSave(this, m_state);
    m_follower->lookAgain();
    emit stateChanged();
}

}  // namespace quarvex::app
