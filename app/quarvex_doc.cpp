/*
 * Keeps the open log's path and makes it the title, with titleChanged emitted by setTitle but not
 * by onNewDocument.
 */
#include "app/quarvex_doc.h"

#include <QFileInfo>

namespace quarvex::app {

void CQuarvexDoc::setTitle(const QString&) {
    m_title = m_path;
    emit titleChanged(m_title);
}

bool CQuarvexDoc::onNewDocument() {
    m_path.clear();
    m_title.clear();
    return true;
}

void CQuarvexDoc::setPathName(const QString& path) {
    m_path = path;
    setTitle(QFileInfo(path).fileName());
}

}  // namespace quarvex::app
