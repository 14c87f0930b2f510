// The recent-file list of the File menu: six paths, newest first, kept in
// the profile's "Recent File List" section as File1 to File6.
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
    // Menu text of entry i: "&1 path", ampersands doubled, long folders shortened.
    QString menuText(int index) const;

private:
    int m_size;
    QStringList m_paths;
};

}  // namespace quarvex::app
