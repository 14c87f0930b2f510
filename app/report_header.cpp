#include "app/report_header.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QStandardItemModel>

#include <algorithm>

#include "app/report_list_model.h"

namespace quarvex::app {

namespace {

constexpr std::string_view kBarStart = "  |";

// The place of the "  |" before the bar of an item line, npos for any other line.
size_t barOf(std::string_view line) {
    const size_t at = line.rfind(kBarStart);
    if (at == std::string_view::npos) return at;
    const std::string_view bar = line.substr(at + kBarStart.size());
    return std::all_of(bar.begin(), bar.end(), [](char c) { return c == ']'; }) ? at : std::string_view::npos;
}

// The characters of the number that ends at `end`.
int numberLength(std::string_view line, size_t end) {
    const size_t blank = line.rfind(' ', end - 1);
    return static_cast<int>(end - (blank == std::string_view::npos ? 0 : blank + 1));
}

}  // namespace

bool summaryColumnsOf(const ReportListModel& lines, int numberWidth, SummaryColumns& columns) {
    size_t bar = std::string_view::npos;
    for (int i = 0; i < lines.lineCount(); ++i) {
        const std::string_view line = lines.text(i);
        const size_t at = barOf(line);
        if (at == std::string_view::npos || at == 0) continue;
        // Every item line has its bar at the same place; its widest number sets the column.
        bar = at;
        columns.line = i;
        numberWidth = std::max(numberWidth, numberLength(line, at));
    }
    if (bar == std::string_view::npos) return false;
    columns.bar = static_cast<int>(bar);
    columns.count = std::max(0, columns.bar - numberWidth);
    return true;
}

ReportHeader::ReportHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_columns(new QStandardItemModel(0, 3, this)) {
    setObjectName(QStringLiteral("reportHeader"));
    setModel(m_columns);
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    setSectionResizeMode(QHeaderView::Fixed);
    setStretchLastSection(true);
    m_columns->setHeaderData(CountColumn, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    m_columns->setHeaderData(ItemColumn, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
    m_columns->setHeaderData(BarColumn, Qt::Horizontal, QString(), Qt::DisplayRole);
}

void ReportHeader::placeColumns(const SummaryColumns& columns, std::string_view sample, const QFont& font, int margin) {
    const QFontMetrics metrics(font);
    auto pixels = [&](int characters) {
        return margin + metrics.horizontalAdvance(displayText(sample.substr(0, static_cast<size_t>(characters))));
    };
    const int count = pixels(columns.count);
    // The count column takes the number and the blanks up to the bar's '|'.
    const int bar = pixels(columns.bar + static_cast<int>(kBarStart.size()) - 1);
    resizeSection(ItemColumn, count);
    resizeSection(CountColumn, bar - count);
}

void ReportHeader::showSort(int sortMode, bool bytes) {
    const char* item = sortMode == 2 ? QT_TRANSLATE_NOOP("Header", "Item (reversed)") : QT_TRANSLATE_NOOP("Header", "Item");
    m_columns->setHeaderData(ItemColumn, Qt::Horizontal, QCoreApplication::translate("Header", item));
    m_columns->setHeaderData(CountColumn, Qt::Horizontal,
                             bytes ? QCoreApplication::translate("Header", "Bytes") : QCoreApplication::translate("Header", "Hits"));
    // By count is largest first; by name in name order.
    if (sortMode == 0) setSortIndicator(CountColumn, Qt::DescendingOrder);
    else setSortIndicator(ItemColumn, Qt::AscendingOrder);
}

}  // namespace quarvex::app
