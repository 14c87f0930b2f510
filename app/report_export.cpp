/*
 * Turns what the report list shows into CSV, JSON, HTML or plain text and sends it to a file or to
 * the clipboard. Both commands meet in render(): the first three formats go through a
 * ReportDocument built from the sink's items, while plain text is taken from the list's lines. An
 * export runs from the file dialog through exportPathFor and exportTo, where the final extension
 * picks the format. The view is read afresh on each call and nothing is kept between calls, so row
 * numbers are good only for the report shown at that moment.
 */
#include "app/report_export.h"

#include <QCoreApplication>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "app/captioned_list.h"
#include "app/main_frame.h"
#include "app/quarvex_app.h"
#include "app/quarvex_view.h"
#include "app/report_list_model.h"
#include "output/csv_writer.h"
#include "output/html_writer.h"
#include "output/json_writer.h"
#include "reports/report_commands.h"
#include "reports/report_table.h"

namespace quarvex::app {

namespace {

// The Edit menu, placed right after File; made when the frame has none yet.
QMenu* editMenu(CMainFrame& frame) {
    if (QMenu* edit = frame.menu(QStringLiteral("Edit"))) return edit;
    auto* edit = new QMenu(QStringLiteral("&Edit"), frame.menuBar());
    edit->setObjectName(QStringLiteral("Edit"));
    const QList<QAction*> bar = frame.menuBar()->actions();
    // With File as the first menu, bar[1] is the one after it, and the new menu goes before that.
    // With no second menu the null pointer makes insertMenu append.
    frame.menuBar()->insertMenu(bar.size() > 1 ? bar[1] : nullptr, edit);
    return edit;
}

// The File menu's first separator: Export Report... goes before it.
QAction* firstSeparator(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (action->isSeparator()) return action;
    return nullptr;
}

// The shown report's name in plain words, with the type it is narrowed to.
std::string shownReportHeading(const CQuarvexView& view) {
    const int report = view.reportNumber();
    // The two restrictions are stored apart, so the report's sub-kinds decide which one belongs in
    // the heading.
    const std::string& restriction = subKindsOf(report) == SubKinds::FileTypes ? view.positions().fileTypeRestriction
                                                                               : view.positions().domainRestriction;
    return reportHeading(report, restriction.c_str());
}

}  // namespace

ExportFormat exportFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv")) return ExportFormat::Csv;
    if (suffix == QLatin1String("json")) return ExportFormat::Json;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) return ExportFormat::Html;
    return ExportFormat::Text;
}

ReportExport::ReportExport(CMainFrame& frame) : QObject(&frame), m_frame(frame) {
    m_export = new QAction(QCoreApplication::translate("Message", "&Export Report..."), this);
    m_export->setObjectName(QStringLiteral("exportReport"));
    m_export->setStatusTip(QCoreApplication::translate("Message", "Write the report as CSV, JSON, HTML or plain text"));
    connect(m_export, &QAction::triggered, this, &ReportExport::onExport);
    QMenu* file = frame.menu(QStringLiteral("File"));
    // The File menu must exist before this object is made, as it is used here without a check. If
    // it has no separator, insertAction gets null and appends the action at the end.
    file->insertAction(firstSeparator(file), m_export);
    connect(file, &QMenu::aboutToShow, this, &ReportExport::updateActions);

    m_copyCsv = new QAction(QCoreApplication::translate("Message", "Copy as C&SV"), this);
    m_copyCsv->setObjectName(QStringLiteral("copyAsCsv"));
    m_copyCsv->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    m_copyCsv->setStatusTip(QCoreApplication::translate("Message", "Copy the selected items, or the whole report, as CSV"));
    connect(m_copyCsv, &QAction::triggered, this, &ReportExport::copyAsCsv);
    QMenu* edit = editMenu(frame);
    edit->addAction(m_copyCsv);
    connect(edit, &QMenu::aboutToShow, this, &ReportExport::updateActions);
    // Between menus the key reaches the command, which checks for itself.
    connect(edit, &QMenu::aboutToHide, this, [this] { m_copyCsv->setEnabled(true); });
    // The shortcut works while the menu is closed, too.
    frame.addAction(m_copyCsv);
}

// The two actions need different things: export needs only lines, since plain text can be written
// from them, while CSV needs structured items. A list that shows lines without items therefore
// enables export and disables the copy.
void ReportExport::updateActions() {
    const CQuarvexView* view = m_frame.view();
    const bool shown = view && view->reportLines().lineCount() > 0;
    m_export->setEnabled(shown);
    m_copyCsv->setEnabled(shown && !view->reportSink().items().empty());
}

ReportDocument ReportExport::document(const std::set<int>* rows) const {
    ReportDocument document;
    const CQuarvexView* view = m_frame.view();
    if (!view) return document;
    const EngineState& state = m_frame.app().engine();
    // History is tested first and so wins over tracking; the report number counts only when
    // neither is shown. The unit below is looked up by the name chosen here.
    document.report = view->modes().historyShown   ? "history"
                      : view->modes().trackingShown ? "tracking"
                                            : reportRow(view->reportNumber()).name;
    document.title = view->reportPane()->caption().toStdString();
    if (!view->modes().historyShown && !view->modes().trackingShown) document.heading = shownReportHeading(*view);
    document.unit = countUnit(state, document.report);
    document.filterOn = state.filterOn != 0;
    if (state.period.active) {
        document.from = periodBoundText(state.period.from);
        document.to = periodBoundText(state.period.to);
    }
    for (const StoredItem& item : view->reportSink().items())
        if (!rows || (!item.total && rows->count(item.line))) document.items.push_back(item);
    return document;
}

// Rows are zero-based line numbers of the list, and null means the whole report. HTML and plain
// text read the view directly, so the caller has to make sure that there is one.
std::string ReportExport::render(ExportFormat format, const std::set<int>* rows) const {
    std::string out;
    switch (format) {
        case ExportFormat::Csv: writeCsv(document(rows), out); break;
        case ExportFormat::Json: writeJson(document(rows), out); break;
        case ExportFormat::Html:
            writeHtml({document(rows)}, {QFileInfo(m_frame.view()->logPath()).fileName().toStdString(), 0}, out);
            break;
        case ExportFormat::Text: {
            const ReportListModel& lines = m_frame.view()->reportLines();
            for (int i = 0; i < lines.lineCount(); ++i) {
                // Lines are matched by their own index here, not through items, so a selected
                // total or heading line is written too.
                if (rows && !rows->count(i)) continue;
                out += lines.text(i);
                out += '\n';
            }
            break;
        }
    }
    return out;
}

bool ReportExport::exportTo(const QString& path, QString& error) const {
    // The content is complete in memory before the file is opened, and opening empties an existing
    // file.
    const std::string content = render(exportFormatOf(path));
    QFile file(path);
    // The tests run in this order and stop at the first failure, so errorString() tells of that
    // step. The flush is part of the test because QFile buffers writes, and a full disk may show
    // up only when the buffer goes out.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content.data(), static_cast<qint64>(content.size())) != static_cast<qint64>(content.size()) ||
        !file.flush()) {
        error = file.errorString();
        return false;
    }
    return true;
}

QString exportPathFor(const QString& path, const QString& chosenFilter) {
    // A name without a known extension takes the one of the format chosen.
    static const std::pair<const char*, const char*> kSuffixes[] = {
        {"CSV", ".csv"}, {"JSON", ".json"}, {"HTML", ".html"}, {"Plain text", ".txt"}};
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const char* known : {"csv", "json", "html", "htm", "txt"})
        if (suffix == QLatin1String(known)) return path;
    // The keys must match the start of the filter texts in onExport. With the JSON filter,
    // "visits" becomes "visits.json" and "visits.v2" becomes "visits.v2.json", since "v2" is no
    // known suffix. If no key matches, the path stays as it is and exportTo writes plain text.
    for (const auto& [filter, extension] : kSuffixes)
        if (chosenFilter.startsWith(QLatin1String(filter))) return path + QLatin1String(extension);
    return path;
}

void ReportExport::onExport() {
    QString filter;
    const QString chosen = QFileDialog::getSaveFileName(
        &m_frame, QCoreApplication::translate("Message", "Export Report"), QString(),
        QStringLiteral("CSV (*.csv);;JSON (*.json);;HTML (*.html *.htm);;Plain text (*.txt)"), &filter);
    // The dialog returns an empty name when the user cancels.
    if (chosen.isEmpty()) return;
    const QString path = exportPathFor(chosen, filter);
    QString error;
    if (!exportTo(path, error)) {
        QMessageBox::warning(&m_frame, QCoreApplication::translate("Message", "Export Report"),
                             QCoreApplication::translate("Message", "Cannot write %1: %2").arg(path, error));
        return;
    }
    m_frame.setIdleText(QCoreApplication::translate("Message", "Report written to %1.").arg(QDir::toNativeSeparators(path)));
}

std::set<int> ReportExport::selectedRows() const {
    std::set<int> rows;
    const CQuarvexView* view = m_frame.view();
    if (!view || !view->reportList()->selectionModel()) return rows;
    // The set keeps a row once even if several of its indexes are selected.
    for (const QModelIndex& index : view->reportList()->selectionModel()->selectedIndexes()) rows.insert(index.row());
    return rows;
}

void ReportExport::copyAsCsv() const {
    // Tested here as well as in updateActions(), because the shortcut can arrive while the menu is
    // closed and the action is enabled regardless of the items.
    if (!m_frame.view() || m_frame.view()->reportSink().items().empty()) return;
    const std::set<int> rows = selectedRows();
    // No selection has to be passed as null: an empty set would match no line and leave the CSV
    // without items.
    const std::string csv = render(ExportFormat::Csv, rows.empty() ? nullptr : &rows);
    QApplication::clipboard()->setText(displayText(csv));
}

}  // namespace quarvex::app
