// The ReportSink of the desktop program, bound to the view's report list,
// sub-kinds list and progress bar.
#pragma once

#include <QPointer>
#include <QProgressBar>

#include <vector>

#include "output/report_document.h"
#include "output/report_sink.h"

namespace quarvex::app {

class KindsListModel;
class ReportListModel;
class SelectList;

class ListSink final : public ReportSink {
public:
    void bind(ReportListModel* report, SelectList* reportList, KindsListModel* kinds);
    void setProgressBar(QProgressBar* bar) { m_progress = bar; }
    // Shows the lines a report has written so far; the view calls it when a report returns.
    void finish();

    void clearReport() override;
    void addLine(const char* text) override;
    void addTaggedLine(const char* text, int32_t tag) override;
    void replaceLine(int index, const char* text) override;
    void repaint() override;
    void clearKinds() override;
    void addKind(const char* text) override;
    void setProgress(int position) override;
    void addItem(const ReportItem& item) override;

    // The structured items of the report on the list, each with its line:
    // what Export Report and Copy as CSV write.
    const std::vector<StoredItem>& items() const { return m_items; }

    // A sink for the engine while no view is bound.
    static ReportSink& detached();

private:
    // Announces the lines written so far, with the width they need.
    void publish();

    ReportListModel* m_report = nullptr;
    SelectList* m_reportList = nullptr;
    KindsListModel* m_kinds = nullptr;
    QPointer<QProgressBar> m_progress;
    std::vector<StoredItem> m_items;
};

}  // namespace quarvex::app
