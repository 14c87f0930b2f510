#include "app/list_sink.h"

#include "app/captioned_list.h"
#include "app/kinds_list_model.h"
#include "app/list_delegate.h"
#include "app/report_list_model.h"

namespace quarvex::app {

void ListSink::bind(ReportListModel* report, SelectList* reportList, KindsListModel* kinds) {
    m_report = report;
    m_reportList = reportList;
    m_kinds = kinds;
}

void ListSink::publish() {
    if (!m_report) return;
    if (m_reportList) m_reportList->rowDelegate()->setWidestRow(static_cast<int>(m_report->widestLine()));
    m_report->publish();
}

void ListSink::finish() { publish(); }

void ListSink::clearReport() {
    if (m_report) m_report->clear();
    // A new report starts at its top, also at the repaint a long report makes
    // while it is written, before the view restores a saved position.
    if (m_reportList) m_reportList->scrollToTop();
    m_items.clear();
}

void ListSink::addItem(const ReportItem& item) {
    if (m_report) m_items.push_back(storedItem(item, m_report->lineCount() - 1));
}

void ListSink::addLine(const char* text) {
    if (m_report) m_report->append(text, 0);
}

void ListSink::addTaggedLine(const char* text, int32_t tag) {
    if (m_report) m_report->append(text, tag);
}

void ListSink::replaceLine(int index, const char* text) {
    if (m_report) m_report->replace(index, text);
}

void ListSink::repaint() {
    if (!m_report) return;
    publish();
    if (m_reportList) {
        m_reportList->layoutNow();
        m_reportList->viewport()->repaint();
    }
}

void ListSink::clearKinds() {
    if (m_kinds) m_kinds->clear();
}

void ListSink::addKind(const char* text) {
    if (m_kinds) m_kinds->add(text);
}

void ListSink::setProgress(int position) {
    if (!m_progress) return;
    const int value = qBound(0, position, 100);
    if (value == m_progress->value()) return;
    m_progress->setValue(value);
    // The work runs on this thread: paint now, the event loop is not running.
    m_progress->repaint();
}

ReportSink& ListSink::detached() {
    static NullSink sink;
    return sink;
}

}  // namespace quarvex::app
