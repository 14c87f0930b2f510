// The document: only the full paths of the open log's files. The log itself is loaded
// into the engine state by the view.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace quarvex::app {

class CQuarvexDoc final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Reading is the engine's work; the open path only checks the file can be read.
    void serialize() {}
    // The title given is ignored: a document is titled by its full path.
    void setTitle(const QString& title);
    // Path becomes empty; the title stays as it is.
    bool onNewDocument();

    void setPathName(const QString& path);
    const QString& pathName() const { return m_path; }
    // The other files of a set read as one log with the first.
    void setMorePaths(const QStringList& paths) { m_morePaths = paths; }
    const QStringList& morePaths() const { return m_morePaths; }
    const QString& title() const { return m_title; }

signals:
    void titleChanged(const QString& title);

private:
    QString m_path;
    QStringList m_morePaths;
    QString m_title;
};

}  // namespace quarvex::app
