// Paints list rows the way a list box does: one line of text per row, no
// padding beyond a small left margin, the selection as a full-width bar, and
// one tab stop that puts the text after the first tab into a column.
//
// The column is measured from the list's font: it starts at the tab stop or
// after the widest name, whichever is further right, so that the numbers of
// every row line up; when the pane is too narrow for that, names are cut and
// show their whole entry as a tooltip.
#pragma once

#include <QStyledItemDelegate>

namespace quarvex::app {

class ListBoxDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Pixels from the left margin to the tab column; 0 expands tabs to blanks.
    void setTabStop(int pixels) { m_tabStop = pixels; }
    int tabStop() const { return m_tabStop; }

    // Rows of a fixed-pitch font: the length of the widest row in characters,
    // which gives the width the list scrolls over.
    void setWidestRow(int characters) { m_widestRow = characters; }

    // Widths of the names and numbers of the rows the list holds, in `font`.
    void forgetRows();
    void measureRow(const QString& text, const QFont& font);
    // Where the numbers start in a row `rowWidth` pixels wide.
    int column(int rowWidth) const;
    // The name of a tabbed row does not fit before the column.
    bool isCut(const QString& text, int rowWidth, const QFont& font) const;

    static constexpr int kMargin = 2;
    // Height of one row in the given font.
    static int rowHeight(const QFont& font);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    int m_tabStop = 0;
    int m_widestName = 0;
    int m_widestNumber = 0;
    int m_widestRow = 0;
};

}  // namespace quarvex::app
