// Countries and host names of numeric visitors in the program: the
// "Countries of Addresses" item with its database choice, "Look Up Names"
// with its look-ups on a thread of their own, and the status-bar hint.
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "app/main_frame.h"
#include "app/profile.h"
#include "app/quarvex_view.h"
#include "engine/actions/address_names.h"
#include "reports/address_hint.h"
#include "reports/recount.h"

namespace quarvex::app {

// One run of look-ups. The thread works on its own copies: the load state is
// touched only on the window's thread, when the names are applied.
struct CQuarvexView::NameLookupRun {
    int generation = 0;
    // Set on the window's thread and read by the look-ups through a pointer in their settings,
    // hence atomic.
    std::atomic<bool> cancel{false};
    // The thread writes names and error; the window reads them only after joining it.
    AddressNames names;
    std::string error;
    std::thread thread;
    // Cancelling first keeps the join short. The join cannot be left out: destroying a joinable
    // std::thread ends the program, and the thread still writes to this object.
    ~NameLookupRun() {
        cancel = true;
        if (thread.joinable()) thread.join();
    }
};

namespace {

QString settingKey(const char* value) {
    return QStringLiteral("%1/%2").arg(QLatin1String(kSettingsGroup), QLatin1String(value));
}

// A fresh object for each use. QSettings cannot be copied, so the braced return builds it directly
// in the caller's place.
QSettings profile() { return QSettings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)}; }

}  // namespace

// Missing values read as 0 or empty, so both features start switched off. The path is kept as text
// and converted to the file system's encoding here.
void CQuarvexView::readAddressSettings() {
    const QSettings settings = profile();
    m_loadOptions.addressCountries = settings.value(settingKey(kAddressCountriesValue), 0).toInt() != 0;
    m_loadOptions.addressDatabase =
        QFile::encodeName(settings.value(settingKey(kAddressDatabaseValue), QString()).toString()).toStdString();
    m_lookUpNames = settings.value(settingKey(kLookUpNamesValue), 0).toInt() != 0;
}

// The choice is part of the load options, so the log has to be loaded again to show it.
void CQuarvexView::toggleAddressCountries() {
    LoadOptions& load = m_loadOptions;
    load.addressCountries = !load.addressCountries;
    profile().setValue(settingKey(kAddressCountriesValue), load.addressCountries ? 1 : 0);
    reloadLog();
}

void CQuarvexView::chooseAddressDatabase() {
    LoadOptions& load = m_loadOptions;
    const QString chosen = QFileDialog::getOpenFileName(
        this, QCoreApplication::translate("Message", "Country Database"), QFileInfo(QFile::decodeName(load.addressDatabase.c_str())).path(),
        QCoreApplication::translate("Message", "Geolocation databases (*.mmdb *.dat);;All files (*)"));
    // A cancelled dialog changes nothing; choosing a database also switches the countries on.
    if (chosen.isEmpty()) return;
    load.addressDatabase = QFile::encodeName(chosen).toStdString();
    load.addressCountries = true;
    QSettings settings = profile();
    settings.setValue(settingKey(kAddressDatabaseValue), chosen);
    settings.setValue(settingKey(kAddressCountriesValue), 1);
    reloadLog();
}

// Switching on starts with the log already loaded, without a reload; switching off drops a run in
// progress.
void CQuarvexView::toggleLookUpNames() {
    m_lookUpNames = !m_lookUpNames;
    profile().setValue(settingKey(kLookUpNamesValue), m_lookUpNames ? 1 : 0);
    if (m_lookUpNames) startNameLookups();
    else cancelNameLookups();
    emit stateChanged();
}

void CQuarvexView::cancelLookUp() {
    cancelNameLookups();
    m_frame->setIdleText(QCoreApplication::translate("Message", "Look-up of host names cancelled."));
    emit stateChanged();
}

// A database problem takes the place of the hint, which is given at most once per view. The
// look-ups start last, so their progress text replaces either message.
void CQuarvexView::afterAddressLoad() {
    const std::string& problem = m_state.addressCountries.problem;
    if (!problem.empty()) {
        m_frame->setIdleText(QString::fromStdString(problem));
    } else if (!m_addressHintGiven && !m_lookUpNames && addressesWithoutCountries(m_state)) {
        m_addressHintGiven = true;
        m_frame->setIdleText(QCoreApplication::translate("Message", "Most visitors are numeric addresses: File > Countries of Addresses "
                                            "places them in countries, File > Look Up Names finds their names."));
    }
    if (m_lookUpNames) startNameLookups();
}

void CQuarvexView::startNameLookups() {
    // Ends the previous run even when the checks below find nothing to look up.
    cancelNameLookups();
    if (m_loadFailed || m_logPath.isEmpty() || !m_state.loaded) return;
    std::vector<std::string> addresses = numericVisitors(m_state);
    if (addresses.empty()) return;
    // Made at the first run and kept for later ones; the thread holds its own share of it.
    if (!m_resolver) m_resolver = std::make_shared<SystemResolver>();
    auto run = std::make_shared<NameLookupRun>();
    // Each run gets a new number, so messages still queued by an older run no longer match.
    run->generation = ++m_lookupGeneration;
    m_nameLookups = run;
    showNameLookupProgress(0, static_cast<int>(addresses.size()));
    const int generation = run->generation;
    // The thread gets a plain pointer: a shared one could make it the last owner, and the run
    // would then try to join itself. The pointer stays valid because the run's destructor joins
    // the thread before the members go.
    NameLookupRun* raw = run.get();
    // Progress and the end come back to the window's thread; a run that was
    // cancelled or replaced meanwhile is no longer m_nameLookups and is ignored.
    const auto current = [this, generation] { return m_nameLookups && m_nameLookups->generation == generation; };
    run->thread = std::thread([this, raw, current, resolver = m_resolver, addresses = std::move(addresses)] {
        NameLookupSettings settings;
        settings.cancel = &raw->cancel;
        // The callback touches no widget; it queues the numbers, and current() is checked only
        // when they arrive on the window's thread.
        settings.onProgress = [this, current](int done, int total) {
            QMetaObject::invokeMethod(
                this, [this, current, done, total] { if (current()) showNameLookupProgress(done, total); },
                Qt::QueuedConnection);
        };
        raw->names = namesWithCacheFile(resolver, addresses, nameCachePath(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")), settings, raw->error);
        QMetaObject::invokeMethod(this, [this, current] { if (current()) finishNameLookups(); }, Qt::QueuedConnection);
    });
    emit stateChanged();
}

void CQuarvexView::showNameLookupProgress(int done, int total) {
    m_frame->setIdleText(QCoreApplication::translate("Message", "Looking up host names: %1 of %2 addresses (File > Cancel Look-Up stops).")
                             .arg(done)
                             .arg(total));
}

void CQuarvexView::finishNameLookups() {
    // Taking the run out of the member makes late progress messages stale, while the local pointer
    // keeps its names alive to the end.
    const std::shared_ptr<NameLookupRun> run = std::move(m_nameLookups);
    if (run->thread.joinable()) run->thread.join();
    // The order matters: the names go into the state, the counts are made again from them and
    // marked fresh, and only then are the kinds and the report shown.
    const int32_t named = applyNames(m_state, run->names);
    recount(m_state);
    m_state.countsStale = 0;
    fillReportKinds();
    showCurrentReport();
    m_frame->setIdleText(run->error.empty() ? QCoreApplication::translate("Message", "Host names found for %1 addresses.").arg(named)
                                            : QString::fromStdString(run->error));
    emit stateChanged();
}

// Dropping the pointer runs ~NameLookupRun() on the window's thread, which waits there for the
// join.
void CQuarvexView::cancelNameLookups() {
    // The run's end joins its thread; the look-ups stop within moments.
    m_nameLookups.reset();
}

}  // namespace quarvex::app
