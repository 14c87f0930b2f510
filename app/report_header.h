// The column header over a summary report: the item, count and bar columns,
// lined up with the report's text. A click on a column asks for a sort; the
// header shows the sort it is told, so it agrees with the Sort menu whichever
// of the two was used.
#pragma once

#include <QHeaderView>

#include <string_view>

class QFont;
class QStandardItemModel;

namespace quarvex::app {

class ReportListModel;

// Where a summary report's columns start, in characters of its item lines.
struct SummaryColumns {
    int count = 0;  // the number, right-aligned in its column
    int bar = 0;    // the vertical bar before the bar of ']'
    int line = -1;  // an item line
};

// The columns of the report's item lines (" label number  |]]]"), whose numbers
// take at least `numberWidth` characters; false when the report has no item line.
bool summaryColumnsOf(const ReportListModel& lines, int numberWidth, SummaryColumns& columns);

class ReportHeader final : public QHeaderView {
    Q_OBJECT
public:
    enum Column { ItemColumn, CountColumn, BarColumn };

    explicit ReportHeader(QWidget* parent = nullptr);

    // Sizes the sections to the columns of `sample`, an item line drawn in
    // `font` from `margin` pixels on.
    void placeColumns(const SummaryColumns& columns, std::string_view sample, const QFont& font, int margin);
    // The report's sort (0 by count, 1 by name, 2 by reversed name) and what it counts.
    void showSort(int sortMode, bool bytes);

private:
    QStandardItemModel* m_columns;
};

}  // namespace quarvex::app
