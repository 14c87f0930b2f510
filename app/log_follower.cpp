/*
 * Tells its owner when one of a set of files has changed, at a limited rate. A watcher event goes
 * to schedule, which arms a one-shot timer; look then compares the files with the states noted at
 * the last update and emits changed when they differ. The owner calls noteUpdate before it reads
 * the files and lookAgain afterwards, so that what is written during the read is still found.
 */
#include "app/log_follower.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>

namespace quarvex::app {

LogFollower::LogFollower(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LogFollower::look);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LogFollower::schedule);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &LogFollower::schedule);
}

void LogFollower::start(const QStringList& paths, int intervalMilliseconds) {
    stop();
    m_paths = paths;
    m_interval = intervalMilliseconds;
    QStringList folders;
    // The folders are watched too, since a new file under an old name raises no event on the old
    // file's watch.
    for (const QString& path : paths) folders << QFileInfo(path).absolutePath();
    folders.removeDuplicates();
    m_watcher.addPaths(folders);
    watchFiles();
    // stop has emptied m_updated, so this call compares nothing and only records the starting
    // states.
    noteUpdate();
}

void LogFollower::stop() {
    m_timer.stop();
    // QFileSystemWatcher prints a warning for an empty list, hence the two checks.
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty()) m_watcher.removePaths(m_watcher.directories());
    m_paths.clear();
    m_updated.clear();
    m_watchedInodes.clear();
}

LogFollower::FileState LogFollower::stateOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return {};
    return {true, static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), static_cast<int64_t>(status.st_size),
            int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
}

std::vector<LogFollower::FileState> LogFollower::statesNow() const {
    std::vector<FileState> states;
    states.reserve(static_cast<size_t>(m_paths.size()));
    for (const QString& path : m_paths) states.push_back(stateOf(path));
    return states;
}

bool LogFollower::noteUpdate() {
    std::vector<FileState> now = statesNow();
    bool restarted = false;
    for (size_t i = 0; i < std::min(now.size(), m_updated.size()); ++i) {
        const FileState& before = m_updated[i];
        // A file that was there both times counts as begun anew when its identity changed or it
        // shrank: from 500 bytes to 200 is a restart, from 500 to 800 is growth.
        if (before.exists && now[i].exists && (before.inode != now[i].inode || before.device != now[i].device || now[i].size < before.size))
            restarted = true;
    }
    m_updated = std::move(now);
    m_sinceUpdate.start();
    return restarted;
}

void LogFollower::schedule() {
    // A running timer already covers this event, so a burst of writes brings one look and cannot
    // put it off.
    if (!active() || m_timer.isActive()) return;
    // With an interval of 1000 ms, an event 300 ms after the last update waits 700 ms; one that
    // comes after 5 seconds waits 0.
    m_timer.start(static_cast<int>(std::max<int64_t>(0, m_interval - m_sinceUpdate.elapsed())));
}

void LogFollower::lookAgain() {
    if (active() && !m_timer.isActive()) m_timer.start(m_interval);
}

// A watch stays with the file it was put on; a file renamed away leaves the
// name to a new one, which is watched instead.
void LogFollower::watchFiles() {
    m_watchedInodes.resize(static_cast<size_t>(m_paths.size()), 0);
    for (qsizetype i = 0; i < m_paths.size(); ++i) {
        const FileState file = stateOf(m_paths[i]);
        uint64_t& watchedInode = m_watchedInodes[static_cast<size_t>(i)];
        const bool watched = m_watcher.files().contains(m_paths[i]);
        if (!file.exists || (watched && watchedInode == file.inode)) continue;
        // The path's watch still belongs to the old file. It goes first, because addPath refuses a
        // path that is already watched.
        if (watched) m_watcher.removePath(m_paths[i]);
        if (m_watcher.addPath(m_paths[i])) watchedInode = file.inode;
    }
}

void LogFollower::look() {
    // Watches are renewed before the states are read, so that a write after the reading meets a
    // watch on the new file.
    watchFiles();
    const std::vector<FileState> now = statesNow();
    // A file between its rename and its successor is not read: the folder
    // tells when the new one is there.
    const bool allThere = std::all_of(now.begin(), now.end(), [](const FileState& file) { return file.exists; });
    if (allThere && now != m_updated) emit changed();
}

}  // namespace quarvex::app
