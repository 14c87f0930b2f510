// The column header over a summary report: the item, count and bar columns,
// lined up with the report's text. A click on a column asks for a sort; the
// header shows the sort it is told, so it agrees with the Sort menu whichever
// of the two was used.
#pragma once

#include <QHeaderView>

#include <string_view>
#include <vector>

#include "reports/report_table.h"

class QFont;
class QStandardItemModel;

namespace quarvex::app {

class ReportListModel;

// Where a summary report's columns start, in characters of its item lines.
struct SummaryColumns {
    int count = 0;          // the first number, right-aligned in its column
    std::vector<int> ends;  // where each number ends, left to right
    int bar = 0;            // the vertical bar before the bar of ']'
    int line = -1;          // an item line
};

// The columns of the report's item lines (" label number ... number  |]]]"):
// as many numbers before the bar as `numberWidths` has, the i-th taking at
// least numberWidths[i] characters; false when the report has no item line.
bool summaryColumnsOf(const ReportListModel& lines, const std::vector<int>& numberWidths, SummaryColumns& columns);

class ReportHeader final : public QHeaderView {
    Q_OBJECT
public:
    // The columns of a report of one count; a report of several has its
    // counts from CountColumn on and its bar last (barColumn).
    enum Column { ItemColumn, CountColumn, BarColumn };

    explicit ReportHeader(QWidget* parent = nullptr);

    // Sizes the sections to the columns of `sample`, an item line drawn in
    // `font` from `margin` pixels on.
    void placeColumns(const SummaryColumns& columns, std::string_view sample, const QFont& font, int margin);
    // The report's sort (0 by count, 1 by name, 2 by reversed name), what it
    // ranks by, and the counts its lines show.
    void showSort(int sortMode, bool bytes, CountColumns counts);
    int barColumn() const;

private:
    void setCountTitles(const std::vector<QString>& titles);

    QStandardItemModel* m_columns;
};

// The widths the numbers of a report's counts take at least, left to right.
std::vector<int> countWidths(CountColumns counts, bool bytes);

}  // namespace quarvex::app
