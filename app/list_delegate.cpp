#include "app/list_delegate.h"

#include <QApplication>
#include <QPainter>

namespace quarvex::app {

int ListBoxDelegate::rowHeight(const QFont& font) { return QFontMetrics(font).height(); }

void ListBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled
                                           ? (option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive)
                                           : QPalette::Disabled;
    painter->save();
    if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    QRect textRect = option.rect.adjusted(kMargin, 0, 0, 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const qsizetype tab = m_tabStop > 0 ? text.indexOf(QLatin1Char('\t')) : -1;
    if (tab < 0) {
        painter->drawText(textRect, flags | Qt::TextExpandTabs, text);
    } else {
        const QString name = text.left(tab);
        const QFontMetrics metrics(option.font);
        painter->drawText(textRect, flags, name);
        // A name that reaches the column pushes the number right, as a tab would.
        const int column = qMax(m_tabStop, metrics.horizontalAdvance(name) + metrics.horizontalAdvance(QLatin1Char(' ')));
        painter->drawText(textRect.adjusted(column, 0, 0, 0), flags | Qt::TextExpandTabs, text.mid(tab + 1));
    }
    painter->restore();
}

QSize ListBoxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics metrics(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    return QSize(metrics.horizontalAdvance(text) + m_tabStop + 2 * kMargin, metrics.height());
}

}  // namespace quarvex::app
