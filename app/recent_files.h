// The recent-file list of the File menu: six entries (a path, or the paths of
// a set), newest first, kept in the profile's "Recent File List" section as
// File1 to File6.
#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace quarvex::app {

class RecentFileList {
public:
    explicit RecentFileList(int size);

    void read(QSettings& settings);
    void write(QSettings& settings) const;

    // Puts a path first, dropping an older entry of the same path.
    void add(const QString& path);
    void remove(int index);

    int size() const { return m_size; }
    int count() const { return static_cast<int>(m_paths.size()); }
    const QString& path(int index) const { return m_paths[index]; }
    // Menu text of entry i: "&1 path", ampersands doubled, long folders
    // shortened; a set shows its first file and how many more it has.
    QString menuText(int index) const;

    // One entry holds a whole set: its paths, one a line.
    static QString entryOf(const QStringList& paths) { return paths.join(QLatin1Char('\n')); }
    static QStringList pathsOf(const QString& entry) { return entry.split(QLatin1Char('\n')); }

private:
    int m_size;
    QStringList m_paths;
};

}  // namespace quarvex::app
