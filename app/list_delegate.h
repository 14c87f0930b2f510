// Paints list rows the way a list box does: one line of text per row, no
// padding beyond a small left margin, the selection as a full-width bar, and
// one tab stop that puts the text after the first tab into a column.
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

    static constexpr int kMargin = 2;
    // Height of one row in the given font.
    static int rowHeight(const QFont& font);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_tabStop = 0;
};

}  // namespace quarvex::app
