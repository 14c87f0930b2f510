// Watches the files of the open log for File > Follow Log. A file system
// watcher (inotify on Linux) on each file and its folder, so that an idle log
// costs no wake-up; a change brings one look at the files at most every
// interval after the last update, and `changed` when they differ from what
// that update read. A file renamed away or removed is watched again under its
// name once a new one appears there.
#pragma once

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <vector>

namespace quarvex::app {

class LogFollower final : public QObject {
    Q_OBJECT
public:
    explicit LogFollower(QObject* parent = nullptr);

    // Follows `paths`, taking the files as they are now as the last update's.
    void start(const QStringList& paths, int intervalMilliseconds);
    void stop();
    bool active() const { return !m_paths.isEmpty(); }
    // The files as they are now are the ones the update about to run reads.
    // True when one of them is another file under its name or shorter than at
    // the last update (rotated by rename or truncated): every record is new.
    bool noteUpdate();
    // Looks once more a whole interval from now: for lines that came while an
    // update ran, or a change that could not be read yet.
    void lookAgain();

signals:
    void changed();

private:
    struct FileState {
        bool exists = false;
        uint64_t device = 0, inode = 0;
        int64_t size = 0;
        int64_t changedNanoseconds = 0;
        bool operator==(const FileState&) const = default;
    };
    static FileState stateOf(const QString& path);
    std::vector<FileState> statesNow() const;
    void schedule();
    void look();
    void watchFiles();

    QFileSystemWatcher m_watcher;
    QTimer m_timer;
    QElapsedTimer m_sinceUpdate;
    QStringList m_paths;
    std::vector<FileState> m_updated;
    // The file each watch of m_paths was put on.
    std::vector<uint64_t> m_watchedInodes;
    int m_interval = 0;
};

}  // namespace quarvex::app
