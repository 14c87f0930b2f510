// File > Export Report... and Edit > Copy as CSV: the report on the list, or
// its selected lines, written as CSV, JSON, HTML or plain text from the items
// the reports gave beside their lines.
#pragma once

#include <QObject>
#include <QString>

#include <set>
#include <string>

#include "output/report_document.h"

class QAction;

namespace quarvex::app {

class CMainFrame;

enum class ExportFormat { Text, Csv, Json, Html };

// The format of a file name's extension; plain text for any other.
ExportFormat exportFormatOf(const QString& path);
// The file an export writes: `path`, with the extension of the dialog's
// chosen filter added when it has none of the formats' own.
QString exportPathFor(const QString& path, const QString& chosenFilter);

class ReportExport final : public QObject {
    Q_OBJECT
public:
    // Adds Export Report... to the File menu and Copy as CSV to the Edit menu
    // (made when the frame has none).
    explicit ReportExport(CMainFrame& frame);

    // The report on the list as a document; with `rows`, only the items on those lines.
    ReportDocument document(const std::set<int>* rows = nullptr) const;
    // The report in `format`: the lines as shown for text, else the document.
    std::string render(ExportFormat format, const std::set<int>* rows = nullptr) const;
    // Writes the report to `path` in the format of its extension; false with
    // the reason in `error` when the file cannot be written.
    bool exportTo(const QString& path, QString& error) const;
    // Puts the selected lines' items, or every item when none is selected,
    // on the clipboard as CSV.
    void copyAsCsv() const;

    QAction* exportAction() const { return m_export; }
    QAction* copyCsvAction() const { return m_copyCsv; }
    // Enables the items by what the report list shows.
    void updateActions();

private:
    void onExport();
    std::set<int> selectedRows() const;

    CMainFrame& m_frame;
    QAction* m_export = nullptr;
    QAction* m_copyCsv = nullptr;
};

}  // namespace quarvex::app
