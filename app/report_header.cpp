/*
 * Reads the column places out of a summary report's text and turns them into section widths of a
 * header. summaryColumnsOf measures the item lines in characters, with the minimum widths from
 * countWidths, and leaves in columns.line the index of a line that can serve as the sample;
 * placeColumns then measures such a sample in pixels. showSort sets the titles and the number of
 * count columns, so it has to run before placeColumns when the counts change.
 */
#include "app/report_header.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QStandardItemModel>

#include <algorithm>

#include "app/report_list_model.h"
#include "engine/base/limits.h"

namespace quarvex::app {

namespace {

constexpr std::string_view kBarStart = "  |";

// The place of the "  |" before the bar of an item line, npos for any other line.
size_t barOf(std::string_view line) {
    // The search runs from the right, so a label that holds the same characters is passed over. An
    // empty bar, with nothing after the '|', still makes an item line.
    const size_t at = line.rfind(kBarStart);
    if (at == std::string_view::npos) return at;
    const std::string_view bar = line.substr(at + kBarStart.size());
    return std::all_of(bar.begin(), bar.end(), [](char c) { return c == ']'; }) ? at : std::string_view::npos;
}

// The characters of the number that ends at `end`.
int numberLength(std::string_view line, size_t end) {
    // `end` is one past the last digit and must be above 0, or end - 1 wraps round and the whole
    // line is searched.
    const size_t blank = line.rfind(' ', end - 1);
    return static_cast<int>(end - (blank == std::string_view::npos ? 0 : blank + 1));
}

}  // namespace

bool summaryColumnsOf(const ReportListModel& lines, const std::vector<int>& numberWidths, SummaryColumns& columns) {
    const size_t counts = numberWidths.size();
    std::vector<int> lengths = numberWidths;
    columns.ends.assign(counts, 0);
    size_t bar = std::string_view::npos;
    for (int i = 0; i < lines.lineCount(); ++i) {
        const std::string_view line = lines.text(i);
        const size_t at = barOf(line);
        if (at == std::string_view::npos || at == 0) continue;
        // Every item line has its numbers and bar at the same places; the widest number sets each column.
        bar = at;
        columns.line = i;
        size_t end = at;
        // Reads the numbers from the bar leftwards. In " /a.html   12  |]]" the bar is at 13, so
        // the number ends at 13 and is 2 long; a further number would end at 8, after the next
        // non-blank.
        for (size_t c = counts; c-- > 0 && end > 0;) {
            const int length = numberLength(line, end);
            columns.ends[c] = static_cast<int>(end);
            lengths[c] = std::max(lengths[c], length);
            const size_t start = end - static_cast<size_t>(length);
            const size_t before = start == 0 ? std::string_view::npos : line.find_last_not_of(' ', start - 1);
            end = before == std::string_view::npos ? 0 : before + 1;
        }
    }
    if (bar == std::string_view::npos || counts == 0) return false;
    columns.bar = static_cast<int>(bar);
    // With a minimum width of 6, that example gives 13 - 6 = 7. The floor of 0 keeps a wide
    // minimum from giving a negative place, which placeColumns would cast to a huge length.
    columns.count = std::max(0, columns.ends.front() - lengths.front());
    return true;
}

std::vector<int> countWidths(CountColumns counts, bool bytes) {
    if (counts == CountColumns::HitsVisitorsBytes) return {kHitsWidth, kHitsWidth, kGroupedWidth};
    return {bytes ? kGroupedWidth : kHitsWidth};
}

ReportHeader::ReportHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_columns(new QStandardItemModel(0, BarColumn + 1, this)) {
    setObjectName(QStringLiteral("reportHeader"));
    setModel(m_columns);
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    setSectionResizeMode(QHeaderView::Fixed);
    setStretchLastSection(true);
    m_columns->setHeaderData(ItemColumn, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
}

int ReportHeader::barColumn() const { return m_columns->columnCount() - 1; }

void ReportHeader::setCountTitles(const std::vector<QString>& titles) {
    const int bar = CountColumn + static_cast<int>(titles.size());
    if (m_columns->columnCount() != bar + 1) m_columns->setColumnCount(bar + 1);
    for (size_t c = 0; c < titles.size(); ++c) {
        const int column = CountColumn + static_cast<int>(c);
        m_columns->setHeaderData(column, Qt::Horizontal, titles[c], Qt::DisplayRole);
        m_columns->setHeaderData(column, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    }
    // Going from three counts to one makes the old Visitors column the bar column, so its title
    // has to be blanked.
    m_columns->setHeaderData(bar, Qt::Horizontal, QString(), Qt::DisplayRole);
}

void ReportHeader::placeColumns(const SummaryColumns& columns, std::string_view sample, const QFont& font, int margin) {
    const QFontMetrics metrics(font);
    auto pixels = [&](int characters) {
        return margin + metrics.horizontalAdvance(displayText(sample.substr(0, static_cast<size_t>(characters))));
    };
    int left = pixels(columns.count);
    resizeSection(ItemColumn, left);
    // Each count column takes its number and the blanks before it; the last one those up to the bar's '|'.
    const size_t counts = std::min(columns.ends.size(), static_cast<size_t>(barColumn() - CountColumn));
    for (size_t c = 0; c < counts; ++c) {
        const bool last = c + 1 == counts;
        // With the bar at 13 the last count column ends after 13 + 3 - 1 = 15 characters, just
        // before the '|'.
        const int right = pixels(last ? columns.bar + static_cast<int>(kBarStart.size()) - 1 : columns.ends[c]);
        resizeSection(CountColumn + static_cast<int>(c), right - left);
        left = right;
    }
}

void ReportHeader::showSort(int sortMode, bool bytes, CountColumns counts) {
    const char* item = sortMode == 2 ? QT_TRANSLATE_NOOP("Header", "Item (reversed)") : QT_TRANSLATE_NOOP("Header", "Item");
    m_columns->setHeaderData(ItemColumn, Qt::Horizontal, QCoreApplication::translate("Header", item));
    const QString hits = QCoreApplication::translate("Header", "Hits");
    const QString bytesTitle = QCoreApplication::translate("Header", "Bytes");
    // Of three counts, bytes is the third column; a single count column already shows what the
    // report ranks by, so the indicator stays on CountColumn.
    int ranked = CountColumn;
    if (counts == CountColumns::HitsVisitorsBytes) {
        setCountTitles({hits, QCoreApplication::translate("Header", "Visitors"), bytesTitle});
        if (bytes) ranked = CountColumn + 2;
    } else {
        setCountTitles({bytes ? bytesTitle : hits});
    }
    // By count is largest first, on the column the report ranks by; by name in name order.
    if (sortMode == 0) setSortIndicator(ranked, Qt::DescendingOrder);
    else setSortIndicator(ItemColumn, Qt::AscendingOrder);
}

}  // namespace quarvex::app
