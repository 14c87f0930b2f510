/*
 * Holds the recent entries in memory and moves them to and from numbered settings keys. Adding or
 * removing touches only the list in memory, so a write has to follow for the change to last. Menu
 * texts are built from the list on request.
 */
#include "app/recent_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "app/profile.h"

namespace quarvex::app {

namespace {

constexpr int kMenuPathLength = 60;

QString entryKey(int index) { return QStringLiteral("File%1").arg(index + 1); }

// The path with its middle folders left out when it is long: the first folder
// and the file name always show.
QString abbreviated(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    if (native.size() <= kMenuPathLength) return native;
    const QChar separator = QDir::separator();
    const QString name = QFileInfo(path).fileName();
    // The search starts at 1 to pass over a leading separator: a long path under /srv/logs keeps
    // /srv/ and becomes /srv/.../name. The file name is not cut, so the result can still exceed
    // the limit.
    const qsizetype firstEnd = native.indexOf(separator, 1);
    const QString head = firstEnd > 0 ? native.left(firstEnd + 1) : QString();
    return head + QStringLiteral("...") + separator + name;
}

}  // namespace

RecentFileList::RecentFileList(int size) : m_size(size) {}

void RecentFileList::read(QSettings& settings) {
    m_paths.clear();
    settings.beginGroup(QLatin1String(kRecentFilesGroup));
    for (int i = 0; i < m_size; ++i) {
        const QString path = settings.value(entryKey(i)).toString();
        if (!path.isEmpty()) m_paths.append(path);
    }
    settings.endGroup();
}

void RecentFileList::write(QSettings& settings) const {
    settings.beginGroup(QLatin1String(kRecentFilesGroup));
    // Goes over all m_size keys, because one left from a longer list would come back at the next
    // read.
    for (int i = 0; i < m_size; ++i) {
        if (i < count()) settings.setValue(entryKey(i), m_paths[i]);
        else settings.remove(entryKey(i));
    }
    settings.endGroup();
}

void RecentFileList::add(const QString& path) {
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (count() > m_size) m_paths.removeLast();
}

void RecentFileList::remove(int index) {
    if (index >= 0 && index < count()) m_paths.removeAt(index);
}

QString RecentFileList::menuText(int index) const {
    const QStringList paths = pathsOf(m_paths[index]);
    QString shown = abbreviated(paths.first());
    if (paths.size() > 1) shown += QCoreApplication::translate("Message", " (+%1 files)").arg(paths.size() - 1);
    // Done before the entry's own & goes in front, which must stay single to mark the access key.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

}  // namespace quarvex::app
